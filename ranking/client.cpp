/*
 * Carries out the exchanges with the ranking server and keeps their outcome in rankingClient. A
 * transaction function checks the kept request, then TransactWithRetry calls Transact, which seals
 * a copy of it and has ExchangeWithServer send it. AddReplyPiece judges the incoming bytes as they
 * collect in a ReplyBuffer, and ApplyReply moves a complete reply into the client. The network
 * step works on copies and local buffers, so the client itself is read and changed only before and
 * after it. Results are plain integers in which the server's status codes and the kResult
 * constants share one range.
 */
#include "ranking/client.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/storage/little_endian.h"
#include "platform/system/net.h"
#include "ranking/communicating.h"
#include "ranking/dialogs.h"
#include "ranking/storage.h"

namespace ranking {

RankingClient rankingClient;

namespace {
// The client comes up in its load-time state when the library loads (in this file, after its definition).
struct ClientSetUp {
    // Relies on objects of one file being constructed in the order of their definition, so this
    // must stay below rankingClient. Static initialisers in other files may run earlier and would
    // find the headers and the messages flag not yet set.
    ClientSetUp() { InitClient(&rankingClient); }
} clientSetUp;
}  // namespace

void InitClient(RankingClient* client)
{
    // Cleared member by member, since the client also holds std::string objects that must not be
    // overwritten with zeros. The headers are built after the clears, which would otherwise wipe
    // them.
    std::memset(&client->post, 0, sizeof(client->post));
    std::memset(&client->userInfo, 0, sizeof(client->userInfo));
    std::memset(&client->countryRequest, 0, sizeof(client->countryRequest));
    std::memset(client->countries, 0, sizeof(client->countries));
    InitHeader(&client->post.header, kPostRequest);
    InitHeader(&client->userInfo.header, kUserInfo);
    InitHeader(&client->countryRequest.header, kCountryListRequest);
    client->countryCount = 0;
    client->replyText.clear();
    client->replyAddress.clear();
    client->replyStatus = 0;
    client->messages = 1;
    client->requestType = kPostRequest;
    client->limits = NetLimits{};
}

void ClearReply(ReplyBuffer* reply)
{
    std::memset(reply->bytes, 0, sizeof(reply->bytes));
    reply->received = 0;
}

namespace {

using platform::ReadLe32;

}  // namespace

PieceCheck AddReplyPiece(ReplyBuffer* reply, const std::uint8_t* piece, std::size_t size)
{
    // Comparing with the space left avoids a sum that could wrap. With 13990 bytes held, a piece
    // of 20 exceeds the remaining 10 and is refused before anything is copied.
    if (size > kReplyBufferSize - reply->received) return PieceCheck::Invalid;
    std::memcpy(reply->bytes + reply->received, piece, size);
    reply->received += size;
    // A TCP stream may split anywhere, so the header is judged once all of it is in.
    if (reply->received < sizeof(Header)) return PieceCheck::Incomplete;
    std::uint32_t magic = ReadLe32(reply->bytes + offsetof(Header, magic));
    std::uint32_t type = ReadLe32(reply->bytes + offsetof(Header, type));
    std::uint32_t version = ReadLe32(reply->bytes + offsetof(Header, version));
    if (magic != kMagic || version < 1 || type < kResultReply || type > kCountryListReply) return PieceCheck::Invalid;
    // The type alone fixes the length. For an expected 300 bytes, 299 are Incomplete, 300 Complete
    // and 301 Invalid. A type whose ReplySize is 0 also ends as Invalid, because at least a header
    // has been received.
    std::size_t expected = ReplySize(type);
    if (reply->received > expected) return PieceCheck::Invalid;
    return reply->received == expected ? PieceCheck::Complete : PieceCheck::Incomplete;
}

int ApplyReply(RankingClient* client, std::uint32_t requestType, const ReplyBuffer& reply)
{
    // The type may be read only once a whole header is present. The size test after it lets the
    // branches below treat the buffer as a full message.
    if (reply.received < sizeof(Header)) return kResultFailed;
    std::uint32_t type = ReadLe32(reply.bytes + offsetof(Header, type));
    if (ReplySize(type) == 0 || reply.received != ReplySize(type)) return kResultFailed;

    // Accepted for any request type, so the server can answer a user-information or country
    // request with a status as well.
    if (type == kResultReply) {
        ResultReply message;
        std::memcpy(&message, reply.bytes, sizeof(message));
        client->replyText = FieldText(message.text, sizeof(message.text));
        client->replyAddress = FieldText(message.address, sizeof(message.address));
        client->replyStatus = static_cast<std::int32_t>(Get(message.status));
        // The server's code is passed on unchanged; a 12, for example, reaches the switch in
        // PostScore as kStatusWouldLowerRanking.
        return client->replyStatus;
    }
    if (type == kUserInfo && requestType == kUserInfo) {
        UserInfoMessage message;
        std::memcpy(&message, reply.bytes, sizeof(message));
        // The reply lands in the request itself, so a later submission for the same user builds on
        // the server's details. Empty reply fields leave the request's values, and the new
        // password, request kind and action are not touched.
        UserInfoMessage& target = client->userInfo;
        // Fields of the same size on both sides: a reply field without a terminator stays within its field.
        CopyIntoField(target.userId, sizeof(target.userId), message.userId, sizeof(message.userId));
        CopyIntoField(target.password, sizeof(target.password), message.password, sizeof(message.password));
        CopyIntoField(target.firstName, sizeof(target.firstName), message.firstName, sizeof(message.firstName));
        CopyIntoField(target.lastName, sizeof(target.lastName), message.lastName, sizeof(message.lastName));
        CopyIntoField(target.address1, sizeof(target.address1), message.address1, sizeof(message.address1));
        CopyIntoField(target.address2, sizeof(target.address2), message.address2, sizeof(message.address2));
        CopyIntoField(target.city, sizeof(target.city), message.city, sizeof(message.city));
        CopyIntoField(target.state, sizeof(target.state), message.state, sizeof(message.state));
        CopyIntoField(target.zip, sizeof(target.zip), message.zip, sizeof(message.zip));
        CopyIntoField(target.country, sizeof(target.country), message.country, sizeof(message.country));
        CopyIntoField(target.ageGroup, sizeof(target.ageGroup), message.ageGroup, sizeof(message.ageGroup));
        CopyIntoField(target.email, sizeof(target.email), message.email, sizeof(message.email));
        return kResultOk;
    }
    if (type == kCountryListReply && requestType == kCountryListRequest) {
        const auto* message = reinterpret_cast<const CountryListReply*>(reply.bytes);
        std::uint32_t count = Get(message->count);
        // The count comes from the server and both arrays are bounded, so a count of 300 is
        // treated as 250.
        if (count > static_cast<std::uint32_t>(kMaxCountries)) count = kMaxCountries;
        // Clearing all rows removes names of a longer earlier list and supplies the terminators: a
        // name filling all kCountryNameSize bytes is followed by the row's extra zero byte.
        std::memset(client->countries, 0, sizeof(client->countries));
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string name = FieldText(message->names[i], kCountryNameSize);
            std::memcpy(client->countries[i], name.data(), name.size());
        }
        client->countryCount = static_cast<int>(count);
        return kResultOk;
    }
    // A well-formed reply to some other request, such as a country list after a posting.
    // TransactWithRetry does not offer a retry for it.
    return kResultWrongReply;
}

bool ExchangeWithServer(const std::string& host, std::uint16_t port, const NetLimits& limits,
                        const std::uint8_t* request, std::size_t size, ReplyBuffer* reply)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.transactionMs);
    // Gives the smaller of a step's own limit and the time left overall. With the default limits,
    // a receive starting 45 seconds in may wait 15000 ms instead of 30000.
    auto remaining = [&](int limit) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0) left = 0;
        return static_cast<int>(left < limit ? left : limit);
    };

    ClearReply(reply);
    platform::TcpConnection connection;
    if (platform::TcpConnect(host.c_str(), port, remaining(limits.connectMs), &connection) != platform::NetResult::Ok)
        return false;
    bool complete = false;
    // Sending has no limit of its own and shares the one for receiving.
    if (platform::TcpSendAll(&connection, request, size, remaining(limits.receiveMs)) == platform::NetResult::Ok) {
        std::uint8_t piece[4096];
        for (;;) {
            int wait = remaining(limits.receiveMs);
            // The overall deadline has passed; whatever has arrived is given up as incomplete.
            if (wait <= 0) break;
            std::size_t received = 0;
            if (platform::TcpReceive(&connection, piece, sizeof(piece), wait, &received) != platform::NetResult::Ok)
                break;
            // Checking after every piece ends a malformed reply at once instead of waiting for a
            // timeout, and a full one without waiting for the server to close.
            PieceCheck check = AddReplyPiece(reply, piece, received);
            if (check == PieceCheck::Invalid) break;
            if (check == PieceCheck::Complete) {
                complete = true;
                break;
            }
        }
    }
    // Every path after a successful connect comes through here, so the connection is closed on
    // failure too.
    platform::TcpClose(&connection);
    return complete;
}

int Transact(RankingClient* client, std::uint32_t requestType)
{
    std::vector<std::uint8_t> request;
    auto take = [&request](const void* message, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(message);
        request.assign(bytes, bytes + size);
    };
    switch (requestType) {
    case kPostRequest: take(&client->post, sizeof(client->post)); break;
    case kUserInfo: take(&client->userInfo, sizeof(client->userInfo)); break;
    case kCountryListRequest: take(&client->countryRequest, sizeof(client->countryRequest)); break;
    // Leaves before the client is changed, so the previous reply stays available.
    default: return kResultIncomplete;
    }
    client->requestType = requestType;
    // The last reply's text and address are this transaction's, or none.
    client->replyText.clear();
    // replyStatus is not reset, so after a failed exchange it still holds the status of an earlier
    // result reply.
    client->replyAddress.clear();
    // Sealing works on the copy, which is why the header is copied back to the kept request below.
    SealMessage(request.data(), request.size());
    // The kept request carries the check that was sent.
    std::memcpy(requestType == kPostRequest ? static_cast<void*>(&client->post.header)
                : requestType == kUserInfo  ? static_cast<void*>(&client->userInfo.header)
                                            : static_cast<void*>(&client->countryRequest.header),
                request.data(), sizeof(Header));

    ServerSettings settings = ReadServerSettings();
    // Only the low 16 bits are used: a stored 65616 connects to port 80.
    std::uint16_t port = static_cast<std::uint16_t>(settings.port & 0xFFFF);
    NetLimits limits = client->limits;
    auto reply = std::make_unique<ReplyBuffer>();
    bool complete = false;
    // The lambda refers to local variables, so RunWhileCommunicating must not return before the
    // exchange has ended.
    RunWhileCommunicating([&] {
        complete = ExchangeWithServer(settings.server, port, limits, request.data(), request.size(), reply.get());
    });
    if (!complete) return kResultFailed;
    return ApplyReply(client, requestType, *reply);
}

int TransactWithRetry(RankingClient* client, std::uint32_t requestType)
{
    // There is no limit on the rounds; the user ends them. Each one runs Transact from the start,
    // so the server settings are read and the request sealed again.
    for (;;) {
        int result = Transact(client, requestType);
        if (result != kResultFailed || !client->messages) return result;
        if (ShowProblemConnectingDialog() != kDialogRetry) return kResultFailed;
    }
}

int PostTransaction(RankingClient* client)
{
    const PostRequest& post = client->post;
    // Needed besides the check in PostScore, because a login between two attempts can leave the
    // user ID or password empty.
    if (FieldEmpty(post.userId) || FieldEmpty(post.password) || FieldEmpty(post.firstText) ||
        FieldEmpty(post.secondText))
        return kResultIncomplete;
    return TransactWithRetry(client, kPostRequest);
}

int UserInfoTransaction(RankingClient* client)
{
    const UserInfoMessage& info = client->userInfo;
    // Uses the server's own codes for a missing ID or password, so callers handle both cases
    // alike, and no connection is made.
    if (FieldEmpty(info.userId)) return kStatusBadUserId;
    if (FieldEmpty(info.password)) return kStatusBadPassword;
    std::uint32_t action = Get(info.action);
    // Changing a password or deleting a user needs only the credentials, so the details are
    // required just for these two actions.
    if (Get(info.requestKind) == kStore && (action == kActionModify || action == kActionCreate) &&
        (FieldEmpty(info.firstName) || FieldEmpty(info.lastName) || FieldEmpty(info.country)))
        return kResultIncomplete;
    return TransactWithRetry(client, kUserInfo);
}

int CountryListTransaction(RankingClient* client)
{
    Set(&client->countryRequest.wanted, kCountryListReply);
    return TransactWithRetry(client, kCountryListRequest);
}

int CountryCount(const RankingClient& client) { return client.countryCount; }

std::string CountryName(const RankingClient& client, int index)
{
    // Only the first countryCount rows hold names; any other index, negative ones included, gives
    // an empty text.
    if (index < 0 || index >= client.countryCount) return std::string();
    return FieldText(client.countries[index], kCountryNameSize + 1);
}

}  // namespace ranking
