#include "tools/autoplay/measure.h"

#include <cstdint>

#include "game/board/board.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "platform/system/clock.h"
#include "tools/autoplay/player.h"

namespace autoplay {

namespace {

int Since(std::uint32_t start) { return static_cast<int>(platform::Milliseconds() - start); }

}  // namespace

StandingStill MeasureStandingStill(int limitMs)
{
    StandingStill figures;
    std::uint32_t start = platform::Milliseconds();
    int lives = play::TheGame.lives;
    int lifeStart = 0;  // when he stood on his start again: at the round's start, after each loss
    while (play::RoundGoesOn() && Since(start) < limitMs) {
        int before = Since(start);
        frame::Run(play::Tick());
        if (play::TheGame.lives < lives) {
            // The tick that took the life ran the loss through (the frozen scene, the creatures leaving):
            // the life ended as the tick began, and he stands again as it ends.
            int now = Since(start);
            figures.livesLost += lives - play::TheGame.lives;
            lives = play::TheGame.lives;
            if (figures.firstLossMs < 0) figures.firstLossMs = before;
            int life = before - lifeStart;
            if (figures.shortestLifeMs < 0 || life < figures.shortestLifeMs) figures.shortestLifeMs = life;
            lifeStart = now;
        }
    }
    if (play::TheGame.lives <= 0) figures.allLostMs = Since(start);
    return figures;
}

PlayFigures MeasurePlay(int limitMs)
{
    PlayFigures figures;
    std::uint32_t start = platform::Milliseconds();
    StartPlaying();
    while (play::RoundGoesOn() && Since(start) < limitMs) frame::Run(play::Tick());
    StopPlaying();
    figures.ms = Since(start);
    figures.cleared = board::TheBoard.tesselsToChange == 0 && play::TheGame.lives > 0;
    if (!PlayedRounds().empty()) {
        const RoundLog& log = PlayedRounds().back();
        figures.hops = static_cast<int>(log.moves.size());
        figures.rides = log.rides;
        figures.livesLost = log.livesLost;
    }
    return figures;
}

}  // namespace autoplay
