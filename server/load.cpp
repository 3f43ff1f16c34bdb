// toptally-load: a load generator for toptally-server. N concurrent clients post results over loopback,
// one transaction per connection as the library makes them, and the program reports postings per second
// and the p50/p99 latency of a whole transaction (connect, request, reply).
//
//   toptally-load --server 127.0.0.1:4545[,127.0.0.1:4546] --clients 100 --postings 50000
//
// Every client is one user ("<prefix>-<n>") posting rising scores to one game, so every posting is answered
// 0 when nothing is lost. The users are created first and post once each (not timed), so the timed run
// measures postings of players already signed in. Client n talks to server n modulo the servers given.
//
// --log FILE writes "user score" for every posting answered 0 (flushed as it goes, so it survives a kill of
// the server mid-run); --verify FILE checks afterwards that every such posting is still kept: a posting one
// below the logged best must be answered 12 ("would lower the ranking"), which changes nothing when the
// best is there. Every loop is bounded: a count of postings, a time limit, and a timeout per transaction.
// Only loopback addresses are accepted.
#include "ranking/messages.h"
#include "server/service.h"

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using server::Sealed;

const char* kUsage =
    "usage: toptally-load --server ADDR:PORT[,ADDR:PORT...] [options]\n"
    "  --clients N       concurrent clients, one user each (default 100)\n"
    "  --postings N      timed postings in all (default 20000)\n"
    "  --seconds S       stop the timed run after this long (default 120)\n"
    "  --prefix TEXT     the users' ID prefix (default load<seconds since 1970>: new users each run;\n"
    "                    users of an earlier run keep their best, so a rerun's postings are answered 12)\n"
    "  --fill N          first fill the game with N more players (\"<prefix>-fill-<n>\", a random score\n"
    "                    each; not timed), so the run measures a game that large\n"
    "  --log FILE        write every posting answered 0 as \"user score\"\n"
    "  --verify FILE     check that every posting in FILE is kept, then stop\n";

const char* kGame = "6B29FC40-CA47-1067-B31D-00DD010662DA";
constexpr int kTransactionTimeoutMs = 5000;
// Creating users and their first sign-ins run Argon2id on the server, many at once: they may take long.
constexpr int kSetupTimeoutMs = 120000;

struct Target {
    std::string address;
    std::uint16_t port = 0;
};

bool ParseTargets(const std::string& text, std::vector<Target>* targets)
{
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        std::size_t colon = item.rfind(':');
        if (colon == std::string::npos) return false;
        Target target{item.substr(0, colon), static_cast<std::uint16_t>(std::atoi(item.c_str() + colon + 1))};
        asio::error_code error;
        asio::ip::address address = asio::ip::make_address(target.address, error);
        // The load goes to this machine only.
        if (error || !address.is_loopback() || target.port == 0) return false;
        targets->push_back(target);
    }
    return !targets->empty();
}

template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
    std::strncpy(field, text.c_str(), N - 1);
}

std::string UserId(const std::string& prefix, int n) { return prefix + "-" + std::to_string(n); }
std::string Password(int n) { return "load-pass-" + std::to_string(n); }

std::vector<std::uint8_t> PostMessage(const std::string& user, int n, std::uint32_t score)
{
    auto post = std::make_unique<ranking::PostRequest>();
    std::memset(post.get(), 0, sizeof *post);
    ranking::InitHeader(&post->header, ranking::kPostRequest);
    ranking::Set(&post->results[0], score);
    Put(post->userId, user);
    Put(post->password, Password(n));
    Put(post->firstText, "Tundrop");
    Put(post->secondText, user);
    ranking::ParseGuidText(kGame, 37, post->firstId);
    return Sealed(*post);
}

std::vector<std::uint8_t> CreateMessage(const std::string& user, int n)
{
    ranking::UserInfoMessage info{};
    ranking::InitHeader(&info.header, ranking::kUserInfo);
    ranking::Set(&info.requestKind, ranking::kStore);
    ranking::Set(&info.action, ranking::kActionCreate);
    Put(info.userId, user);
    Put(info.password, Password(n));
    Put(info.firstName, "Load");
    Put(info.lastName, "Client");
    Put(info.country, "Norway");
    return Sealed(info);
}

// One client's connection maker: one transaction per connection, each bounded by a timeout.
class Client {
public:
    explicit Client(Target target) : target_(std::move(target)) {}

    // The reply's status, or -1 when the transaction failed (refused, closed, timed out).
    long Transact(const std::vector<std::uint8_t>& request, int timeoutMs = kTransactionTimeoutMs)
    {
        io_.restart();
        tcp::socket socket(io_);
        tcp::endpoint endpoint(asio::ip::make_address(target_.address), target_.port);
        ranking::ResultReply reply{};
        bool done = false;
        socket.async_connect(endpoint, [&](const asio::error_code& error) {
            if (error) return;
            asio::async_write(socket, asio::buffer(request), [&](const asio::error_code& error, std::size_t) {
                if (error) return;
                asio::async_read(socket, asio::buffer(&reply, sizeof reply),
                                 [&](const asio::error_code& error, std::size_t) { done = !error; });
            });
        });
        io_.run_for(std::chrono::milliseconds(timeoutMs));
        if (!io_.stopped()) {
            asio::error_code ignored;
            socket.close(ignored);
            io_.run_for(std::chrono::milliseconds(100));
        }
        if (!done || ranking::Get(reply.header.type) != ranking::kResultReply) return -1;
        return static_cast<long>(ranking::Get(reply.status));
    }

private:
    Target target_;
    asio::io_context io_;
};

struct Options {
    std::vector<Target> targets;
    int clients = 100;
    long postings = 20000;
    int seconds = 120;
    std::string prefix = "load" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                     std::chrono::system_clock::now().time_since_epoch())
                                                     .count());
    long fill = 0;
    std::string log;
    std::string verify;
};

// Runs `work(client index)` on one thread per client and waits for them all.
template <typename Work>
void OnEveryClient(int clients, Work work)
{
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(clients));
    for (int c = 0; c < clients; ++c) threads.emplace_back(work, c);
    for (std::thread& thread : threads) thread.join();
}

// Client c's first score: a multiplicative hash of c below 2^24, leaving room to rise.
std::uint32_t Base(int c)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(c) * 2246822519u) >> 12) & 0xFFFFFF;
}

int Verify(const Options& options)
{
    std::ifstream in(options.verify);
    if (!in) {
        std::fprintf(stderr, "toptally-load: cannot read %s\n", options.verify.c_str());
        return 2;
    }
    // The best acknowledged score of each user.
    std::map<std::string, std::uint32_t> best;
    std::string user;
    std::uint32_t score = 0;
    while (in >> user >> score) best[user] = std::max(best[user], score);
    long checked = 0;
    long lost = 0;
    for (const auto& [id, kept] : best) {
        std::size_t dash = id.rfind('-');
        int n = std::atoi(id.c_str() + dash + 1);
        Client client(options.targets[static_cast<std::size_t>(n) % options.targets.size()]);
        long status = kept == 0 ? 12 : client.Transact(PostMessage(id, n, kept - 1));
        ++checked;
        if (status != 12) {
            ++lost;
            std::printf("lost: %s %u (status %ld)\n", id.c_str(), kept, status);
        }
    }
    std::printf("verified %ld users' acknowledged best postings: %ld lost\n", checked, lost);
    return lost == 0 && checked > 0 ? 0 : 1;
}

// Fills the game with `options.fill` players, the clients' threads sharing the work: each player is
// created and posts one score below 2^24, scattered by a multiplicative hash of his number (so reruns
// agree).
bool Fill(const Options& options)
{
    Clock::time_point start = Clock::now();
    std::atomic<long> next{0};
    std::atomic<long> failures{0};
    OnEveryClient(options.clients, [&](int c) {
        Client client(options.targets[static_cast<std::size_t>(c) % options.targets.size()]);
        for (long n; (n = next.fetch_add(1)) < options.fill;) {
            std::string user = options.prefix + "-fill-" + std::to_string(n);
            std::uint32_t score = static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * 2654435761u) >> 8) &
                                  0xFFFFFF;
            long created = client.Transact(CreateMessage(user, static_cast<int>(n)), kSetupTimeoutMs);
            long posted = client.Transact(PostMessage(user, static_cast<int>(n), score), kSetupTimeoutMs);
            if ((created != 0 && created != 9) || (posted != 0 && posted != 12)) ++failures;
        }
    });
    std::printf("fill: %ld players in %.1f s, %ld failed\n", options.fill,
                std::chrono::duration<double>(Clock::now() - start).count(), failures.load());
    return failures == 0;
}

int Run(const Options& options)
{
    auto targetOf = [&](int c) { return options.targets[static_cast<std::size_t>(c) % options.targets.size()]; };
    if (options.fill > 0 && !Fill(options)) return 1;
    std::atomic<long> setupFailures{0};
    {
        Clock::time_point start = Clock::now();
        // Creating a user hashes his password; his first posting verifies it once on his server.
        OnEveryClient(options.clients, [&](int c) {
            Client client(targetOf(c));
            std::string user = UserId(options.prefix, c);
            long created = client.Transact(CreateMessage(user, c), kSetupTimeoutMs);
            long posted = client.Transact(PostMessage(user, c, 0), kSetupTimeoutMs);
            if ((created != 0 && created != 9) || (posted != 0 && posted != 12)) ++setupFailures;
        });
        std::printf("setup: %d users in %.1f s, %ld failed\n", options.clients,
                    std::chrono::duration<double>(Clock::now() - start).count(), setupFailures.load());
        if (setupFailures > 0) return 1;
    }

    std::FILE* log = nullptr;
    if (!options.log.empty() && (log = std::fopen(options.log.c_str(), "a")) == nullptr) {
        std::fprintf(stderr, "toptally-load: cannot write %s\n", options.log.c_str());
        return 2;
    }
    std::mutex logMutex;
    std::atomic<long> next{0};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(options.clients));
    std::vector<std::map<long, long>> statuses(static_cast<std::size_t>(options.clients));
    Clock::time_point start = Clock::now();
    Clock::time_point stop = start + std::chrono::seconds(options.seconds);
    OnEveryClient(options.clients, [&](int c) {
        Client client(targetOf(c));
        std::string user = UserId(options.prefix, c);
        // Rising: each posting raises its player's best, from a base of its own scattered below 2^24 (as
        // a game's players are scattered over its scores: players rising in step from one score would all
        // change the same rows of the game's standings at once).
        std::uint32_t score = Base(c);
        auto& mine = latencies[static_cast<std::size_t>(c)];
        while (next.fetch_add(1) < options.postings && Clock::now() < stop) {
            ++score;
            Clock::time_point sent = Clock::now();
            long status = client.Transact(PostMessage(user, c, score));
            mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            ++statuses[static_cast<std::size_t>(c)][status];
            // A client of a server that is down waits a little before it tries again, as a game would,
            // rather than spending the run's postings on refused connections.
            if (status < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (status == 0 && log != nullptr) {
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(log, "%s %u\n", user.c_str(), score);
                std::fflush(log);
            }
        }
    });
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (log != nullptr) std::fclose(log);

    std::vector<double> all;
    std::map<long, long> counts;
    for (std::size_t c = 0; c < latencies.size(); ++c) {
        all.insert(all.end(), latencies[c].begin(), latencies[c].end());
        for (auto [status, count] : statuses[c]) counts[status] += count;
    }
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) {
        return all.empty()
                   ? 0.0
                   : all[std::min(all.size() - 1, static_cast<std::size_t>(p * static_cast<double>(all.size())))];
    };
    std::printf("%zu postings by %d clients to %zu server(s) in %.2f s: %.0f postings/s, p50 %.2f ms, p99 %.2f ms\n",
                all.size(), options.clients, options.targets.size(), seconds, static_cast<double>(all.size()) / seconds,
                percentile(0.50), percentile(0.99));
    std::printf("statuses:");
    for (auto [status, count] : counts) std::printf(" %ld=%ld", status, count);
    std::printf(" (-1: no reply)\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || i + 1 >= argc) {
            std::fputs(kUsage, option == "--help" ? stdout : stderr);
            return option == "--help" ? 0 : 2;
        }
        std::string value = argv[++i];
        bool ok = true;
        if (option == "--server")
            ok = ParseTargets(value, &options.targets);
        else if (option == "--clients")
            ok = (options.clients = std::atoi(value.c_str())) > 0 && options.clients <= 5000;
        else if (option == "--postings")
            ok = (options.postings = std::atol(value.c_str())) > 0;
        else if (option == "--seconds")
            ok = (options.seconds = std::atoi(value.c_str())) > 0;
        else if (option == "--prefix")
            options.prefix = value;
        else if (option == "--fill")
            ok = (options.fill = std::atol(value.c_str())) > 0 && options.fill <= 10000000;
        else if (option == "--log")
            options.log = value;
        else if (option == "--verify")
            options.verify = value;
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "toptally-load: bad option %s %s (only loopback servers)\n%s", option.c_str(),
                         value.c_str(), kUsage);
            return 2;
        }
    }
    if (options.targets.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return options.verify.empty() ? Run(options) : Verify(options);
}
