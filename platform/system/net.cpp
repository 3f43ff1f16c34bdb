// POSIX sockets with poll() for every wait: non-blocking connect with a bounded wait, receives bounded per
// call, sends with MSG_NOSIGNAL so that a closed peer is an error code and not SIGPIPE. Names are looked
// up with glibc's asynchronous getaddrinfo_a, so that a resolver that does not answer (DNS behind a dead
// link waits 5 s per server and try) is bounded like every other wait.
#include "platform/system/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace platform {

namespace {

// Waits for the events on the descriptor, retrying after signals; 1 ready, 0 timed out, -1 error.
int WaitFor(int descriptor, short events, int timeoutMs)
{
    // A negative timeout would make poll() wait without end, so it is turned into 0, a single
    // look. TcpConnect can pass on such a value when the lookup has used up the limit.
    pollfd entry{};
    entry.fd = descriptor;
    entry.events = events;
    for (;;) {
        int ready = poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return -1;
        // Ready also covers an error or hang-up on the descriptor, which poll() reports unasked.
        // The caller's next socket call finds out which it was.
        return ready == 0 ? 0 : 1;
    }
}

// Reads the flags first and changes only O_NONBLOCK, so the descriptor's other status flags
// survive.
bool SetNonBlocking(int descriptor, bool nonBlocking)
{
    int flags = fcntl(descriptor, F_GETFL, 0);
    if (flags < 0) return false;
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(descriptor, F_SETFL, flags) == 0;
}

const sockaddr* AddressOf(const NetAddress& address) { return reinterpret_cast<const sockaddr*>(address.storage); }

// Makes one attempt on one address. `*out` is written only on Ok, and the descriptor then belongs
// to the caller; on every other result it has been closed here.
NetResult ConnectOne(const NetAddress& address, int timeoutMs, int* out)
{
    int family = AddressOf(address)->sa_family;
    int descriptor = socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (descriptor < 0) return NetResult::Failed;
    // Bind to any local address and port 0, as the protocol's client always has.
    sockaddr_storage local{};
    // The zeroed structure already means "any address, port 0" in both families, so only the
    // family has to be filled in.
    local.ss_family = static_cast<sa_family_t>(family);
    socklen_t localSize = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&local), localSize) != 0 || !SetNonBlocking(descriptor, true)) {
        close(descriptor);
        return NetResult::Failed;
    }
    NetResult result = NetResult::Ok;
    if (connect(descriptor, AddressOf(address), address.length) != 0) {
        // On a non-blocking socket EINPROGRESS means the handshake has started; any other error is
        // final. A connect that succeeds at once skips the wait.
        if (errno != EINPROGRESS) {
            result = NetResult::Failed;
        } else {
            // The socket turns writable when the attempt ends, whether it worked or not. SO_ERROR
            // tells the two apart: 0 is connected, a refusal leaves its error code there.
            int ready = WaitFor(descriptor, POLLOUT, timeoutMs);
            int error = 0;
            socklen_t errorSize = sizeof(error);
            if (ready == 0)
                result = NetResult::TimedOut;
            else if (ready < 0 || getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &errorSize) != 0 || error != 0)
                result = NetResult::Failed;
        }
    }
    if (result != NetResult::Ok) {
        close(descriptor);
        return result;
    }
    *out = descriptor;
    // The socket stays non-blocking, so later sends report a full buffer with EAGAIN and
    // TcpSendAll can bound the wait.
    return NetResult::Ok;
}

}  // namespace

// Tries the text as a numeric address first and starts an asynchronous lookup only if that fails.
// Both ways end in the same result list, which is copied into `addresses`. The vector is emptied
// at the start, so it holds nothing unless the result is Ok.
ResolveResult ResolveHost(const char* host, std::uint16_t port, int timeoutMs, std::vector<NetAddress>* addresses)
{
    addresses->clear();
    if (host == nullptr || host[0] == '\0') return ResolveResult::NotFound;
    std::string name = host;
    // "[::1]": an IPv6 address as it is written beside a port.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    // The longest port, "65535", takes six bytes with its terminator.
    char service[8];
    std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(port));

    // A request lives on the heap: when the lookup cannot be cancelled in time, the resolver's thread
    // still writes into it, so it is left to that thread (a few hundred bytes, once per dead resolver).
    struct Lookup {
        std::string name;
        char service[8];
        addrinfo hints;
        gaicb request;
    };
    auto* lookup = new Lookup{};
    lookup->name = name;
    std::memcpy(lookup->service, service, sizeof(service));
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->hints.ai_protocol = IPPROTO_TCP;
    // The request keeps bare pointers, so they must lead to the copies inside the same heap block.
    // The caller's `host` and the local `service` may be gone while the resolver's thread still
    // reads them.
    lookup->request.ar_name = lookup->name.c_str();
    lookup->request.ar_service = lookup->service;
    lookup->request.ar_request = &lookup->hints;

    // An address text needs no lookup and no thread.
    addrinfo* found = nullptr;
    // A copy of the hints, so that AI_NUMERICHOST does not reach the asynchronous request, which
    // has to accept names.
    addrinfo numeric = lookup->hints;
    numeric.ai_flags = AI_NUMERICHOST;
    int status = getaddrinfo(lookup->name.c_str(), service, &numeric, &found);
    if (status != 0) {
        found = nullptr;
        gaicb* list[1] = {&lookup->request};
        if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
            delete lookup;
            return ResolveResult::Failed;
        }
        using Clock = std::chrono::steady_clock;
        // The deadline is fixed once on the steady clock: early wake-ups do not lengthen the wait,
        // and setting the system's time does not move it.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;) {
            status = gai_error(&lookup->request);
            if (status != EAI_INPROGRESS) break;
            auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            // Splits the rest into whole seconds and nanoseconds: 1500 ms left gives 1 s and
            // 500000000 ns.
            timespec wait{};
            wait.tv_sec = static_cast<time_t>(left / 1000000000);
            wait.tv_nsec = static_cast<long>(left % 1000000000);
            const gaicb* waiting[1] = {&lookup->request};
            gai_suspend(waiting, 1, &wait);  // returns early on completion, a signal or the limit
        }
        if (status == EAI_INPROGRESS) {
            // Three outcomes: cancelled, so nobody else uses the block and it is freed; still
            // being worked on, so it must stay allocated; or already finished, so its answer is
            // used although the limit has passed.
            int cancelled = gai_cancel(&lookup->request);
            if (cancelled == EAI_CANCELED) delete lookup;
            if (cancelled != EAI_ALLDONE) return ResolveResult::TimedOut;  // else still the resolver's (above)
            status = gai_error(&lookup->request);  // it ended just now: take its answer
        }
        // `ar_result` is taken only on success. From here the list is freed the same way whichever
        // lookup made it.
        found = status == 0 ? lookup->request.ar_result : nullptr;
    }
    ResolveResult result = ResolveResult::NotFound;
    // Lack of memory and system errors are faults of this machine, hence Failed; other resolver
    // errors count as NotFound.
    if (status == EAI_MEMORY || status == EAI_SYSTEM) result = ResolveResult::Failed;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        // Entries that would overflow `storage` or are neither IPv4 nor IPv6 are skipped. If none
        // remains, the result stays NotFound even though the lookup worked.
        if (entry->ai_addrlen == 0 || entry->ai_addrlen > sizeof(NetAddress::storage)) continue;
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
        NetAddress address;
        std::memcpy(address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = static_cast<unsigned>(entry->ai_addrlen);
        addresses->push_back(address);
    }
    if (found != nullptr) freeaddrinfo(found);
    delete lookup;
    if (!addresses->empty()) result = ResolveResult::Ok;
    return result;
}

NetResult TcpConnectToAny(const std::vector<NetAddress>& addresses, int timeoutMs, TcpConnection* connection)
{
    connection->descriptor = -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // Stays the answer for an empty list. Otherwise the last address tried decides what is
    // returned, unless the time runs out first.
    NetResult result = NetResult::Failed;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return NetResult::TimedOut;
        // Example: with 9000 ms and three addresses the first gets 3000. If it stays silent, the
        // second gets 6000 / 2 = 3000; if it refuses at once, the second gets about 4500. The last
        // may use all that is left.
        long long share = left / static_cast<long long>(addresses.size() - i);
        // With 2 ms left for three addresses the division gives 0; this still leaves each try a
        // real wait.
        if (share < 1) share = 1;
        int descriptor = -1;
        result = ConnectOne(addresses[i], static_cast<int>(share), &descriptor);
        if (result == NetResult::Ok) {
            connection->descriptor = descriptor;
            return NetResult::Ok;
        }
    }
    return result;
}

NetResult TcpConnect(const char* host, std::uint16_t port, int timeoutMs, TcpConnection* connection)
{
    connection->descriptor = -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::vector<NetAddress> addresses;
    ResolveResult resolved = ResolveHost(host, port, timeoutMs, &addresses);
    if (resolved == ResolveResult::TimedOut) return NetResult::TimedOut;
    if (resolved != ResolveResult::Ok) return NetResult::Failed;
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Only the rest of the limit is passed on. If nothing is left, TcpConnectToAny returns
    // TimedOut without trying an address.
    return TcpConnectToAny(addresses, timeoutMs - static_cast<int>(spent), connection);
}

// send() may take only part of the data, so `sent` marks where the next call goes on. After any
// result but Ok some bytes may already be out, and their number is not reported, so the call
// cannot simply be repeated on the same connection.
NetResult TcpSendAll(TcpConnection* connection, const void* data, std::size_t size, int timeoutMs)
{
    if (connection->descriptor < 0) return NetResult::Failed;
    const char* bytes = static_cast<const char*>(data);
    std::size_t sent = 0;
    while (sent < size) {
        ssize_t count = send(connection->descriptor, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // The send buffer is full: wait for room, then send from the same position.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int ready = WaitFor(connection->descriptor, POLLOUT, timeoutMs);
            if (ready == 0) return NetResult::TimedOut;
            if (ready < 0) return NetResult::Failed;
            continue;
        }
        return errno == EPIPE ? NetResult::Closed : NetResult::Failed;
    }
    return NetResult::Ok;
}

NetResult TcpReceive(TcpConnection* connection, void* buffer, std::size_t capacity, int timeoutMs,
                     std::size_t* received)
{
    *received = 0;
    // A capacity of 0 is refused because recv() would return 0 for it, which below means that the
    // peer has closed.
    if (connection->descriptor < 0 || capacity == 0) return NetResult::Failed;
    for (;;) {
        int ready = WaitFor(connection->descriptor, POLLIN, timeoutMs);
        if (ready == 0) return NetResult::TimedOut;
        if (ready < 0) return NetResult::Failed;
        ssize_t count = recv(connection->descriptor, buffer, capacity, 0);
        if (count > 0) {
            *received = static_cast<std::size_t>(count);
            return NetResult::Ok;
        }
        if (count == 0) return NetResult::Closed;
        // Readiness is only a hint: the data may be gone by the time of recv(), so these errors
        // lead back to waiting.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return errno == ECONNRESET ? NetResult::Closed : NetResult::Failed;
    }
}

// Resetting to -1 makes a second close do nothing and lets later sends and receives return Failed,
// instead of touching a descriptor number the system may have reused.
void TcpClose(TcpConnection* connection)
{
    if (connection->descriptor >= 0) close(connection->descriptor);
    connection->descriptor = -1;
}

// Takes address text only, tried as IPv4 and then as IPv6; a host name gives Failed. Both views
// lie over the same `local` buffer, and the one that parses sets family and size.
NetResult TcpListen(const char* address, std::uint16_t port, TcpListener* listener)
{
    listener->descriptor = -1;
    sockaddr_storage local{};
    socklen_t localSize = 0;
    int family = AF_INET;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&local);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&local);
    if (inet_pton(AF_INET, address, &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        localSize = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, address, &v6->sin6_addr) == 1) {
        family = AF_INET6;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        localSize = sizeof(sockaddr_in6);
    } else {
        return NetResult::Failed;
    }
    int descriptor = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) return NetResult::Failed;
    int yes = 1;
    // Has to come before bind(). It lets a port be taken again while old connections on it are
    // still in TIME_WAIT.
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&local), localSize) != 0 || listen(descriptor, 8) != 0) {
        close(descriptor);
        return NetResult::Failed;
    }
    // For port 0 the system picks the port during bind(), so the real number is read back and
    // turned from network to host byte order.
    sockaddr_storage bound{};
    socklen_t boundSize = sizeof(bound);
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &boundSize);
    listener->port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                             : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    listener->descriptor = descriptor;
    return NetResult::Ok;
}

// The new connection has its own descriptor, to be closed with TcpClose; the listener stays open
// for further calls.
NetResult TcpAccept(TcpListener* listener, int timeoutMs, TcpConnection* connection)
{
    connection->descriptor = -1;
    if (listener->descriptor < 0) return NetResult::Failed;
    int ready = WaitFor(listener->descriptor, POLLIN, timeoutMs);
    if (ready == 0) return NetResult::TimedOut;
    if (ready < 0) return NetResult::Failed;
    int descriptor = accept4(listener->descriptor, nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor < 0) return NetResult::Failed;
    connection->descriptor = descriptor;
    return NetResult::Ok;
}

// Closes only the listening socket; connections already accepted from it go on.
void TcpCloseListener(TcpListener* listener)
{
    if (listener->descriptor >= 0) close(listener->descriptor);
    listener->descriptor = -1;
}

}  // namespace platform
