// One reset of the game's shared state for fixtures: the run state, the clock's next pass, the settings,
// the sprite table and the view, the board, its status corner, the game, the round, Nibbet, the birds and
// the creatures, each back to the value a fresh process starts with. What a suite loads once (the
// catalogue, the libraries, the display) and the hooks it sets stay as they are. The random generator is
// left alone: the screen suites draw from it while the suite is set up, and their pictures follow from
// where that leaves it; the round and creature fixtures restart it themselves. A fixture that wants more
// (a round's creature countdowns, sound off) sets that after the reset. Header only: the suites that
// include it link the game; the support library does not.
#pragma once

#include "game/board/board.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/play/birds.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/settings/settings.h"

namespace testing_support {

inline void ResetGameState()
{
    frame::ResetRunState();
    frame::NextPassTime = 0;
    settings::Settings = settings::GameSettings{};
    display::ClearAllSprites();
    display::ViewX = display::ViewY = display::ViewSprite = 0;
    display::BallFrame = 0;
    board::TheBoard = board::Board{};
    board::Status = board::StatusAnimation{};
    play::TheGame = play::Game{};
    play::TheRound = play::Round{};
    play::TheNibbet = play::Nibbet{};
    play::Birds = play::BirdState{};
    play::Creatures = play::CreatureState{};
}

}  // namespace testing_support
