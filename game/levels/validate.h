// Checking a set of levels the way the game will meet it: every round as the round set-up checks it
// (start cells, snow-ball starts, a tessel to change), plus what the Construction Set guarantees and a
// hand-edited file may break (the lattice of places, birds perched on empty cells and landing on
// tessels, counts within capacity, looks in range, lines of 40 cells), and what makes a round fair
// (every tessel reachable from Nibbet's start); as warnings, what of a board lies under the status
// corners when the round starts. Used by tdrtool's "validate" and the tests of the default set. Reads
// files only; never changes the current set.
#pragma once

#include <string>
#include <vector>

#include "game/levels/round_io.h"

namespace levels {

// One problem of a set: level and round 1..8 / 1..4, or 0 / 0 for the header. A warning is a flaw of
// looks a set may keep on purpose (a tessel under the status corners); the others break a rule.
struct SetProblem {
    int level = 0;
    int round = 0;
    std::string text;
    bool warning = false;
};

// A rectangle of the screen, right and bottom excluded.
struct ScreenBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The status corners of a round's screen, as the round loop draws them over the board: the TARGET label
// with its sliding arrows and target picture (top left), the word SCORE and the six rippling score
// digits (bottom left) and up to four spare lives or a count (bottom right). Each box holds its
// sprites' pictures wherever their animation takes them.
struct StatusCorner {
    const char* name;
    ScreenBox box;
};
constexpr StatusCorner kStatusCorners[] = {
    {"the TARGET label", {38, 15, 172, 82}},
    {"SCORE", {50, 437, 150, 463}},
    {"the score digits", {216, 422, 394, 468}},
    {"the lives", {533, 414, 640, 466}},
};
// The boxes of what a round puts on the board, around the points of the board geometry: a tessel's
// picture (its centre) and a perched bird's picture (the perch point).
constexpr int kTesselHalfWidth = 30, kTesselHalfHeight = 27;
constexpr int kBirdHalfWidth = 31, kBirdHalfHeight = 28;

// What of a round lies under a status corner in the view a player starts with (the same view he is
// put back into after a fall): with scrolling on, the board around Nibbet's start; with it off, the
// board at its fixed place.
struct CornerClash {
    Cell cell;
    bool perch = false;  // a bird's perch, else a tessel
    const char* corner = nullptr;
};
std::vector<CornerClash> StatusCornerClashes(const RoundLayout& layout, bool scrolling);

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
// "Level 3 Round 2: text", or "Options: text" for the header; a warning's text follows "warning: ".
std::string FormatProblem(const SetProblem& problem);

}  // namespace levels
