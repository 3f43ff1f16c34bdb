// Answers to the three requests: post a result, user information (retrieve, create, modify, change the
// password, delete), country list.
#include "server/service.h"

#include "ranking/messages.h"
#include "server/standings.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <thread>

namespace server {

namespace {

using ranking::FieldText;
using ranking::Get;

// Milliseconds on the steady clock, so RecentFailures measures the age of a failure correctly even
// when the wall clock is set forward or back. The value has no meaning as a date; Now() gives the
// time that is stored.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Wall-clock seconds since the epoch as text, because query parameters are passed as strings; it
// fills posted_at and created_at.
std::string Now() { return std::to_string(std::time(nullptr)); }

std::vector<std::uint8_t> Result(std::uint32_t status, const std::string& text, const std::string& address = "")
{
    ranking::ResultReply reply{};
    ranking::InitHeader(&reply.header, ranking::kResultReply);
    // The reply starts zeroed and at most size - 1 bytes are copied, so both fields stay
    // NUL-terminated. A text or an address that is too long is cut, not refused.
    std::strncpy(reply.text, text.c_str(), sizeof reply.text - 1);
    std::strncpy(reply.address, address.c_str(), sizeof reply.address - 1);
    ranking::Set(&reply.status, status);
    return Sealed(reply);
}

// Reads the status back out of a reply already made. Anything that is not a result reply, by size
// or by type, yields ~0u. UserInfo uses it to learn whether Act really created the user.
std::uint32_t AsStatus(const std::vector<std::uint8_t>& reply)
{
    ranking::ResultReply result{};
    if (reply.size() != sizeof result) return ~0u;
    std::memcpy(&result, reply.data(), sizeof result);
    return Get(result.header.type) == ranking::kResultReply ? Get(result.status) : ~0u;
}

std::vector<std::uint8_t> Unavailable()
{
    return Result(kStatusUnavailable, "The ranking service is not available just now. Please try again later.");
}

// The array's size is deduced from the message field itself, so the length cannot drift from the
// struct. A plain pointer does not compile here.
template <std::size_t N>
std::string Text(const char (&field)[N])
{
    return FieldText(field, N);
}

// Writes 16 bytes as lower-case GUID text. The bytes 00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee
// ff become 33221100-5544-7766-8899-aabbccddeeff. The text is the game's key in the database and
// part of the page address, so changing its form would separate new results from stored ones.
std::string GuidText(const std::uint8_t (&id)[16])
{
    static const char* digits = "0123456789abcdef";
    // The first three fields are little-endian integers, the last eight bytes in text order.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[id[order[i]] >> 4];
        text += digits[id[order[i]] & 15];
    }
    return text;
}

}  // namespace

std::string Ordinal(long long n)
{
    const char* suffix = "th";
    // 11, 12 and 13 take "th" in every hundred, so the last two digits are looked at before the
    // last one: 112 gives 112th, 121 gives 121st, 1203 gives 1,203rd.
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return Thousands(n) + suffix;
}

std::string Thousands(long long n)
{
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the number of digits still to come is a multiple of three: 1234567
        // gets one before the 2 and one before the 5. The test for '-' keeps -123 from becoming
        // -,123.
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') out += ',';
        out += digits[i];
    }
    return out;
}

std::string UrlEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: isalnum is undefined for negative values, and a negative c >> 4
    // would index before the hex table. Other bytes are escaped one by one, so a space becomes
    // %20, and a slash in a user ID becomes %2F instead of starting a new path segment.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// `site` must come without a closing slash, since one is added here. Both IDs are encoded, so the
// path keeps its segments whatever characters the user ID holds.
std::string PlayerPageAddress(const std::string& site, const std::string& game, const std::string& userId)
{
    return site + "/games/" + UrlEncode(game) + "/players/" + UrlEncode(userId);
}

// hashing_ is built from options_, not from the moved-from parameter, so options_ has to be
// declared before hashing_ in the class: members are initialised in the order of declaration.
Service::Service(Database& database, std::vector<std::string> countries, ServiceOptions options)
    : database_(database),
      countries_(std::move(countries)),
      options_(std::move(options)),
      hashing_(std::make_unique<WorkPool>(options_.hashThreads, options_.hashQueue))
{
    // A fresh random key for each Service object: the proofs in verified_ mean nothing under
    // another key, so after a restart each password is verified by its full hash once more.
    randombytes_buf(cacheKey_, sizeof cacheKey_);
}

// Checks a request's form, then hands it to its handler. A request too short, of another magic, of
// version 0, of an unknown type or of the wrong size gets an empty reply and is not counted. The
// answer may come from this thread or later from a hashing thread, so the Service has to outlive
// the requests it has taken.
void Service::Handle(const Bytes& request, const std::string& peer, Done done)
{
    if (request.size() < sizeof(ranking::Header)) return done({});
    ranking::Header header;
    std::memcpy(&header, request.data(), sizeof header);
    std::uint32_t type = Get(header.type);
    if (Get(header.magic) != ranking::kMagic || Get(header.version) < 1) return done({});
    // The size must match the type exactly. The handlers rely on this when they copy the whole
    // message struct out of the request without a check of their own.
    std::size_t size = type == ranking::kPostRequest          ? sizeof(ranking::PostRequest)
                       : type == ranking::kUserInfo           ? sizeof(ranking::UserInfoMessage)
                       : type == ranking::kCountryListRequest ? sizeof(ranking::CountryListRequest)
                                                              : 0;
    if (size == 0 || request.size() != size) return done({});
    metrics_.CountRequest(type);
    if (options_.answerDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.answerDelayMs));
    // Every result reply is counted by its status on its way out.
    Done counted = [this, done = std::move(done)](Bytes reply) {
        // The country list and the user information reply pass through uncounted. Both size and
        // type are compared, because the size alone does not say which message it is.
        if (reply.size() == sizeof(ranking::ResultReply)) {
            ranking::ResultReply result;
            std::memcpy(&result, reply.data(), sizeof result);
            if (Get(result.header.type) == ranking::kResultReply) metrics_.CountStatus(Get(result.status));
        }
        done(std::move(reply));
    };
    // The check value is computed with its own field at 0.
    std::uint32_t sent = Get(header.check);
    Bytes copy = request;
    std::memset(copy.data() + offsetof(ranking::Header, check), 0, 4);
    if (sent != ranking::CheckValue(copy.data(), copy.size()))
        return counted(
            Result(kStatusDamaged, "The request was damaged on its way to the ranking server. Please try again."));
    switch (type) {
    case ranking::kPostRequest: return Post(request, peer, std::move(counted));
    case ranking::kUserInfo: return UserInfo(request, peer, std::move(counted));
    // Just the country list request can reach the default, since other types had size 0 above and
    // were turned away.
    default: return counted(CountryList(request));
    }
}

// The blocking form of Handle. The callback refers to locals of this call, which is sound because
// the function does not return before the callback has run; Handle therefore has to answer every
// request. Called on a hashing thread, it would hold up a thread its own answer may need.
Service::Bytes Service::HandleNow(const Bytes& request, const std::string& peer)
{
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    Bytes reply;
    Handle(request, peer, [&](Bytes made) {
        // The notification is sent with the lock still held. If it came after the unlock, the
        // waiter could see `done`, return and destroy the condition variable before notify_one was
        // called on it.
        std::lock_guard<std::mutex> lock(mutex);
        reply = std::move(made);
        done = true;
        answered.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers an answer given before the wait begins, as when Handle answers on this
    // same thread, and spurious wake-ups.
    answered.wait(lock, [&] { return done; });
    return reply;
}

// Counts the peer's failures of the last 60 seconds and drops older ones on the way; times are
// appended in order, so the oldest is at the front. The caller must hold mutex_. A peer with none
// left loses its entry, so the map does not keep idle addresses.
int Service::RecentFailures(const std::string& peer)
{
    auto found = failures_.find(peer);
    if (found == failures_.end()) return 0;
    std::int64_t now = NowMs();
    while (!found->second.empty() && now - found->second.front() > 60000) found->second.pop_front();
    if (found->second.empty()) {
        failures_.erase(found);
        return 0;
    }
    return static_cast<int>(found->second.size());
}

// A first look that spares a refused peer the database read. It reserves nothing, so Schedule
// counts again under the lock. With a limit of 0 every peer is blocked.
bool Service::Blocked(const std::string& peer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return RecentFailures(peer) >= options_.failuresPerMinute;
}

// Decides whether a check of this peer may run now, must wait or is refused, so that failures plus
// checks in flight never exceed the limit. With a limit of 5, 3 failures and 1 check in flight, a
// new one starts (4 < 5); the next is parked (3 + 2 = 5); with 5 failures it is refused. Each
// `start` that is run must lead to one call of Finish, which gives its place back.
void Service::Schedule(const std::string& peer, std::function<void()> start, std::function<void()> refuse)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int failed = RecentFailures(peer);
        if (failed < options_.failuresPerMinute) {
            int& flying = inFlight_[peer];
            if (failed + flying >= options_.failuresPerMinute) {
                // Parking happens with failures below the limit but failures plus checks in flight
                // at it, so at least one check is in flight. Its Finish is what takes this entry
                // up again.
                parked_[peer].push_back({std::move(start), std::move(refuse)});
                return;
            }
            ++flying;
            // An emptied `refuse` marks that a place was taken; still set after the block, it
            // means the peer is at the limit.
            refuse = nullptr;
        }
    }
    // Both callbacks run after mutex_ is released. `start` can call Finish on this thread, which
    // locks the same non-recursive mutex and would deadlock.
    if (refuse) {
        metrics_.CountSignInRefusal();
        return refuse();
    }
    start();
}

// Gives back the place Schedule took, records a failure if there was one, and settles the parked
// checks. With a limit of 5, 3 failures and 2 in flight, a right password leaves 3 + 1 = 4 and one
// parked check starts. A wrong one leaves 4 + 1 = 5 and they go on waiting; if the other fails
// too, the failures are 5 and all parked ones are refused.
void Service::Finish(const std::string& peer, bool failed)
{
    // Callbacks are collected under the lock and run after it, because they can come back into
    // Schedule's and Finish's state or send replies.
    std::vector<std::function<void()>> starts;
    std::vector<std::function<void()>> refusals;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failed) failures_[peer].push_back(NowMs());
        auto flying = inFlight_.find(peer);
        if (flying != inFlight_.end()) --flying->second;
        // The sign-ins that waited for this one: started while the failures and those in flight stay
        // below the limit, refused once the failures reach it.
        auto waiting = parked_.find(peer);
        if (waiting != parked_.end()) {
            int recent = RecentFailures(peer);
            while (!waiting->second.empty()) {
                if (recent >= options_.failuresPerMinute) {
                    refusals.push_back(std::move(waiting->second.front().refuse));
                } else if (flying != inFlight_.end() && recent + flying->second < options_.failuresPerMinute) {
                    // The place is taken here, on behalf of the parked check, since it is started
                    // directly and does not pass through Schedule again.
                    ++flying->second;
                    starts.push_back(std::move(waiting->second.front().start));
                } else {
                    // The queue is served in order, and what stays has a check in flight to wait
                    // for: failures are below the limit while the sum has reached it.
                    break;
                }
                waiting->second.pop_front();
            }
            if (waiting->second.empty()) parked_.erase(waiting);
        }
        // Done after the loop, which still uses this iterator and may have raised the count again.
        if (flying != inFlight_.end() && flying->second <= 0) inFlight_.erase(flying);
    }
    for (auto& refuse : refusals) {
        metrics_.CountSignInRefusal();
        refuse();
    }
    for (auto& start : starts) start();
}

// The value kept in verified_ to recognise a password without the slow hash. Because the stored
// hash is part of it, an old proof stops matching as soon as the user's stored hash changes. The
// zero byte marks where the hash ends and the password begins.
std::string Service::Proof(const std::string& stored, const std::string& password) const
{
    // A keyed hash of the stored hash and the password, never the password itself.
    unsigned char proof[32];
    std::string material = stored + '\0' + password;
    crypto_generichash(proof, sizeof proof, reinterpret_cast<const unsigned char*>(material.data()), material.size(),
                       cacheKey_, sizeof cacheKey_);
    // sodium_memzero rather than memset, which a compiler may drop for a buffer that is about to
    // be destroyed.
    sodium_memzero(material.data(), material.size());
    return std::string(reinterpret_cast<char*>(proof), sizeof proof);
}

// Queues the slow hash of a new password. When it returns false, `then` is not called and the
// caller has to answer; when true, `then` runs on a hashing thread, with an empty hash if hashing
// failed, for example for want of memory.
bool Service::HashPassword(std::string password, std::function<void(std::string hash, std::string proof)> then)
{
    // Shared so that the job and the refusal path below wipe the same buffer; a std::function can
    // be copied, and a string captured by value would be copied with it.
    auto secret = std::make_shared<std::string>(std::move(password));
    bool queued = hashing_->Submit([this, secret, then] {
        if (options_.hashDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.hashDelayMs));
        metrics_.CountHash();
        char hash[crypto_pwhash_STRBYTES];
        bool ok = crypto_pwhash_str(hash, secret->data(), secret->size(), options_.hashOps, options_.hashMemory) == 0;
        std::string proof = ok ? Proof(hash, *secret) : std::string();
        sodium_memzero(secret->data(), secret->size());
        then(ok ? std::string(hash) : std::string(), proof);
    });
    if (!queued) {
        sodium_memzero(secret->data(), secret->size());
        metrics_.CountHashRefusal();
    }
    return queued;
}

// Checks a user's password and reports a status, with the user's row when the password was
// checked. The steps go from cheap to dear: the peer's limit, the row, the remembered proof, and
// last the slow verification in the pool. `then` may run on this thread or on a hashing thread,
// and its row reference should be copied if needed longer.
void Service::SignIn(const std::string& userId, std::string password, const std::string& peer, SignedIn then)
{
    auto refuse = [then] { then(kStatusTooManyFailures, {}); };
    if (Blocked(peer)) {
        sodium_memzero(password.data(), password.size());
        metrics_.CountSignInRefusal();
        return refuse();
    }
    std::vector<Row> rows;
    std::string error;
    // The column order is fixed by its readers: the hash is taken from index 1 here, and Act fills
    // a retrieval reply from indexes 0 and 2 to 11.
    if (!database_.Exec("SELECT user_id, password_hash, first_name, last_name, address1, address2, city, country,"
                        " state, zip, age_group, email FROM users WHERE user_id = $1",
                        {userId}, &rows, &error)) {
        sodium_memzero(password.data(), password.size());
        return then(kStatusUnavailable, {});
    }
    if (rows.empty()) {
        // A failure at once, but counted in its turn like the others, so a burst of unknown IDs is held to
        // the limit too.
        sodium_memzero(password.data(), password.size());
        return Schedule(
            peer,
            [this, peer, then] {
                Finish(peer, true);
                then(kStatusUnknownUser, {});
            },
            refuse);
    }
    // Shared because the verification outlives this call and still needs the stored hash and the
    // details.
    auto row = std::make_shared<Row>(std::move(rows[0]));
    const std::string& stored = (*row)[1];
    std::string proofText = Proof(stored, password);
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = verified_.find(userId);
        // Sizes are compared first because sodium_memcmp reads the given length from both buffers;
        // its time does not depend on where they differ.
        known = found != verified_.end() && found->second.size() == proofText.size() &&
                sodium_memcmp(found->second.data(), proofText.data(), proofText.size()) == 0;
    }
    // A remembered password takes no place in the peer's limit and no hashing time, so repeated
    // postings are quick and do not wait behind parked checks.
    if (known) {
        sodium_memzero(password.data(), password.size());
        return then(kStatusDone, *row);
    }
    // A password to verify may be a wrong one: it counts against the limit while it is checked, and waits
    // its turn when the failures and the checks in flight are at the limit already.
    auto secret = std::make_shared<std::string>(std::move(password));
    auto verify = [this, secret, row, userId, peer, proofText, then] {
        bool queued = hashing_->Submit([this, secret, row, userId, peer, proofText, then] {
            if (options_.hashDelayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(options_.hashDelayMs));
            metrics_.CountHash();
            bool right = crypto_pwhash_str_verify((*row)[1].c_str(), secret->data(), secret->size()) == 0;
            sodium_memzero(secret->data(), secret->size());
            if (right) {
                // The lock ends with this block: Finish, called next, takes the same mutex.
                std::lock_guard<std::mutex> lock(mutex_);
                verified_[userId] = proofText;
            }
            Finish(peer, !right);
            then(right ? kStatusDone : kStatusBadPassword, *row);
        });
        if (!queued) {
            sodium_memzero(secret->data(), secret->size());
            metrics_.CountHashRefusal();
            // The password was never looked at, so the place is returned without counting a
            // failure; without this call the place would stay taken and parked checks could wait
            // forever.
            Finish(peer, false);
            then(kStatusUnavailable, {});
        }
    };
    Schedule(peer, std::move(verify), [secret, refuse] {
        sodium_memzero(secret->data(), secret->size());
        refuse();
    });
}

// An exact comparison, case and spaces included, with the names given to the constructor.
bool Service::CountryKnown(const std::string& country) const
{
    for (const std::string& known : countries_)
        if (known == country) return true;
    return false;
}

namespace {

// Turns a failed sign-in into its reply. It is not meant for kStatusDone, which would fall to the
// default and read as unavailable.
Service::Bytes SignInReply(std::uint32_t status)
{
    switch (status) {
    case kStatusUnknownUser: return Result(kStatusUnknownUser, "Invalid User ID.");
    case kStatusBadPassword: return Result(kStatusBadPassword, "Invalid Password.");
    case kStatusTooManyFailures:
        return Result(kStatusTooManyFailures, "Too many failed sign-ins from your address. Please wait a minute.");
    default: return Unavailable();
    }
}

}  // namespace

void Service::Post(const Bytes& request, const std::string& peer, Done done)
{
    // On the heap and shared, because the answer may be made after this function has returned.
    auto post = std::make_shared<ranking::PostRequest>();
    std::memcpy(post.get(), request.data(), sizeof *post);
    std::string userId = Text(post->userId);
    std::string password = Text(post->password);
    // The message lives on until the sign-in ends, so its copy of the password is wiped as soon as
    // the text is taken.
    sodium_memzero(post->password, sizeof post->password);
    if (userId.empty() || password.empty() || Text(post->firstText).empty() || Text(post->secondText).empty()) {
        sodium_memzero(password.data(), password.size());
        metrics_.CountPosting();
        return done(
            Result(kStatusIncomplete, "The posting lacks a user ID, a password, the game's name or a nickname."));
    }
    SignIn(userId, std::move(password), peer, [this, post, done](std::uint32_t status, const Row&) {
        metrics_.CountPosting();
        done(status == kStatusDone ? Record(*post) : SignInReply(status));
    });
}

Service::Bytes Service::Record(const ranking::PostRequest& post)
{
    std::string userId = Text(post.userId);
    std::string gameName = Text(post.firstText);
    std::string nickname = Text(post.secondText);
    std::string game = GuidText(post.firstId);
    // The first of the twelve results is the score the ranking goes by; all twelve are kept as
    // comma-separated text in result_values.
    long long score = static_cast<long long>(Get(post.results[0]));
    std::string values;
    for (int i = 0; i < 12; ++i) values += (i ? "," : "") + std::to_string(Get(post.results[i]));
    std::string error;
    // The order serves both statements below: $1 and $2 are the key, $3 to $9 the values, in the
    // INSERT as in the UPDATE.
    Params fields = {game, userId, std::to_string(score), gameName, nickname, values, Text(post.gameData),
                     GuidText(post.secondId), Now()};
    std::optional<long long> before;  // the player's kept score, none for his first posting of the game
    bool posted = false;
    Standing standing;
    bool placed = false;
    // One transaction writes the result and counts it in the game's standings (server/standings.h). A kept
    // result is locked before its score is read, so of two postings of one player at once the second sees
    // the first's score: a lower one changes nothing.
    bool ok = database_.InTransaction(
        [&](std::string* failure) {
            // Set afresh at the start of the body, so that if it is run again nothing from the
            // earlier run is left in the reply or the standings.
            before.reset();
            posted = false;
            std::vector<Row> rows;
            if (!database_.Exec("INSERT INTO results (game_id, user_id, score, game_name, nickname, result_values,"
                                " game_data, second_id, posted_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"
                                " ON CONFLICT (game_id, user_id) DO NOTHING RETURNING score",
                                fields, &rows, failure))
                return false;
            // With DO NOTHING, a conflict returns no row: the player already has a result for this
            // game. A first posting returns its row, skips this block and leaves `before` empty.
            if (rows.empty()) {
                // (posted_at is in no index: the lock costs SQLite no index update.)
                if (!database_.Exec("UPDATE results SET posted_at = posted_at WHERE game_id = $1 AND user_id = $2"
                                    " RETURNING score",
                                    {game, userId}, &rows, failure))
                    return false;
                if (rows.empty()) {
                    *failure = "the result was deleted while it was posted";
                    return false;
                }
                before = std::stoll(rows[0][0]);
                // Against a kept 500, a posting of 400 ends here as a success with `posted` still
                // false, which gives the "best result stands" reply. An equal 500 goes on and
                // renews the nickname, game data and time.
                if (*before > score) return true;
                if (!database_.Exec("UPDATE results SET score = $3, game_name = $4, nickname = $5, result_values = $6,"
                                    " game_data = $7, second_id = $8, posted_at = $9"
                                    " WHERE game_id = $1 AND user_id = $2",
                                    fields, nullptr, failure))
                    return false;
            }
            posted = true;
            // `before` tells the standings which case this is: empty adds a player, a value moves
            // him from that score to the new one. A failure here fails the transaction, so result
            // and standings do not part.
            if (!CountScoreChange(database_, game, before, score, failure)) return false;
            // The standing as this posting left it, read where the tree's pages are at hand (over SQLite,
            // the writer's connection, whose cache no other writer's commit empties).
            std::string missed;
            // Its error goes to `missed`, not to `failure`, and the body still succeeds: a rank
            // that cannot be read costs the player the sentence about his place, not the posting.
            placed = FindStanding(database_, game, score, &standing, &missed);
            return true;
        },
        &error);
    if (!ok) return Unavailable();
    std::string address = PlayerPageAddress(options_.siteUrl, game, userId);
    if (!posted)
        return Result(kStatusNotPosted, "Your best result stands; this one would have lowered your ranking.", address);

    if (!placed) return Result(kStatusDone, "Your result is posted.", address);
    return Result(kStatusDone,
                  "You are " + Ordinal(standing.rank) + " of " + Thousands(standing.players) +
                      (standing.players == 1 ? " player" : " players") + " of " + gameName + ".",
                  address);
}

void Service::UserInfo(const Bytes& request, const std::string& peer, Done done)
{
    auto info = std::make_shared<ranking::UserInfoMessage>();
    std::memcpy(info.get(), request.data(), sizeof *info);
    std::string userId = Text(info->userId);
    std::string password = Text(info->password);
    sodium_memzero(info->password, sizeof info->password);
    if (userId.empty()) return done(Result(kStatusUnknownUser, "Invalid User ID."));
    if (password.empty()) return done(Result(kStatusBadPassword, "Invalid Password."));
    std::uint32_t kind = Get(info->requestKind);
    std::uint32_t action = Get(info->action);

    // Creation comes before the sign-in because there is no stored password to check yet. The
    // details are checked first, so an incomplete request costs no hash.
    if (kind == ranking::kStore && action == ranking::kActionCreate) {
        if (Text(info->firstName).empty() || Text(info->lastName).empty() || Text(info->country).empty())
            return done(Result(kStatusIncomplete, "A new user needs a first name, a last name and a country."));
        if (!CountryKnown(Text(info->country)))
            return done(Result(kStatusCountry, "The country selected is not currently supported by Toptally."));
        // The new user's password is remembered as verified: his first posting needs no hash.
        if (!HashPassword(std::move(password), [this, info, done](std::string hash, std::string proof) {
                if (hash.empty()) return done(Unavailable());
                Bytes reply = Act(*info, {}, hash);
                // Remembered only when the user was really created. If the ID was taken, storing
                // the proof would replace the entry of the existing user.
                if (AsStatus(reply) == kStatusDone) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    verified_[Text(info->userId)] = proof;
                }
                done(std::move(reply));
            }))
            done(Unavailable());
        return;
    }
    // All other requests need the right password first; an unknown kind or action is turned away
    // in Act, after the sign-in.
    SignIn(userId, std::move(password), peer, [this, info, kind, action, done](std::uint32_t status, const Row& row) {
        if (status != kStatusDone) return done(SignInReply(status));
        if (kind == ranking::kStore && action == ranking::kActionChangePassword) {
            std::string fresh = Text(info->newPassword);
            sodium_memzero(info->newPassword, sizeof info->newPassword);
            if (fresh.empty()) return done(Result(kStatusIncomplete, "The new password is empty."));
            // The row is captured by value, since the reference is good just for this callback and
            // the new hash is made later. The proof is not used: the first sign-in with the new
            // password is verified in full.
            if (!HashPassword(std::move(fresh), [this, info, row, done](std::string hash, std::string) {
                    done(hash.empty() ? Unavailable() : Act(*info, row, hash));
                }))
                done(Unavailable());
            return;
        }
        done(Act(*info, row, {}));
    });
}

// A user information request once its password is checked (or, for a new user, hashed into `newHash`).
Service::Bytes Service::Act(const ranking::UserInfoMessage& info, const Row& row, const std::string& newHash)
{
    std::string userId = Text(info.userId);
    std::uint32_t kind = Get(info.requestKind);
    std::uint32_t action = Get(info.action);
    std::string error;
    // The order is shared by the two statements that write users: $1 to $10 when modifying, with
    // the user ID as $11; $3 to $12 when creating, after the user ID and the hash and before the
    // time.
    Params details = {Text(info.firstName), Text(info.lastName), Text(info.address1), Text(info.address2),
                      Text(info.city),      Text(info.country),  Text(info.state),    Text(info.zip),
                      Text(info.ageGroup),  Text(info.email)};

    if (kind == ranking::kStore && action == ranking::kActionCreate) {
        Params params = {userId, newHash};
        params.insert(params.end(), details.begin(), details.end());
        params.push_back(Now());
        std::vector<Row> rows;
        // ON CONFLICT DO NOTHING: of two creations of one user ID at once, exactly one wins.
        if (!database_.Exec("INSERT INTO users (user_id, password_hash, first_name, last_name, address1, address2,"
                            " city, country, state, zip, age_group, email, created_at)"
                            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"
                            " ON CONFLICT (user_id) DO NOTHING RETURNING user_id",
                            params, &rows, &error))
            return Unavailable();
        if (rows.empty()) return Result(kStatusUserExists, "That User ID already exists.");
        return Result(kStatusDone, "Welcome to Toptally, " + Text(info.firstName) + ".");
    }

    if (kind == ranking::kRetrieve) {
        ranking::UserInfoMessage reply{};
        ranking::InitHeader(&reply.header, ranking::kUserInfo);
        // As in Result, the zeroed reply and size - 1 keep each field terminated, and longer texts
        // are cut.
        auto put = [](char* field, std::size_t size, const std::string& text) {
            std::strncpy(field, text.c_str(), size - 1);
        };
        // The password is never sent back.
        put(reply.userId, sizeof reply.userId, row[0]);
        // The row's indexes follow the SELECT in SignIn; index 1, the password hash, is left out.
        put(reply.firstName, sizeof reply.firstName, row[2]);
        put(reply.lastName, sizeof reply.lastName, row[3]);
        put(reply.address1, sizeof reply.address1, row[4]);
        put(reply.address2, sizeof reply.address2, row[5]);
        put(reply.city, sizeof reply.city, row[6]);
        put(reply.country, sizeof reply.country, row[7]);
        put(reply.state, sizeof reply.state, row[8]);
        put(reply.zip, sizeof reply.zip, row[9]);
        put(reply.ageGroup, sizeof reply.ageGroup, row[10]);
        put(reply.email, sizeof reply.email, row[11]);
        return Sealed(reply);
    }
    if (kind != ranking::kStore) return Result(kStatusDamaged, "The request kind is not known.");

    switch (action) {
    case ranking::kActionModify: {
        if (Text(info.firstName).empty() || Text(info.lastName).empty() || Text(info.country).empty())
            return Result(kStatusIncomplete, "A user needs a first name, a last name and a country.");
        if (!CountryKnown(Text(info.country)))
            return Result(kStatusCountry, "The country selected is not currently supported by Toptally.");
        Params params = details;
        params.push_back(userId);
        if (!database_.Exec("UPDATE users SET first_name = $1, last_name = $2, address1 = $3, address2 = $4, city = $5,"
                            " country = $6, state = $7, zip = $8, age_group = $9, email = $10 WHERE user_id = $11",
                            params, nullptr, &error))
            return Unavailable();
        return Result(kStatusDone, "Your details are changed.");
    }
    case ranking::kActionChangePassword: {
        if (!database_.Exec("UPDATE users SET password_hash = $1 WHERE user_id = $2", {newHash, userId}, nullptr,
                            &error))
            return Unavailable();
        // Taken after the database has the new hash. The entry is for the old password and no
        // longer matches, so it is dropped.
        std::lock_guard<std::mutex> lock(mutex_);
        verified_.erase(userId);
        return Result(kStatusDone, "Your password is changed.");
    }
    case ranking::kActionDelete: {
        // Both or neither: a user is never left without his results or the results without their user.
        // His results leave the games' standings in the same transaction.
        bool deleted = database_.InTransaction(
            [&](std::string* failure) {
                std::vector<Row> gone;
                if (!database_.Exec("DELETE FROM results WHERE user_id = $1 RETURNING game_id, score", {userId}, &gone,
                                    failure))
                    return false;
                std::sort(gone.begin(), gone.end());  // one order of the standings' rows for every writer
                // Each deleted result is taken out of its game's standings: its old score is given
                // and no new one. Any failure returns false, and the user and the results stay as
                // they were.
                for (const Row& result : gone)
                    if (!CountScoreChange(database_, result[0], std::stoll(result[1]), std::nullopt, failure))
                        return false;
                return database_.Exec("DELETE FROM users WHERE user_id = $1", {userId}, nullptr, failure);
            },
            &error);
        if (!deleted) return Unavailable();
        std::lock_guard<std::mutex> lock(mutex_);
        verified_.erase(userId);
        return Result(kStatusDone, "The user " + userId + " is deleted.");
    }
    default: return Result(kStatusDamaged, "The action is not known.");
    }
}

std::vector<std::uint8_t> Service::CountryList(const std::vector<std::uint8_t>& request)
{
    ranking::CountryListRequest wanted;
    std::memcpy(&wanted, request.data(), sizeof wanted);
    if (Get(wanted.wanted) != ranking::kCountryListReply)
        return Result(kStatusDamaged, "Only the country list is kept.");
    // Zeroed whole, so names and unused entries end in zero bytes; the copy below leaves the last
    // byte of each name alone.
    auto reply = std::make_unique<ranking::CountryListReply>();
    std::memset(reply.get(), 0, sizeof *reply);
    ranking::InitHeader(&reply->header, ranking::kCountryListReply);
    // The message has room for kMaxCountries names, so a longer list is cut there and `count`
    // tells how many were filled in.
    std::size_t count = std::min<std::size_t>(countries_.size(), ranking::kMaxCountries);
    for (std::size_t i = 0; i < count; ++i)
        std::strncpy(reply->names[i], countries_[i].c_str(), ranking::kCountryNameSize - 1);
    ranking::Set(&reply->count, static_cast<std::uint32_t>(count));
    return Sealed(*reply);
}

}  // namespace server
