#include "game/play/player.h"

namespace play {

Nibbet TheNibbet;

void ClearHop()
{
    TheNibbet.hopping = 0;
    TheNibbet.hopDir = 0;
    TheNibbet.hopStep = 1;
}

}  // namespace play
