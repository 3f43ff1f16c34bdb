// The round set-up: builds board::TheBoard, the tessel and bird sprites and Nibbet from the round in
// memory (levels::Layout), runs the board-assembly animation and checks the start cells.
//
// Called by: the round loop, once per round, after the layout is loaded and the screen prepared
// (board/status PrepareRoundScreen). The birds' own state (present, returning, wings) belongs to the
// birds (game/play/birds), which sit above the board: they reach the set-up and the animations through
// the two hooks of BirdCalls, which they set once. Game thread only.
#pragma once

#include "game/board/board.h"
#include "game/display/picture_numbers.h"
#include "game/frame/loop.h"

namespace board {

struct BirdHooks {
    void (*animate)() = nullptr;                    // one step of the birds' animation (wings, flights home)
    void (*reset)(int bird, int placed) = nullptr;  // bird 1..10 starts the round, perched (placed 1) or absent
};
extern BirdHooks BirdCalls;  // null hooks: the birds stand still

// The pictures of the board's sprites that stand still: Nibbet on a cell, the birds with folded wings.
constexpr int kNibbetStandingImage = display::kNibbetPictures.first + 2;
constexpr int kSingleUseBirdImage = display::kSingleUseBirdPictures.first + 1;
constexpr int kReturningBirdImage = display::kReturningBirdPictures.first + 1;

// Set-up, in order: the board's layers and counts; imageBase from the tessel shape (held to 1..11, and
// 89 when the shape's pictures are missing); the status corner; a tessel sprite per tessel code (at
// most 200; codes past them become empty cells); a bird on each start cell that is not a tessel, "*"
// without a bird becomes empty; Nibbet placed and hidden; the assembly; the start-cell check; Nibbet
// shown with "BLUUP" and remembered as the respawn cell.
//
// Returns false when start cells are missing: the "Warning!" message has then been shown and the game is
// to end without its closing screens. `score` is shown on the digits during the assembly.
frame::Task<bool> SetUpRound(LevelRules rules, long long score);

// Builds the board's layers, counts and sprites from the layout without animation, message or sound
// (the first five steps of SetUpRound, and Nibbet placed shown). The level author's preview uses it.
void BuildBoard(const LevelRules& rules);

// The tessels fly in from far off the screen, shrinking to their own size on their cells (50 frames),
// then the birds grow from nothing (21 frames). Outside the Construction Set the score digits are shown
// first. A quit asked for meanwhile ends it with everything in place.
frame::Task<> AssembleBoard(long long score);

// The text of the start-cell check ("" when every start cell is defined).
void StartCellProblems(char* text, int capacity);

}  // namespace board
