// The tree of score counts.
#include "server/standings.h"

#include <map>
#include <utility>

namespace server {

bool FindStanding(Database& database, const std::string& game, long long score, Standing* standing,
                  std::string* error)
{
    // One statement: the level-4 count and the higher buckets' sums come from one snapshot of the tree.
    Params params = {game};
    for (int level = 0; level < kScoreLevels; ++level) {
        long long bucket = score >> (8 * level);
        params.push_back(std::to_string(bucket));
        params.push_back(std::to_string(bucket | 255));
    }
    std::vector<Row> rows;
    if (!database.Exec("SELECT COALESCE(SUM(CASE WHEN level < 4 THEN n ELSE 0 END), 0),"
                       " COALESCE(SUM(CASE WHEN level = 4 THEN n ELSE 0 END), 0) FROM rank_counts WHERE game_id = $1"
                       " AND ((level = 0 AND bucket > $2 AND bucket <= $3) OR (level = 1 AND bucket > $4 AND"
                       " bucket <= $5) OR (level = 2 AND bucket > $6 AND bucket <= $7) OR (level = 3 AND bucket > $8"
                       " AND bucket <= $9) OR (level = 4 AND bucket = 0))",
                       params, &rows, error))
        return false;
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
        int shift = 8 * level;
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
