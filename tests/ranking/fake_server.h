// A ranking server for the tests: listens on 127.0.0.1 (or ::1) at an ephemeral port, answers each connection with
// the next scripted reply (the last one is repeated), and records every request it received. Replies can
// be sent in pieces, late, never, or cut short; every loop is bounded and the server stops by itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ranking/messages.h"

namespace ranking_test {

struct ScriptedReply {
    std::vector<std::uint8_t> bytes;  // sent after the request was read
    std::vector<std::size_t> pieces;  // sizes of the pieces to send them in (the rest in one piece)
    int delayBeforeMs = 0;            // wait before the first byte
    int delayBetweenMs = 0;           // wait between pieces
    bool readRequest = true;          // false: answer (or close) without reading the request
    bool closeWithoutReply = false;   // close as soon as the request is read
    int holdOpenMs = 0;               // keep the connection open this long after sending (silent server)
};

class FakeServer {
public:
    explicit FakeServer(const char* address = "127.0.0.1");
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Scripts the replies, one per connection in order; the last is repeated.
    void Script(std::vector<ScriptedReply> replies);
    void Script(ScriptedReply reply) { Script(std::vector<ScriptedReply>{std::move(reply)}); }

    std::uint16_t Port() const { return port_; }
    // The requests received so far, whole (as many bytes as their type's size).
    std::vector<std::vector<std::uint8_t>> Requests();
    int Connections() const { return connections_.load(); }

    // Points the library at this server (TT_SetInternetInformation), by its address or by `host`.
    void UseForLibrary(const char* host = nullptr);

private:
    void Serve();
    void Answer(int connectionIndex, void* connection);

    std::string address_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<ScriptedReply> replies_;
    std::vector<std::vector<std::uint8_t>> requests_;
    std::thread thread_;
};

// Reply builders.
std::vector<std::uint8_t> ResultReplyBytes(std::int32_t status, const std::string& text = "",
                                           const std::string& address = "");
std::vector<std::uint8_t> UserInfoReplyBytes(const ranking::UserInfoMessage& fields);
// `count` may differ from names.size() (hostile replies).
std::vector<std::uint8_t> CountryListReplyBytes(const std::vector<std::string>& names, std::uint32_t count);
std::vector<std::uint8_t> CountryListReplyBytes(const std::vector<std::string>& names);

ScriptedReply Reply(std::vector<std::uint8_t> bytes);

// A request's header fields.
std::uint32_t MessageType(const std::vector<std::uint8_t>& message);
std::uint32_t Le32At(const std::vector<std::uint8_t>& message, std::size_t offset);
std::string TextAt(const std::vector<std::uint8_t>& message, std::size_t offset, std::size_t size);

}  // namespace ranking_test
