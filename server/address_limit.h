// Open connections counted per client address, so that one address (a flood, or a client that opens
// connections and never sends) cannot take every slot: at most `total` are open at once, at most
// `perAddress` of them from one address, and the remainder is always there for the others. The first
// refusal of an address is logged, then at most one line a minute for it.
//
// Thread-safe: the listener's threads acquire and release from any of them.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace server {

class AddressLimit {
public:
    // `what` names the connections in the log ("protocol", "pages").
    AddressLimit(std::string what, int total, int perAddress);
    // True, counted, when `address` may open one more; false when it is refused.
    bool Acquire(const std::string& address);
    void Release(const std::string& address);
    int Open() const;
    long long Refused() const;

private:
    void NoteRefusal(const std::string& address, const char* why);

    std::string what_;
    int total_;
    int perAddress_;
    mutable std::mutex mutex_;  // everything below
    int open_ = 0;
    long long refused_ = 0;
    std::map<std::string, int> byAddress_;              // only addresses with connections open
    std::map<std::string, std::int64_t> lastLogged_;    // address -> when its refusal was last logged (ms)
};

}  // namespace server
