// Arbitrary bytes as the ranking server's reply, through the same assembly and parsing the client uses
// after every received piece (no network). Byte 0 chooses the piece size, byte 1 the request the reply
// answers; the rest is the reply. Whatever arrives: no overflow, texts within their fields, the country
// count at most 250.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ranking/client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    static const std::uint32_t requests[] = {ranking::kPostRequest, ranking::kUserInfo, ranking::kCountryListRequest};
    std::size_t piece = 1 + data[0] % 64 * 97;  // 1 .. 6112 bytes
    std::uint32_t request = requests[data[1] % 3];
    data += 2;
    size -= 2;

    static ranking::RankingClient client;
    ranking::InitClient(&client);
    auto reply = std::make_unique<ranking::ReplyBuffer>();
    ranking::ClearReply(reply.get());
    ranking::PieceCheck check = ranking::PieceCheck::Incomplete;
    for (std::size_t at = 0; at < size && check == ranking::PieceCheck::Incomplete; at += piece)
        check = ranking::AddReplyPiece(reply.get(), data + at, size - at < piece ? size - at : piece);
    if (check != ranking::PieceCheck::Complete) return 0;

    ranking::ApplyReply(&client, request, *reply);
    if (client.countryCount < 0 || client.countryCount > ranking::kMaxCountries) std::abort();
    for (int i = 0; i < client.countryCount; ++i)
        if (ranking::CountryName(client, i).size() > ranking::kCountryNameSize) std::abort();
    if (client.replyText.size() > 4096 || client.replyAddress.size() > 251) std::abort();
    return 0;
}
