// The server's counters for `GET /metrics`, in the Prometheus text format: requests by type, replies by
// status, postings, sign-in refusals, password hashes, and a histogram of the time from a request's last
// byte to its reply's. Gauges that others own (open connections) are given when the text is made.
//
// Thread-safe: relaxed atomics, written by every thread that answers.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace server {

class Metrics {
public:
    static constexpr int kStatuses = 16;  // the statuses the server sends are below this
    // The histogram's upper bounds in seconds; one more bucket holds the rest (+Inf).
    static constexpr std::array<double, 12> kLatencyBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                              0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    void CountRequest(std::uint32_t type);
    void CountStatus(std::uint32_t status);  // a result reply's status
    void CountPosting() { postings_.fetch_add(1, std::memory_order_relaxed); }
    void CountSignInRefusal() { signInRefusals_.fetch_add(1, std::memory_order_relaxed); }
    void CountHash() { hashes_.fetch_add(1, std::memory_order_relaxed); }
    void CountHashRefusal() { hashRefusals_.fetch_add(1, std::memory_order_relaxed); }
    void ObserveAnswer(double seconds);

    long long Postings() const { return postings_.load(std::memory_order_relaxed); }
    long long Status(std::uint32_t status) const;

    struct Gauges {
        int protocolConnections = 0;
        int pageConnections = 0;
        long long refusedConnections = 0;
        int hashesRunning = 0;
        bool databaseWorks = true;
    };
    std::string Text(const Gauges& gauges) const;

private:
    std::array<std::atomic<long long>, 4> requests_{};  // post, user information, country list, other
    std::array<std::atomic<long long>, kStatuses> statuses_{};
    std::atomic<long long> postings_{0};
    std::atomic<long long> signInRefusals_{0};
    std::atomic<long long> hashes_{0};
    std::atomic<long long> hashRefusals_{0};
    std::array<std::atomic<long long>, kLatencyBounds.size() + 1> buckets_{};
    std::atomic<long long> latencyMicros_{0};
};

}  // namespace server
