// autoplay [SET]: proves on the board model that every round of a level set (default.tdr in the current
// folder when none is given) can be cleared under its level's rules, and prints each round's hops.
// Exits 1 when a round cannot be cleared.
#include <cstdio>
#include <string>

#include "game/board/board.h"
#include "game/board/setup.h"
#include "game/levels/levelset.h"
#include "game/play/game.h"
#include "tools/autoplay/planner.h"

int main(int argc, char** argv)
{
    std::string path = argc > 1 ? argv[1] : "default.tdr";
    levels::SetText(levels::Set.path, levels::kPathLength, path.c_str());
    int failures = 0;
    for (int level = 1; level <= levels::kLevels; ++level) {
        play::SceneRules scene = play::RulesOfScene(play::SceneOfLevel(level));
        for (int round = 1; round <= levels::kRoundsPerLevel; ++round) {
            levels::Set.currentLevel = level;
            levels::Set.currentRound = round;
            levels::LoadRound();
            board::BuildBoard(board::LevelRules{scene.jumpTwice, scene.changeBack});
            autoplay::Model model = autoplay::ModelOfCurrentRound();
            model.x = board::TheBoard.nibbetStart.x;
            model.y = board::TheBoard.nibbetStart.y;
            autoplay::Solution s = autoplay::Solve(model);
            std::printf("level %d round %d (%s%s): ", level, round, scene.jumpTwice ? "jump twice" : "jump once",
                        scene.changeBack ? ", change back" : "");
            if (s.cleared) {
                std::printf("cleared in %zu hops, %d rides: %s\n", s.moves.size(), s.rides, s.moves.c_str());
            } else {
                std::printf("NOT cleared: %s\n", s.why.c_str());
                failures += 1;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
