// The protocol's listener over standalone Asio.
#include "server/listener.h"

#include "ranking/messages.h"
#include "server/address_limit.h"

#include <sys/resource.h>
#include <asio.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

using asio::ip::tcp;

struct Listener {
    Service* service = nullptr;
    ListenerOptions options;
    // Before io: connections still held by io's handlers give their slots back at its end.
    std::unique_ptr<AddressLimit> slots;
    // Answers being made off io's threads (a password hash): StopListener waits for them, since each ends
    // by posting its reply to io.
    std::mutex answeringMutex;
    std::condition_variable answered;
    int answering = 0;
    asio::io_context io;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
};

namespace {

std::size_t RequestSize(std::uint32_t type)
{
    switch (type) {
    case ranking::kPostRequest: return sizeof(ranking::PostRequest);
    case ranking::kUserInfo: return sizeof(ranking::UserInfoMessage);
    case ranking::kCountryListRequest: return sizeof(ranking::CountryListRequest);
    default: return 0;
    }
}

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // The socket's executor is the connection's strand: its reads, its write and its deadline never run at
    // the same time on two of the listener's threads.
    // `peer` holds one of the listener's slots, given back with the connection.
    Connection(Listener& listener, tcp::socket socket, std::string peer)
        : listener_(listener), socket_(std::move(socket)), deadline_(socket_.get_executor()), peer_(std::move(peer))
    {
    }
    ~Connection() { listener_.slots->Release(peer_); }

    void Start()
    {
        // The whole request, however it trickles in, must be here before the deadline.
        Arm();
        request_.resize(sizeof(ranking::Header));
        auto self = shared_from_this();
        asio::async_read(socket_, asio::buffer(request_), [self](const asio::error_code& error, std::size_t) {
            if (error) return self->Close();
            self->ReadBody();
        });
    }

private:
    void ReadBody()
    {
        ranking::Header header;
        std::memcpy(&header, request_.data(), sizeof header);
        std::size_t size = RequestSize(ranking::Get(header.type));
        if (ranking::Get(header.magic) != ranking::kMagic || ranking::Get(header.version) < 1 || size == 0)
            return Close();
        request_.resize(size);
        auto self = shared_from_this();
        asio::async_read(socket_, asio::buffer(request_.data() + sizeof header, size - sizeof header),
                         [self](const asio::error_code& error, std::size_t) {
                             if (error) return self->Close();
                             self->Answer();
                         });
    }

    // Answering takes what it takes (a password hash, a queue of commits) and is no fault of the client's:
    // the deadline is set anew for the reply, which the client must then take within the same time.
    void Answer()
    {
        // No deadline while the answer is made: it is no fault of the client's.
        ++armed_;
        deadline_.cancel();
        arrived_ = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(listener_.answeringMutex);
            ++listener_.answering;
        }
        auto self = shared_from_this();
        listener_.service->Handle(request_, peer_, [self](std::vector<std::uint8_t> reply) mutable {
            // Possibly on a hashing thread: the reply goes out on the connection's strand. The connection
            // is handed to that handler whole, none of it kept here: once the count below is down,
            // StopListener may delete the listener, and with it io and its handlers.
            Listener& listener = self->listener_;
            {
                auto executor = self->socket_.get_executor();
                asio::post(executor, [self = std::move(self), reply = std::move(reply)]() mutable {
                    self->Reply(std::move(reply));
                });
            }
            std::lock_guard<std::mutex> lock(listener.answeringMutex);
            if (--listener.answering == 0) listener.answered.notify_all();
        });
    }

    void Reply(std::vector<std::uint8_t> reply)
    {
        reply_ = std::move(reply);
        if (reply_.empty()) return Close();
        Arm();
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(reply_), [self](const asio::error_code& error, std::size_t) {
            if (!error)
                self->listener_.service->Counters().ObserveAnswer(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - self->arrived_).count());
            self->Close();
        });
    }

    // Closes the connection unless the deadline is set anew first. The expiry of an earlier setting may be
    // queued already when it is set anew (it cannot be cancelled then): it finds its generation outdated.
    void Arm()
    {
        unsigned generation = ++armed_;
        deadline_.expires_after(std::chrono::milliseconds(listener_.options.requestTimeoutMs));
        deadline_.async_wait([self = shared_from_this(), generation](const asio::error_code& error) {
            if (!error && generation == self->armed_) self->Close();
        });
    }

    void Close()
    {
        asio::error_code ignored;
        deadline_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    Listener& listener_;
    tcp::socket socket_;
    asio::steady_timer deadline_;
    std::string peer_;
    std::vector<std::uint8_t> request_;
    std::vector<std::uint8_t> reply_;
    std::chrono::steady_clock::time_point arrived_;  // the request's last byte
    unsigned armed_ = 0;                             // the deadline's generation
};

void Accept(Listener& listener)
{
    listener.acceptor->async_accept(asio::make_strand(listener.io),
                                    [&listener](const asio::error_code& error, tcp::socket socket) {
                                        if (error == asio::error::operation_aborted) return;
                                        if (!error) {
                                            asio::error_code ignored;
                                            std::string peer = socket.remote_endpoint(ignored).address().to_string();
                                            if (ignored || !listener.slots->Acquire(peer)) {
                                                socket.close(ignored);
                                            } else {
                                                socket.set_option(tcp::no_delay(true), ignored);
                                                std::make_shared<Connection>(listener, std::move(socket),
                                                                             std::move(peer))
                                                    ->Start();
                                            }
                                        }
                                        Accept(listener);
                                    });
}

void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

Listener* StartListener(Service& service, const ListenerOptions& options, std::string* error)
{
    RaiseDescriptorLimit();
    auto listener = std::make_unique<Listener>();
    listener->service = &service;
    listener->options = options;
    listener->slots = std::make_unique<AddressLimit>("protocol", options.maxConnections, options.maxPerAddress);
    try {
        tcp::endpoint endpoint(asio::ip::make_address(options.address), options.port);
        listener->acceptor = std::make_unique<tcp::acceptor>(listener->io);
        listener->acceptor->open(endpoint.protocol());
        listener->acceptor->set_option(tcp::acceptor::reuse_address(true));
        listener->acceptor->bind(endpoint);
        listener->acceptor->listen(asio::socket_base::max_listen_connections);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    Accept(*listener);
    int threads =
        options.threads > 0 ? options.threads : std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    for (int i = 0; i < threads; ++i) listener->threads.emplace_back([l = listener.get()] { l->io.run(); });
    return listener.release();
}

std::uint16_t ListenerPort(const Listener* listener) { return listener->acceptor->local_endpoint().port(); }
int OpenConnections(const Listener* listener) { return listener->slots->Open(); }
long long RefusedConnections(const Listener* listener) { return listener->slots->Refused(); }

void StopListener(Listener* listener)
{
    if (listener == nullptr) return;
    asio::post(listener->io, [listener] {
        asio::error_code ignored;
        listener->acceptor->close(ignored);
    });
    {
        std::unique_lock<std::mutex> lock(listener->answeringMutex);
        listener->answered.wait(lock, [&] { return listener->answering == 0; });
    }
    listener->io.stop();
    for (std::thread& thread : listener->threads) thread.join();
    delete listener;
}

}  // namespace server
