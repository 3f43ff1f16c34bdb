// One round: the flags of the tick and, with PlayRound, the loop that plays the round from its set-up to
// the board cleared, the lives gone or the player leaving.
//
// Lifetime: reset by ResetRound at the start of every round (PlayRound step 1); read after the round by
// the game loop (roundFailed, setUpFailed). Written by: the round loop; the player (falling, through his
// landing); the creatures (hit); the birds (riding, and hit cleared while riding); the player's input
// (pointerMode). Game thread only.
#pragma once

namespace play {

struct Round {
    int roundFailed = 1;     // 1 from the start; 0 once the board is cleared (the game goes on only then)
    int setUpFailed = 0;     // the set-up found missing start cells: the game ends without its screens
    int updatesPerTick = 1;  // creature updates per tick: 2 at the higher difficulty
    int pointerMode = 0;     // 0..4, handed to PumpFrame every tick (the hop arrows of the mouse pointer)
    int hit = 0;             // a creature touched Nibbet in this tick
    int falling = 0;         // Nibbet landed on an empty cell
    int riding = 0;          // a bird carries Nibbet
};

extern Round TheRound;

// Round start: every flag as above; updatesPerTick from the game's difficulty.
void ResetRound();

}  // namespace play
