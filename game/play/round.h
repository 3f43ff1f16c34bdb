// One round: the flags of the tick and, with PlayRound, the loop that plays the round from its set-up to
// the board cleared, the lives gone or the player leaving.
//
// Lifetime: reset by ResetRound at the start of every round (PlayRound step 1); read after the round by
// the game loop (roundFailed, setUpFailed). Written by: the round loop; the player (falling, through his
// landing); the creatures (hit); the birds (riding, and hit cleared while riding); the player's input
// (pointerMode). Game thread only.
#pragma once

#include "game/frame/loop.h"

namespace play {

struct Round {
    int roundFailed = 1;     // 1 from the start; 0 once the board is cleared (the game goes on only then)
    int setUpFailed = 0;     // the set-up found missing start cells: the game ends without its screens
    int updatesPerTick = 1;  // creature updates per tick: 2 at the higher difficulty
    int pointerMode = 0;     // 0..4, handed to PumpFrame every tick (the hop arrows of the mouse pointer)
    int hit = 0;             // a creature touched Nibbet in this tick
    int falling = 0;         // Nibbet landed on an empty cell
    int riding = 0;          // a bird carries Nibbet
    int heldKey = 0;         // the last key pressed since the round began that the player has not taken: a
                             // key pressed during a hop (or while the board assembles) waits for his next
                             // move; the frame pump notes every pass's key here (play/player.cpp)
};

extern Round TheRound;

// Round start: every flag as above; updatesPerTick from the game's difficulty.
void ResetRound();

// Plays the round TheGame.level, TheGame.round of the current set: loads it, prepares the screen, sets up
// the board (a set-up error sets setUpFailed and plays no tick), then ticks until the board is cleared,
// the lives are gone, the game is left (GameMode off) or the program quits. A cleared board with lives
// left clears roundFailed and runs the round-complete sequence. Called by the game loop.
frame::Task<> PlayRound();

// PlayRound in three parts, for tests and benchmarks that drive a round tick by tick: StartRound loads,
// prepares and sets up the round (false when no tick is to run: a set-up error); Tick is one tick in its
// fixed order (round.cpp); RoundGoesOn the loop's test after each tick; EndRound the round's end.
frame::Task<bool> StartRound();
frame::Task<> Tick();
bool RoundGoesOn();
frame::Task<> EndRound();

// The round is ticking: PlayRound is between its set-up and its end.
bool RoundIsTicking();

// A creature touched Nibbet: the exclamation, "DIE2", half a second frozen, a life taken, the creatures
// cleared; Nibbet stays where he was and a hop in progress goes on.
frame::Task<> LoseLifeByHit();
// Nibbet landed on an empty cell: "UHOH", a life taken, he falls behind the board and off the screen,
// "CRASH", a second's wait, the creatures cleared, and he is back on the respawn cell. Clears hit: a
// touch in the same tick costs no second life.
frame::Task<> LoseLifeByFall();

// The pause screen: the music stops, the "paused" picture pulses until a key is released, the mouse is
// clicked, joystick button 1 is pressed or the program quits; then the song starts again. The round's
// clock stands still meanwhile. Acts only while a round is ticking; the frame loop runs it on top of the
// round (frame::PauseScreen).
frame::Task<> PauseGame();

}  // namespace play
