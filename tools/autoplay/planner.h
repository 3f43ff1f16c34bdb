// The auto-player's view of a round: the board model (cell codes, the level's landing rules, the birds
// that carry Nibbet) and the search that picks his next hop towards a cleared board.
//
// The search is a shortest-path search over cells (Dijkstra), weighted by what each landing does to the
// board: a landing that changes a tessel towards finished costs one hop, one that undoes a finished tessel
// (the change-back rule) costs more, and a perch is an edge to its bird's landing cell weighted by the
// flight's length. The target is the nearest tessel that still needs a landing (or his own cell, reached
// by a hop away and back). Re-planned after every landing, this clears any connected board under every
// combination of the rules; `Solve` plays it on the model alone and is the proof that a round can be
// cleared. Under the change-back rule `Solve` instead walks the bird-joined islands over spanning trees
// and clears the last island by repairs of one tessel at a time (out to it and back the same way), so
// that a plan made again after a dodge stays short. Pure: no game state is read or written here.
#pragma once

#include <string>
#include <vector>

#include "game/board/board.h"

namespace autoplay {

struct BirdLink {
    int bird = 0;  // 1..10
    int perchX = 0;
    int perchY = 0;
    int landingX = 0;
    int landingY = 0;
    bool singleUse = false;  // type 'R': gone after one flight
};

struct Model {
    unsigned char cells[board::kRows][board::kColumns] = {};  // board::TheBoard's codes
    board::LevelRules rules;
    std::vector<BirdLink> birds;
    int x = 0;  // Nibbet's cell
    int y = 0;
    // A cell the change-back repairs keep away from where they can (the chaser's), -1 for none.
    int avoidX = -1;
    int avoidY = -1;

    char At(int cx, int cy) const;
    // Landings the tessel on (cx, cy) still needs to be finished (0 for a finished tessel or no tessel).
    int Needed(int cx, int cy) const;
    int TotalNeeded() const;
    // A landing on (cx, cy) under the rules (what board::LandOnTessel does to the code).
    void Land(int cx, int cy);
    // A hop in `direction` (1..4) from Nibbet's cell, with its landing: a perch flies him to its landing
    // cell (a single-use bird's perch empties, another bird's stays). False when the hop is no landing
    // on a tessel or a perch (a fall, or refused).
    bool Hop(int direction);
    const BirdLink* BirdAt(int cx, int cy) const;
};

// The model of the round being played: board::TheBoard, the layout's birds, Nibbet's cell.
Model ModelOfCurrentRound();

// Why a cell is worth avoiding, for one search: a cost added to every landing on it (danger from the
// creatures, given by the player), indexed [y][x]; empty for none.
using ExtraCost = std::vector<int>;

// The first hop (1..4) of a cheapest path to the nearest tessel that needs a landing; 0 when the board is
// cleared or no such tessel can be reached. `pathLength`, when given, receives the path's hops.
int NextHop(const Model& model, const ExtraCost& extra = {}, int* pathLength = nullptr);

// The first hop towards the nearest perch (a bird ride), 0 when none can be reached; `hops` its length.
int HopTowardsPerch(const Model& model, int* hops);

// The whole round on the model: hops chosen by NextHop until the board is cleared. The moves, one
// direction digit per hop (1 down-left, 2 down-right, 3 up-right, 4 up-left); empty `moves` and false
// when the board cannot be cleared within a bound of hops (it says so in `why`).
struct Solution {
    bool cleared = false;
    std::string moves;
    int rides = 0;
    std::string why;
    // Change back: the plan only repairs the island he stands on, one tessel at a time (made again
    // from any board and cell, it still ends).
    bool repairsOnly = false;
};
// `repairs` > 0: a plan of change-back repairs stops after that many (the player's plan made again
// before every hop needs only the first).
Solution Solve(Model model, int repairs = 0);

}  // namespace autoplay
