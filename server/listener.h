// The protocol's listener: one TCP acceptor on an io_context run by a few threads (no thread per
// connection). Each connection carries one transaction: the 20-byte header, then the rest of the request
// of the header's type, then the reply, then the close.
//
// Limits, so that no client can hold the server: the whole request must arrive within `requestTimeoutMs`
// of the connection (a silent or trickling client is cut off then), and the client must take the reply
// within the same time once it is made (answering itself has no limit, and holds no thread while a password
// is hashed); at most `maxConnections` are open at once and at most `maxPerAddress` from one address, so one
// address cannot take the slots of the others (more are closed as soon as they are accepted, and logged);
// a header with a wrong magic, version or type is closed at once. The file descriptor limit is raised to
// its hard limit at start.
#pragma once

#include "server/service.h"

#include <cstdint>
#include <memory>
#include <string>

namespace server {

struct ListenerOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 4545;  // 0: any free port (tests)
    int threads = 0;            // 0: one per core, at least 4
    int requestTimeoutMs = 5000;
    int maxConnections = 8192;
    int maxPerAddress = 512;
};

struct Listener;

// Starts listening and serving on threads of its own. Null with `error` when the address cannot be bound.
Listener* StartListener(Service& service, const ListenerOptions& options, std::string* error);
// The port actually bound.
std::uint16_t ListenerPort(const Listener* listener);
int OpenConnections(const Listener* listener);
// Connections closed at once for the caps, since the start.
long long RefusedConnections(const Listener* listener);
// Stops accepting, waits for the answers being made, ends every connection and joins the threads.
void StopListener(Listener* listener);

}  // namespace server
