// The protocol's listener over standalone Asio.
#include "server/listener.h"

#include "ranking/messages.h"

#include <sys/resource.h>
#include <asio.hpp>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace server {

using asio::ip::tcp;

struct Listener {
    Service* service = nullptr;
    ListenerOptions options;
    std::atomic<int> open{0};  // before io: connections still held by io's handlers count down at its end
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
    Connection(Listener& listener, tcp::socket socket)
        : listener_(listener), socket_(std::move(socket)), deadline_(socket_.get_executor())
    {
        ++listener_.open;
    }
    ~Connection() { --listener_.open; }

    void Start()
    {
        asio::error_code ignored;
        tcp::endpoint remote = socket_.remote_endpoint(ignored);
        peer_ = remote.address().to_string();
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
        reply_ = listener_.service->Handle(request_, peer_);
        if (reply_.empty()) return Close();
        Arm();
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(reply_),
                          [self](const asio::error_code&, std::size_t) { self->Close(); });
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
    unsigned armed_ = 0;  // the deadline's generation
};

void Accept(Listener& listener)
{
    listener.acceptor->async_accept(asio::make_strand(listener.io),
                                    [&listener](const asio::error_code& error, tcp::socket socket) {
                                        if (error == asio::error::operation_aborted) return;
                                        if (!error) {
                                            socket.set_option(tcp::no_delay(true));
                                            if (listener.open.load() >= listener.options.maxConnections) {
                                                asio::error_code ignored;
                                                socket.close(ignored);
                                            } else {
                                                std::make_shared<Connection>(listener, std::move(socket))->Start();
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
int OpenConnections(const Listener* listener) { return listener->open.load(); }

void StopListener(Listener* listener)
{
    if (listener == nullptr) return;
    asio::post(listener->io, [listener] {
        asio::error_code ignored;
        listener->acceptor->close(ignored);
    });
    listener->io.stop();
    for (std::thread& thread : listener->threads) thread.join();
    delete listener;
}

}  // namespace server
