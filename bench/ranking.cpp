// The ranking client's per-message work: sealing the largest request (the check value over 4576 bytes)
// and assembling and applying the largest reply (a country list of 250 names, in 4096-byte pieces).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ranking/client.h"
#include "ranking/messages.h"

namespace {

void SealPostRequest(benchmark::State& state)
{
    ranking::PostRequest request{};
    ranking::InitHeader(&request.header, ranking::kPostRequest);
    std::memset(request.gameData, 'g', sizeof(request.gameData));
    // A byte view of the same object, not a copy: the check read from the header after each pass
    // belongs to the very bytes handed to SealMessage.
    auto* bytes = reinterpret_cast<std::uint8_t*>(&request);
    for (auto _ : state) {
        ranking::SealMessage(bytes, sizeof(request));
        benchmark::DoNotOptimize(request.header.check);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(sizeof(request)));
}
BENCHMARK(SealPostRequest);

void AssembleAndApplyCountryList(benchmark::State& state)
{
    auto message = std::make_unique<ranking::CountryListReply>();
    // Clears the bytes behind each name's terminator too, so the whole message has defined
    // contents before it is cut up.
    std::memset(message.get(), 0, sizeof(*message));
    ranking::InitHeader(&message->header, ranking::kCountryListReply);
    ranking::Set(&message->count, 250);
    // The bound of 51 counts the terminator, leaving 50 characters; the longest name here, with
    // 249, takes 18.
    for (int i = 0; i < 250; ++i) std::snprintf(message->names[i], 51, "Country number %d", i);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.get());
    auto client = std::make_unique<ranking::RankingClient>();
    ranking::InitClient(client.get());
    auto reply = std::make_unique<ranking::ReplyBuffer>();
    for (auto _ : state) {
        // Pieces add up in the buffer, which is reused, so each pass must empty it before the
        // first piece.
        ranking::ClearReply(reply.get());
        // The last piece is cut to what is left, so nothing past the message is read: 10000 bytes
        // would go as 4096, 4096 and 1808.
        for (std::size_t at = 0; at < sizeof(*message); at += 4096)
            ranking::AddReplyPiece(reply.get(), bytes + at, std::min<std::size_t>(4096, sizeof(*message) - at));
        // The reply is matched to the kind of request it answers, not to its own kind. The client
        // is kept between passes, so later ones apply the list over an earlier result.
        benchmark::DoNotOptimize(ranking::ApplyReply(client.get(), ranking::kCountryListRequest, *reply));
    }
}
BENCHMARK(AssembleAndApplyCountryList);

}  // namespace

BENCHMARK_MAIN();
