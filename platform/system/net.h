// Blocking TCP with bounded waits, for the ranking library's one-request-one-reply transactions (and the
// test fixtures that play the server). Every call that waits takes its limit in milliseconds; nothing here
// waits forever. Writing to a connection the peer has closed is an error, never a signal.
//
// Any thread; a connection is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct TcpConnection {
    int descriptor = -1;  // -1: not connected
};

struct TcpListener {
    int descriptor = -1;
    std::uint16_t port = 0;  // the port it listens on (the chosen one when 0 was asked for)
};

enum class NetResult { Ok, Closed, TimedOut, Failed };

// One address of a host with its port (IPv4 or IPv6), as the resolver gave it.
struct NetAddress {
    alignas(8) unsigned char storage[128];  // the system's socket address
    unsigned length = 0;
};

enum class ResolveResult { Ok, NotFound, TimedOut, Failed };

// The addresses of a host for a TCP port, in the resolver's order of preference: an IPv4 or IPv6 address
// text ("::1", also in brackets, "[::1]") without any lookup, or a name looked up through the system's
// resolver (hosts file, DNS), the lookup bounded by `timeoutMs`. NotFound: the name does not resolve (no
// such name, or no resolver reachable); TimedOut: no answer within the limit.
ResolveResult ResolveHost(const char* host, std::uint16_t port, int timeoutMs, std::vector<NetAddress>* addresses);

// Connects to the first of the addresses that accepts, each tried in turn, all within `timeoutMs`: each
// try may take an even share of the time left, so a silent first address leaves the others their turn.
// The local end is bound to any address and port 0.
NetResult TcpConnectToAny(const std::vector<NetAddress>& addresses, int timeoutMs, TcpConnection* connection);

// Resolves the host (ResolveHost) and connects to one of its addresses (TcpConnectToAny), the lookup
// and the connecting together within `timeoutMs`.
NetResult TcpConnect(const char* host, std::uint16_t port, int timeoutMs, TcpConnection* connection);

// Sends all bytes, each wait for room bounded by `timeoutMs`.
NetResult TcpSendAll(TcpConnection* connection, const void* data, std::size_t size, int timeoutMs);

// Receives whatever has arrived (at most `capacity` bytes), waiting up to `timeoutMs` for the first byte.
// Ok with *received > 0; Closed when the peer closed the connection; TimedOut; Failed.
NetResult TcpReceive(TcpConnection* connection, void* buffer, std::size_t capacity, int timeoutMs,
                     std::size_t* received);

void TcpClose(TcpConnection* connection);

// Listens on a local address ("127.0.0.1", "::1") and port (0: any free one), for test fixtures.
NetResult TcpListen(const char* address, std::uint16_t port, TcpListener* listener);
// Accepts one connection, waiting up to `timeoutMs`.
NetResult TcpAccept(TcpListener* listener, int timeoutMs, TcpConnection* connection);
void TcpCloseListener(TcpListener* listener);

}  // namespace platform
