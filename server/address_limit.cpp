// Connection slots per address.
#include "server/address_limit.h"

#include "server/log.h"

#include <chrono>

namespace server {

namespace {

// Uses the steady clock, so setting the system time cannot stretch or shorten the logging
// interval. The values mean something only as differences.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A refused address is logged again only after this long, and the memory of logged addresses is emptied
// when it grows past this many, so a flood from many addresses cannot grow it without end.
constexpr std::int64_t kLogEveryMs = 60000;
constexpr std::size_t kMaxRemembered = 4096;

}  // namespace

// A limit of zero or less is raised to 1, so at least one connection can always be opened.
AddressLimit::AddressLimit(std::string what, int total, int perAddress)
    : what_(std::move(what)), total_(std::max(1, total)), perAddress_(std::max(1, perAddress))
{
}

// Each true result must be matched by one Release with the same address; a refusal takes no slot
// and must not be released.
bool AddressLimit::Acquire(const std::string& address)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_ >= total_) {
        NoteRefusal(address, "every connection slot is taken");
        return false;
    }
    auto found = byAddress_.find(address);
    if (found != byAddress_.end() && found->second >= perAddress_) {
        NoteRefusal(address, "the address holds its share of the connection slots");
        return false;
    }
    ++open_;
    if (found != byAddress_.end())
        ++found->second;
    else
        byAddress_.emplace(address, 1);
    return true;
}

void AddressLimit::Release(const std::string& address)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byAddress_.find(address);
    // An address without open connections is ignored, which keeps open_ equal to the sum of the
    // counts in byAddress_.
    if (found == byAddress_.end()) return;
    --open_;
    // Erasing at zero keeps the map no larger than the number of open connections.
    if (--found->second == 0) byAddress_.erase(found);
}

int AddressLimit::Open() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

long long AddressLimit::Refused() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return refused_;
}

// Called with mutex_ held by Acquire; locking it again here would deadlock. Every refusal is
// counted, even when no line is logged.
void AddressLimit::NoteRefusal(const std::string& address, const char* why)
{
    ++refused_;
    std::int64_t now = NowMs();
    auto found = lastLogged_.find(address);
    if (found != lastLogged_.end() && now - found->second < kLogEveryMs) return;
    if (lastLogged_.size() >= kMaxRemembered) lastLogged_.clear();
    lastLogged_[address] = now;
    Log("refusing " + what_ + " connections from " + address + ": " + why + " (" + std::to_string(open_) +
        " open, at most " + std::to_string(perAddress_) + " per address, " + std::to_string(total_) +
        " in all); logged again at most once a minute");
}

}  // namespace server
