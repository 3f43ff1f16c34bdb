// A game's standings without counting its rows: the rank of a score (1 + the players with a higher one)
// and the number of players, read in time that does not grow with the game's players, exact, and kept in
// the database (table rank_counts) so that every server process sharing it gives the same answer.
//
// rank_counts is a 16-ary tree of score counts per game: at level L (0-7) the bucket of a score s is
// s >> 4L and holds how many of the game's players have a score in it; level 8 has one bucket, 0, the
// game's players. The players above s are, for each level L below 8, those in the buckets after s's bucket
// under the same parent (at most 15 rows each, so at most 120 rows in all, however many players): at the
// first level from the top where a higher score's bucket differs from s's, it is one of those, and it is
// counted there only. The scores are unsigned 32-bit (the posting's result value 0), so eight levels of
// four bits cover them. (A wider tree reads more rows per level; a narrower one writes more per change:
// a rising score usually changes the lowest level or two, two rows each.)
//
// Every change to a result's score is counted in the same transaction as the change itself, through
// CountScoreChange, so the tree and the results never disagree.
#pragma once

#include "server/database.h"

#include <optional>
#include <string>

namespace server {

constexpr int kBucketBits = 4;
constexpr int kScoreLevels = 8;  // levels 0-7 of buckets; level 8 is the game's count

struct Standing {
    long long rank = 0;     // 1 + the players with a higher score
    long long players = 0;  // the game's players
};

// The standing of `score` in `game`. False with `error` when the database fails.
bool FindStanding(Database& database, const std::string& game, long long score, Standing* standing,
                  std::string* error);

// Counts a player's score in `game` going from `before` to `after` (nullopt: no result, as for a new player
// or a deleted one). Runs inside the caller's transaction (InTransaction). The rows are changed in one
// order, by level and bucket, so that concurrent transactions over PostgreSQL cannot deadlock on them.
bool CountScoreChange(Database& database, const std::string& game, std::optional<long long> before,
                      std::optional<long long> after, std::string* error);

}  // namespace server
