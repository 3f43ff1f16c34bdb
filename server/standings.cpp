// The tree of score counts.
#include "server/standings.h"

#include <map>
#include <utility>

namespace server {

namespace {

// One statement, so the count and the sums come from one snapshot of the tree: one range of the primary
// key per level (a scalar subquery each: an OR of the ranges would scan the game's whole tree), then the
// root's count. Parameters: the game, then each level's first and last bucket.
std::string StandingStatement()
{
    std::string sql = "SELECT ";
    for (int level = 0; level < kScoreLevels; ++level) {
        if (level > 0) sql += " + ";
        sql += "(SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE game_id = $1 AND level = " + std::to_string(level) +
               " AND bucket > $" + std::to_string(2 + 2 * level) + " AND bucket <= $" + std::to_string(3 + 2 * level) +
               ")";
    }
    sql += ", (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE game_id = $1 AND level = " +
           std::to_string(kScoreLevels) + " AND bucket = 0)";
    return sql;
}

}  // namespace

bool FindStanding(Database& database, const std::string& game, long long score, Standing* standing,
                  std::string* error)
{
    static const std::string sql = StandingStatement();
    Params params = {game};
    for (int level = 0; level < kScoreLevels; ++level) {
        long long bucket = score >> (kBucketBits * level);
        params.push_back(std::to_string(bucket));
        params.push_back(std::to_string(bucket | ((1 << kBucketBits) - 1)));
    }
    std::vector<Row> rows;
    if (!database.Exec(sql, params, &rows, error)) return false;
    if (rows.empty()) {
        if (error) *error = "no standing row";
        return false;
    }
    standing->rank = std::stoll(rows[0][0]) + 1;
    standing->players = std::stoll(rows[0][1]);
    return true;
}

bool CountScoreChange(Database& database, const std::string& game, std::optional<long long> before,
                      std::optional<long long> after, std::string* error)
{
    // (level, bucket) -> change; a level whose bucket stays the same changes nothing.
    std::map<std::pair<int, long long>, long long> changes;
    for (int level = 0; level <= kScoreLevels; ++level) {
        int shift = kBucketBits * level;
        if (before) changes[{level, *before >> shift}] -= 1;
        if (after) changes[{level, *after >> shift}] += 1;
    }
    for (const auto& [key, change] : changes) {
        if (change == 0) continue;
        if (!database.Exec("INSERT INTO rank_counts (game_id, level, bucket, n) VALUES ($1, $2, $3, $4)"
                           " ON CONFLICT (game_id, level, bucket) DO UPDATE SET n = rank_counts.n + excluded.n",
                           {game, std::to_string(key.first), std::to_string(key.second), std::to_string(change)},
                           nullptr, error))
            return false;
    }
    return true;
}

}  // namespace server
