#include "game/play/game.h"

#include "game/settings/settings.h"

namespace play {

Game TheGame;

void ResetGame()
{
    TheGame = Game{};
    TheGame.lives = settings::Settings.lives;
}

}  // namespace play
