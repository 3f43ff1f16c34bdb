// The ranking service: what the server answers to each request of the library's protocol, independent of
// the network. A request is one whole message of its type's size (the listener frames it); the answer is
// one whole reply, or nothing when the connection is to be closed without a word.
//
// Results: the first identifier of a posting names the game, result value 0 is the score that ranks
// (higher is better), the first required text is the game's name, the second the player's nickname; the
// other eleven values, the game data text and the second identifier are stored as sent (docs/RANKING.md).
//
// Passwords are kept only as Argon2id hashes. A password once verified is remembered in memory as a keyed
// hash tied to the stored hash, so a busy player's postings do not pay for Argon2id each time, and a
// password changed through another server process stops working here at once. Every hash runs on a pool
// of its own (`hashThreads`, a bounded queue), never on the caller's thread: a burst of sign-ins holds at
// most `hashThreads` hashes' memory, and the network's threads go on answering everyone else meanwhile.
// The sign-in failures one address may make in a minute count the sign-ins still being checked (any of
// them may fail), so a burst of wrong passwords sent at once is held to the limit as one sent slowly is;
// past the limit in flight a sign-in waits its turn rather than being refused, so honest players behind
// one address are not turned away for being many.
//
// Thread-safe: the listener calls Handle from any of its threads.
#pragma once

#include "ranking/messages.h"
#include "server/database.h"
#include "server/metrics.h"
#include "server/work_pool.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

// Result reply statuses the server sends, beyond the ones the library knows (0, 3, 6, 9, 12, 14).
constexpr std::uint32_t kStatusDone = 0;
constexpr std::uint32_t kStatusDamaged = 2;  // check value, magic or fields wrong
constexpr std::uint32_t kStatusUnknownUser = 3;
constexpr std::uint32_t kStatusTooManyFailures = 4;  // sign-in failures from this address: wait a minute
constexpr std::uint32_t kStatusBadPassword = 6;
constexpr std::uint32_t kStatusIncomplete = 8;
constexpr std::uint32_t kStatusUserExists = 9;
constexpr std::uint32_t kStatusNotPosted = 12;
constexpr std::uint32_t kStatusUnavailable = 13;  // the database failed
constexpr std::uint32_t kStatusCountry = 14;

struct ServiceOptions {
    std::string siteUrl = "http://127.0.0.1:8080";  // the ranking pages, as the players reach them
    unsigned long long hashOps = 2;                 // Argon2id: crypto_pwhash's interactive limits
    std::size_t hashMemory = 64u << 20;
    int failuresPerMinute = 20;  // sign-in failures one address may make in a minute
    int hashThreads = 2;        // password hashes at once (each holds hashMemory while it runs)
    std::size_t hashQueue = 256;  // hashes waiting; past it a request needing one is answered 13
    // Every answer waits this long before it is made, and every password hash this long before it runs.
    // Zero in service; tests set them to get an answer slower than a time limit, or hashes that overlap,
    // however fast the machine hashes.
    int answerDelayMs = 0;
    int hashDelayMs = 0;
};

class Service {
public:
    Service(Database& database, std::vector<std::string> countries, ServiceOptions options);

    using Bytes = std::vector<std::uint8_t>;
    // Receives the reply, or an empty vector: close without a reply. Called once, on the caller's thread
    // or on a hashing thread, possibly before Handle returns.
    using Done = std::function<void(Bytes reply)>;

    // Answers `request` from `peer` (an address text).
    void Handle(const Bytes& request, const std::string& peer, Done done);
    // The same, waiting for the reply (tools and tests).
    Bytes HandleNow(const Bytes& request, const std::string& peer);

    const std::vector<std::string>& Countries() const { return countries_; }
    const ServiceOptions& Options() const { return options_; }
    Metrics& Counters() { return metrics_; }
    int HashesRunning() const { return hashing_->Running(); }
    int PeakHashesRunning() const { return hashing_->PeakRunning(); }
    Database& Storage() { return database_; }

private:
    // What a sign-in found: a status of SignIn's and, when it is kStatusDone, the user's stored row.
    using SignedIn = std::function<void(std::uint32_t status, const Row& row)>;

    void Post(const Bytes& request, const std::string& peer, Done done);
    void UserInfo(const Bytes& request, const std::string& peer, Done done);
    Bytes CountryList(const Bytes& request);
    Bytes Record(const ranking::PostRequest& post);
    Bytes Act(const ranking::UserInfoMessage& info, const Row& row, const std::string& newHash);

    // Checks a user's password, then calls `then` with kStatusDone, kStatusUnknownUser, kStatusBadPassword,
    // kStatusTooManyFailures or kStatusUnavailable (the database failed, or the hashing queue is full).
    void SignIn(const std::string& userId, std::string password, const std::string& peer, SignedIn then);
    // A sign-in's turn: `start` runs now, counted in flight, while the address's recent failures and its
    // sign-ins in flight are below the limit; it waits while they are at it, and `refuse` runs instead
    // once the failures alone reach it. `start` ends with Finish. Under `mutex_`: RecentFailures.
    void Schedule(const std::string& peer, std::function<void()> start, std::function<void()> refuse);
    void Finish(const std::string& peer, bool failed);
    bool Blocked(const std::string& peer);
    int RecentFailures(const std::string& peer);
    // Hashes `password` on the hashing pool and calls `then` with the hash, empty when it failed; false
    // (and `then` not called) when the queue is full.
    bool HashPassword(std::string password, std::function<void(std::string hash, std::string proof)> then);
    // The remembered proof of a verified password: a keyed hash of the stored hash and the password.
    std::string Proof(const std::string& stored, const std::string& password) const;
    bool CountryKnown(const std::string& country) const;

    Database& database_;
    std::vector<std::string> countries_;
    ServiceOptions options_;
    Metrics metrics_;
    unsigned char cacheKey_[32];
    struct Waiting {
        std::function<void()> start;
        std::function<void()> refuse;
    };
    std::mutex mutex_;                                          // the four maps below
    std::map<std::string, std::string> verified_;               // user ID -> keyed hash of (stored hash, password)
    std::map<std::string, std::deque<std::int64_t>> failures_;  // address -> times of recent failures (ms)
    std::map<std::string, int> inFlight_;                       // address -> sign-ins being checked
    std::map<std::string, std::deque<Waiting>> parked_;         // address -> sign-ins waiting their turn
    std::unique_ptr<WorkPool> hashing_;                         // last: its jobs use the members above
};

// A message's bytes with its check value set, ready to send.
template <typename Message>
std::vector<std::uint8_t> Sealed(const Message& message)
{
    std::vector<std::uint8_t> bytes(sizeof(Message));
    std::memcpy(bytes.data(), &message, sizeof(Message));
    ranking::SealMessage(bytes.data(), bytes.size());
    return bytes;
}

// "17th" and "2,311".
std::string Ordinal(long long n);
std::string Thousands(long long n);
// The address of a player's page of a game.
std::string PlayerPageAddress(const std::string& site, const std::string& game, const std::string& userId);
std::string UrlEncode(const std::string& text);

}  // namespace server
