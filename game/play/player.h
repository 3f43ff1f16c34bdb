// Nibbet, the player character: his cell, and the hop in progress.
//
// Lifetime: placed by the round's set-up, cleared of any hop at round start. Written by: the player's
// input and hop (this concern), the birds (his cell becomes a bird's landing cell), the fall's respawn.
// Read by: every creature (his cell is what the chaser hunts; his sprite 200 is what they touch).
// During a hop his cell is already the target cell. Game thread only.
#pragma once

namespace play {

struct Nibbet {
    int nibbetX = 0;   // his cell
    int nibbetY = 0;
    int hopping = 0;   // a hop is in progress
    int hopDir = 0;    // 1..4, board::Direction of the hop
    int hopStep = 1;   // next step of the hop, 1..15
};

extern Nibbet TheNibbet;

// No hop in progress (his cell stays).
void ClearHop();

}  // namespace play
