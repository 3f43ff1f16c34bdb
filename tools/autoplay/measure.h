// The figures of a round that tell how hard it is, measured in the round loop itself (every creature,
// the simulated clock): how long Nibbet survives standing still on his start tessel, and what the
// auto-player (player.h) needs to clear it. Times are game time, read from the game's clock, so the
// frozen half second of a hit, a fall and the creatures' leaving count as a player sees them.
//
// Both start from a round already set up (play::StartRound) and leave it unfinished for the caller's
// EndRound. Game thread only.
#pragma once

#include <string>

namespace autoplay {

struct StandingStill {
    int firstLossMs = -1;     // game time to the first loss (the tick that took the life); -1: none
    int allLostMs = -1;       // to the end of the last loss (the round ends); -1: not within the limit
    int shortestLifeMs = -1;  // the shortest time standing, from the start or the end of a loss to the next
    int livesLost = 0;        // within the limit
};

struct PlayFigures {
    bool cleared = false;
    int ms = 0;  // game time to the cleared board, or to the end of the round or the limit
    int hops = 0;
    int rides = 0;
    int livesLost = 0;
};

// No key is pressed until the lives are gone or `limitMs` of game time have passed.
StandingStill MeasureStandingStill(int limitMs);
// The auto-player at the keys until the board is cleared, the lives are gone or `limitMs` have passed.
PlayFigures MeasurePlay(int limitMs);

}  // namespace autoplay
