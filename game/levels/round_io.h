// Reading and writing rounds of any set file by path, without touching the current set: the work behind
// LoadRound, SaveRound and the set operations, and what the authors' tool (tdrtool) uses to look at a set.
#pragma once

#include "game/levels/levelset.h"

namespace levels {

// A coordinate pair exactly as the file holds it.
struct RawCell {
    int x = 0;
    int y = 0;
};

// What a round's keys held before the limits were applied (for checking a set, not for play).
struct RoundReadNotes {
    int lineLength[kRows] = {};  // characters read of each line (at most 41)
    int tesselShape = 0;
    int background = 0;
    int backgroundColor = 0;
    int ballStarts = 0;
    int birdCount = 0;
    RawCell startNibbet;
    RawCell leftIcyStart;
    RawCell rightIcyStart;
    RawCell ballStart[kMaxBallStarts];
    RawCell birdPerch[kMaxBirds];
    RawCell birdLanding[kMaxBirds];
};

// MustScroll, By and Name of the file at `path` into `set` (the other fields untouched).
void ReadHeader(const char* path, LevelSet* set);
// The round (level, round) of the file at `path`, in LoadRound's key order. Counts are cut to the
// capacities, looks out of range read as their defaults, coordinates off the board as (0, 0). `notes`
// (may be null) receives the values as the file held them.
void ReadRound(const char* path, int level, int round, RoundLayout* layout, RoundReadNotes* notes);
// The header of `set` and the round into the file at `path`, in SaveRound's key order, as one write.
// False when the file could not be written (it is then as it was).
bool WriteRound(const char* path, const LevelSet& set, int level, int round, const RoundLayout& layout);
// A fresh empty round into the file at `path`.
void WriteBlankRoundTo(const char* path, int level, int round);
// A whole new set into the file at `path` (the content "New Set of Levels" writes). False when the file
// could not be written.
bool WriteNewSetFileTo(const char* path);

}  // namespace levels
