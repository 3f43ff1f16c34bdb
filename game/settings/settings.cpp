#include "game/settings/settings.h"

namespace settings {

GameSettings Settings;
ScoreTable Scores;

}  // namespace settings
