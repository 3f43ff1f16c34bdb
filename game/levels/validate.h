// Checking a set of levels the way the game will meet it: every round as the round set-up checks it
// (start cells, snow-ball starts, a tessel to change), plus what the Construction Set guarantees and a
// hand-edited file may break (the lattice of places, birds perched on empty cells and landing on
// tessels, counts within capacity, looks in range, lines of 40 cells), and what makes a round fair
// (every tessel reachable from Nibbet's start). Used by tdrtool's "validate" and the tests of the
// default set. Reads files only; never changes the current set.
#pragma once

#include <string>
#include <vector>

#include "game/levels/round_io.h"

namespace levels {

// One problem of a set: level and round 1..8 / 1..4, or 0 / 0 for the header.
struct SetProblem {
    int level = 0;
    int round = 0;
    std::string text;
};

// The widest column and lowest row of a board drawn at its fixed place (scrolling off) that still show
// on the 640 x 480 screen; a round that uses cells beyond them needs a set marked "must scroll".
constexpr int kUnscrolledLastColumn = 16;
constexpr int kUnscrolledLastRow = 9;

// The problems of one round read from a file (`layout` as ReadRound gives it, with its `notes`).
void CheckRound(const RoundLayout& layout, const RoundReadNotes& notes, int level, int round,
                std::vector<SetProblem>* problems);
// True when the round uses a cell beyond the unscrolled screen.
bool RoundNeedsScrolling(const RoundLayout& layout);
// Every problem of the set file at `path`, header first, then the rounds in order. A missing or
// unreadable file is one problem.
std::vector<SetProblem> CheckSet(const char* path);
// "Level 3 Round 2: text", or "Options: text" for the header.
std::string FormatProblem(const SetProblem& problem);

}  // namespace levels
