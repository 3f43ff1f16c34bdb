// The metrics' text.
#include "server/metrics.h"

#include "ranking/messages.h"

#include <cstdio>

namespace server {

// Counts requests, replies and answer times in relaxed atomics and writes them out as Prometheus
// text. The counting methods take no lock, and Text loads the values one by one, so a scrape under
// load may mix counts from slightly different moments. Values owned by other objects come in
// through Gauges. A request type that is not one of the three known ones is counted in the last
// slot.
void Metrics::CountRequest(std::uint32_t type)
{
    std::size_t at = type == ranking::kPostRequest          ? 0
                     : type == ranking::kUserInfo           ? 1
                     : type == ranking::kCountryListRequest ? 2
                                                            : 3;
    requests_[at].fetch_add(1, std::memory_order_relaxed);
}

void Metrics::CountStatus(std::uint32_t status)
{
    // A status of 16 or above is dropped rather than written past the array; Status answers 0 for
    // it.
    if (status < kStatuses) statuses_[status].fetch_add(1, std::memory_order_relaxed);
}

long long Metrics::Status(std::uint32_t status) const
{
    return status < kStatuses ? statuses_[status].load(std::memory_order_relaxed) : 0;
}

void Metrics::ObserveAnswer(double seconds)
{
    // Looks for the first bound not below the time: 0.003 s passes 0.0005, 0.001 and 0.0025 and
    // stops at index 3, the 0.005 bucket. 3 s passes all twelve bounds and takes index 12, the
    // +Inf slot.
    std::size_t bucket = 0;
    while (bucket < kLatencyBounds.size() && seconds > kLatencyBounds[bucket]) ++bucket;
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    // Kept as whole microseconds so that an integer add is enough: 0.25 s adds 250000, and a
    // fraction of a microsecond is cut off.
    latencyMicros_.fetch_add(static_cast<long long>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::Text(const Gauges& gauges) const
{
    std::string out;
    auto line = [&](const std::string& text) { out += text + "\n"; };
    auto load = [](const std::atomic<long long>& value) {
        return std::to_string(value.load(std::memory_order_relaxed));
    };
    line("# HELP toptally_requests_total Protocol requests answered, by type.");
    line("# TYPE toptally_requests_total counter");
    // In the order of CountRequest's slots; a change to either must be made in both.
    const char* types[] = {"post", "user_info", "country_list", "other"};
    for (std::size_t i = 0; i < requests_.size(); ++i)
        line(std::string("toptally_requests_total{type=\"") + types[i] + "\"} " + load(requests_[i]));
    line("# HELP toptally_postings_total Postings answered, whatever the status.");
    line("# TYPE toptally_postings_total counter");
    line("toptally_postings_total " + load(postings_));
    line("# HELP toptally_replies_total Result replies sent, by status.");
    line("# TYPE toptally_replies_total counter");
    // Statuses still at 0 are left out. The value is loaded twice, but it only grows, so a line
    // that is printed never shows 0.
    for (int s = 0; s < kStatuses; ++s)
        if (statuses_[s].load(std::memory_order_relaxed) != 0)
            line("toptally_replies_total{status=\"" + std::to_string(s) + "\"} " + load(statuses_[s]));
    line("# HELP toptally_sign_in_refusals_total Sign-ins refused for too many failures from the address.");
    line("# TYPE toptally_sign_in_refusals_total counter");
    line("toptally_sign_in_refusals_total " + load(signInRefusals_));
    line("# HELP toptally_password_hashes_total Password hashes made or verified.");
    line("# TYPE toptally_password_hashes_total counter");
    line("toptally_password_hashes_total " + load(hashes_));
    line("# HELP toptally_password_hash_refusals_total Requests answered 13 because the hashing queue was full.");
    line("# TYPE toptally_password_hash_refusals_total counter");
    line("toptally_password_hash_refusals_total " + load(hashRefusals_));
    line("# HELP toptally_password_hashes_running Password hashes running now.");
    line("# TYPE toptally_password_hashes_running gauge");
    line("toptally_password_hashes_running " + std::to_string(gauges.hashesRunning));
    line("# HELP toptally_open_connections Connections open now.");
    line("# TYPE toptally_open_connections gauge");
    line("toptally_open_connections{listener=\"protocol\"} " + std::to_string(gauges.protocolConnections));
    line("toptally_open_connections{listener=\"pages\"} " + std::to_string(gauges.pageConnections));
    line("# HELP toptally_refused_connections_total Connections closed at once for the connection caps.");
    line("# TYPE toptally_refused_connections_total counter");
    line("toptally_refused_connections_total " + std::to_string(gauges.refusedConnections));
    line("# HELP toptally_database_up Whether the last database statement worked (1) or failed (0).");
    line("# TYPE toptally_database_up gauge");
    line(std::string("toptally_database_up ") + (gauges.databaseWorks ? "1" : "0"));
    line("# HELP toptally_answer_seconds Time from a request's arrival to its reply's sending.");
    line("# TYPE toptally_answer_seconds histogram");
    // A stored bucket holds just its own range, while the format wants the count at or below each
    // bound: buckets of 2, 1 and 0 are written as 2, 3 and 3.
    long long cumulative = 0;
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
        cumulative += buckets_[b].load(std::memory_order_relaxed);
        // %g drops needless zeros, so the bound 1.0 is labelled "1" and 0.0005 stays "0.0005".
        char bound[32];
        if (b < kLatencyBounds.size())
            std::snprintf(bound, sizeof bound, "%g", kLatencyBounds[b]);
        else
            std::snprintf(bound, sizeof bound, "+Inf");
        line(std::string("toptally_answer_seconds_bucket{le=\"") + bound + "\"} " + std::to_string(cumulative));
    }
    char sum[48];
    std::snprintf(sum, sizeof sum, "%.6f", static_cast<double>(latencyMicros_.load(std::memory_order_relaxed)) / 1e6);
    line(std::string("toptally_answer_seconds_sum ") + sum);
    // Taken from the buckets' running total rather than a counter of its own, so it equals the
    // +Inf bucket even when answers are being counted meanwhile.
    line("toptally_answer_seconds_count " + std::to_string(cumulative));
    return out;
}

}  // namespace server
