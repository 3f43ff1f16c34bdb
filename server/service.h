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
// password changed through another server process stops working here at once.
//
// Thread-safe: the listener calls Handle from any of its threads.
#pragma once

#include "ranking/messages.h"
#include "server/database.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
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
    // Every answer waits this long before it is made. Zero in service; tests set it to get an answer that is
    // slower than a time limit however fast the machine hashes.
    int answerDelayMs = 0;
};

class Service {
public:
    Service(Database& database, std::vector<std::string> countries, ServiceOptions options);

    // The reply to `request` from `peer` (an address text), or an empty vector: close without a reply.
    std::vector<std::uint8_t> Handle(const std::vector<std::uint8_t>& request, const std::string& peer);

    const std::vector<std::string>& Countries() const { return countries_; }
    const ServiceOptions& Options() const { return options_; }

private:
    struct Answer;
    std::vector<std::uint8_t> Post(const std::vector<std::uint8_t>& request, const std::string& peer);
    std::vector<std::uint8_t> UserInfo(const std::vector<std::uint8_t>& request, const std::string& peer);
    std::vector<std::uint8_t> CountryList(const std::vector<std::uint8_t>& request);

    // Checks a user's password: kStatusDone, kStatusUnknownUser, kStatusBadPassword, kStatusTooManyFailures
    // or kStatusUnavailable. The stored row comes back in `row` when found.
    std::uint32_t SignIn(const std::string& userId, const std::string& password, const std::string& peer, Row* row);
    bool TooManyFailures(const std::string& peer);
    void CountFailure(const std::string& peer);
    std::string HashPassword(const std::string& password);
    bool CountryKnown(const std::string& country) const;

    Database& database_;
    std::vector<std::string> countries_;
    ServiceOptions options_;
    unsigned char cacheKey_[32];
    std::mutex mutex_;                                          // the two maps below
    std::map<std::string, std::string> verified_;               // user ID -> keyed hash of (stored hash, password)
    std::map<std::string, std::deque<std::int64_t>> failures_;  // address -> times of recent failures (ms)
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
