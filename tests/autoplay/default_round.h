// A round of the default set started as a game started there would: the level's rules and snow ball
// slots, the settings' lives, the creatures of the game options.
#pragma once

#include <string>

#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "tests/support/test_support.h"

namespace default_round {

inline std::string SetPath() { return (testing_support::GameDir() / "default.tdr").string(); }

inline void UseDefaultSet() { levels::SetText(levels::Set.path, levels::kPathLength, SetPath().c_str()); }

inline bool Start(int level, int round)
{
    UseDefaultSet();
    frame::GameMode = 1;
    frame::GameInProgress = 1;
    play::ResetGameAt(level, round);
    return frame::Run(play::StartRound());
}

}  // namespace default_round
