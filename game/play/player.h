// Nibbet, the player character: his cell, the hop in progress, the input that starts a hop, the hop's
// motion and the landing.
//
// Lifetime: placed by the round's set-up, cleared of any hop at round start. Written by: this concern;
// the birds (his cell becomes a bird's landing cell; they call LandOnCell there); the fall's respawn
// (PlaceNibbet). Read by: every creature (his cell is what the chaser hunts; his sprite 200 is what
// they touch). During a hop his cell is already the target cell. Game thread only.
#pragma once

#include "game/frame/loop.h"

namespace play {

struct Nibbet {
    int nibbetX = 0;  // his cell
    int nibbetY = 0;
    int hopping = 0;  // a hop is in progress
    int hopDir = 0;   // 1..4, board::Direction of the hop
    int hopStep = 1;  // next step of the hop, 1..15
};

extern Nibbet TheNibbet;

// No hop in progress (his cell stays).
void ClearHop();

// Tick step 6: joystick (input mode 2), keypad (numeric 7, 9, 1, 3 in every mode), then mouse (input
// mode 1, a click below the top 29 pointer rows, by quadrant around the reference point) may start a
// hop, each only while no hop is in progress and only onto a cell board::CanHopTo allows. In mouse mode
// it also sets play::TheRound.pointerMode: the hop arrow of the pointer's quadrant, 0 on a boundary, while
// hopping or while riding.
void StartHopFromInput();

// The mouse's reference point, in pointer coordinates: (301, 161) when the board scrolls (Nibbet stays at
// the centre of the view), else just below and left of Nibbet's sprite.
void MouseReferencePoint(int* x, int* y);

// First item of each creature update: one step of the hop in progress; after the 15th, LandOnCell and,
// when that found no cell under him, the fall (LoseLifeByFall).
frame::Task<> AdvanceHop();

// The landing on his cell: a perch boards its bird, a tessel changes by the level's rules and scores,
// an empty cell sets play::TheRound.falling (silently); every landing but a fall sounds "BLUUP".
void LandOnCell();

// His cell becomes (x, y) and sprite 200 stands there with his standing picture.
void PlaceNibbet(int x, int y);

}  // namespace play
