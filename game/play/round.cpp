#include "game/play/round.h"

#include "game/play/game.h"

namespace play {

Round TheRound;

void ResetRound()
{
    TheRound = Round{};
    TheRound.updatesPerTick = TheGame.higherDifficulty ? 2 : 1;
}

}  // namespace play
