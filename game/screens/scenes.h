// The screens inside a game: the level's scene, a short demonstration on a board of four tessels that
// shows the level's rules, and the game-over screen. Game thread only.
#pragma once

#include "game/frame/loop.h"

namespace screens {

// The level sign (diamond, green ball and the level's number) over the four demonstration tessels; the
// demonstration Nibbet (sprite 65) hops four times (scene D five), each landing changing its tessel as
// the level's rules (play::RulesOfScene) do.
frame::Task<> PlayLevelScene(int level);

// Which picture each hop of a scene leaves on the tessel it lands on (89 unchanged, 90 half, 91
// finished; 0 no change), hops 1..5.
int SceneLandingPicture(char scene, int hop);

// "GAME OVER" pulsing in the middle of the screen, until a click, the joystick button, a released key,
// a quit, the game mode left, or 15 s.
frame::Task<> ShowGameOver();

// Gives the game its screens (play::Screens: the level scene, the game-over screen); start-up calls it
// once.
void InstallGameScreens();

}  // namespace screens
