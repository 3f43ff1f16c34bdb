/*
 * Plays scripted replies from one background thread, which takes connections one at a time, while
 * the test thread sets the script and reads back what was recorded. The script and the recorded
 * requests are shared under mutex_; the stop flag and the connection count are atomics. Serve
 * numbers the connections and Answer picks the reply by that number, so the order of connecting
 * decides which reply a client gets. The free functions build reply bytes in the protocol's layout
 * and read fields out of recorded requests.
 */
#include "tests/ranking/fake_server.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/system/net.h"
#include "ranking/include/toptally.h"

namespace ranking_test {

namespace {

constexpr int kLifetimeMs = 60000;  // the server stops by itself after this long
constexpr int kReadLimitMs = 5000;  // reading one request

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Port 0 lets the system choose a free port. If listening fails, no thread starts and port_ stays
// 0, which a test can check. The descriptor is stored before the thread starts, because Serve
// reads it.
FakeServer::FakeServer(const char* address) : address_(address)
{
    platform::TcpListener listener;
    if (platform::TcpListen(address, 0, &listener) == platform::NetResult::Ok) {
        listener_ = listener.descriptor;
        port_ = listener.port;
        thread_ = std::thread([this] { Serve(); });
    }
}

FakeServer::~FakeServer()
{
    // The thread must have ended before the descriptor is closed, because Serve keeps accepting on
    // it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    platform::TcpListener listener;
    listener.descriptor = listener_;
    platform::TcpCloseListener(&listener);
}

// connections_ is not reset, so a new script goes on from the current count: after one connection,
// a script of three replies starts with its second.
void FakeServer::Script(std::vector<ScriptedReply> replies)
{
    std::lock_guard<std::mutex> lock(mutex_);
    replies_ = std::move(replies);
}

std::vector<std::vector<std::uint8_t>> FakeServer::Requests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void FakeServer::UseForLibrary(const char* host)
{
    TT_SetInternetInformation(host != nullptr ? host : address_.c_str(), port_);
}

void FakeServer::Serve()
{
    platform::TcpListener listener;
    listener.descriptor = listener_;
    auto start = std::chrono::steady_clock::now();
    while (!stop_ && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kLifetimeMs)) {
        platform::TcpConnection connection;
        // The short wait lets the loop notice stop_ and the lifetime limit when nobody connects.
        if (platform::TcpAccept(&listener, 50, &connection) != platform::NetResult::Ok) continue;
        int index = connections_++;
        Answer(index, &connection);
        platform::TcpClose(&connection);
    }
}

void FakeServer::Answer(int connectionIndex, void* opaque)
{
    auto* connection = static_cast<platform::TcpConnection*>(opaque);
    ScriptedReply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied under the lock, so a later Script cannot change a reply halfway through. With two
        // replies, connection 5 gets index min(5, 1) = 1; with no script, the default reply reads
        // the request and closes without sending.
        if (!replies_.empty()) reply = replies_[std::min<std::size_t>(connectionIndex, replies_.size() - 1)];
    }
    if (reply.readRequest) {
        std::vector<std::uint8_t> request;
        // Zero means the size is not known yet. It takes 16 bytes to learn it, because the type
        // lies in bytes 12 to 15.
        std::size_t expected = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadLimitMs);
        while (std::chrono::steady_clock::now() < deadline && (expected == 0 || request.size() < expected)) {
            std::uint8_t piece[8192];
            std::size_t received = 0;
            if (platform::TcpReceive(connection, piece, sizeof(piece), 100, &received) == platform::NetResult::Ok)
                request.insert(request.end(), piece, piece + received);
            if (request.size() >= 16 && expected == 0) {
                std::uint32_t type = Le32At(request, 12);
                // For an unknown type, what has arrived counts as the whole request, which ends
                // the loop before the deadline.
                expected = type == ranking::kPostRequest          ? sizeof(ranking::PostRequest)
                           : type == ranking::kUserInfo           ? sizeof(ranking::UserInfoMessage)
                           : type == ranking::kCountryListRequest ? sizeof(ranking::CountryListRequest)
                                                                  : request.size();
            }
            if (stop_) return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before anything is sent, so a client that has its reply will find its request
        // here. A request still incomplete at the deadline is recorded too.
        requests_.push_back(request);
    }
    if (reply.closeWithoutReply) return;
    for (int waited = 0; waited < reply.delayBeforeMs && !stop_; waited += 10) Sleep(10);
    std::size_t sent = 0;
    std::size_t pieceIndex = 0;
    while (sent < reply.bytes.size() && !stop_) {
        std::size_t size = reply.bytes.size() - sent;
        // With 4372 bytes and pieces {100, 2000}, the sends are 100, 2000 and 2272.
        if (pieceIndex < reply.pieces.size()) size = std::min(size, reply.pieces[pieceIndex++]);
        if (platform::TcpSendAll(connection, reply.bytes.data() + sent, size, 1000) != platform::NetResult::Ok) return;
        sent += size;
        if (sent < reply.bytes.size())
            for (int waited = 0; waited < reply.delayBetweenMs && !stop_; waited += 5) Sleep(5);
    }
    for (int waited = 0; waited < reply.holdOpenMs && !stop_; waited += 10) Sleep(10);
}

std::vector<std::uint8_t> ResultReplyBytes(std::int32_t status, const std::string& text, const std::string& address)
{
    // Zeroed first, so a short text is followed by zeros; one that fills its field has no
    // terminator.
    ranking::ResultReply reply{};
    ranking::InitHeader(&reply.header, ranking::kResultReply);
    std::memcpy(reply.text, text.data(), std::min(text.size(), sizeof(reply.text)));
    std::memcpy(reply.address, address.data(), std::min(address.size(), sizeof(reply.address)));
    ranking::Set(&reply.status, static_cast<std::uint32_t>(status));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&reply);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof(reply));
}

std::vector<std::uint8_t> UserInfoReplyBytes(const ranking::UserInfoMessage& fields)
{
    ranking::UserInfoMessage reply = fields;
    // Set after the copy, so it replaces whatever header the caller's fields carry.
    ranking::InitHeader(&reply.header, ranking::kUserInfo);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&reply);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof(reply));
}

std::vector<std::uint8_t> CountryListReplyBytes(const std::vector<std::string>& names, std::uint32_t count)
{
    auto reply = std::make_unique<ranking::CountryListReply>();
    std::memset(reply.get(), 0, sizeof(*reply));
    ranking::InitHeader(&reply->header, ranking::kCountryListReply);
    ranking::Set(&reply->count, count);
    // Names past kMaxCountries are dropped, while the count above stays as given.
    for (std::size_t i = 0; i < names.size() && i < ranking::kMaxCountries; ++i)
        std::memcpy(reply->names[i], names[i].data(),
                    std::min<std::size_t>(names[i].size(), ranking::kCountryNameSize));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.get());
    return std::vector<std::uint8_t>(bytes, bytes + sizeof(*reply));
}

std::vector<std::uint8_t> CountryListReplyBytes(const std::vector<std::string>& names)
{
    return CountryListReplyBytes(names, static_cast<std::uint32_t>(names.size()));
}

ScriptedReply Reply(std::vector<std::uint8_t> bytes)
{
    ScriptedReply reply;
    reply.bytes = std::move(bytes);
    return reply;
}

std::uint32_t Le32At(const std::vector<std::uint8_t>& message, std::size_t offset)
{
    if (message.size() < offset + 4) return 0;
    // Bytes 45 45 00 00 give 0x4545. The casts come first because a byte promoted to int could
    // overflow when shifted by 24.
    return static_cast<std::uint32_t>(message[offset]) | (static_cast<std::uint32_t>(message[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(message[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(message[offset + 3]) << 24);
}

std::uint32_t MessageType(const std::vector<std::uint8_t>& message) { return Le32At(message, 12); }

std::string TextAt(const std::vector<std::uint8_t>& message, std::size_t offset, std::size_t size)
{
    if (message.size() < offset + size) return std::string();
    const char* start = reinterpret_cast<const char*>(message.data() + offset);
    return std::string(start, strnlen(start, size));
}

}  // namespace ranking_test
