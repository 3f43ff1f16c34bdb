/*
 * Sets up a game's starting state and derives the rules of its level from a cycle of four scenes
 * and the player's settings.
 */
#include "game/play/game.h"

#include "game/settings/settings.h"

namespace play {

Game TheGame;
GameScreens Screens;

void ResetGame()
{
    TheGame = Game{};
    TheGame.lives = settings::Settings.lives;
}

void ResetGameAt(int level, int round)
{
    ResetGame();
    TheGame.level = level;
    TheGame.round = round;
    // Must follow the level assignment, which it reads.
    ApplyLevelRules();
}

char SceneOfLevel(int level)
{
    int index = (level - 1) % 4;
    // The remainder is negative below level 1: level 0 gives -1, then 3, scene D.
    if (index < 0) index += 4;
    return static_cast<char>('A' + index);
}

SceneRules RulesOfScene(char scene)
{
    switch (scene) {
    case 'B': return {3, 1, 0};
    case 'C': return {3, 0, 1};
    case 'D': return {3, 1, 1};
    default: return {2, 0, 0};
    }
}

void ApplyLevelRules()
{
    SceneRules rules = RulesOfScene(SceneOfLevel(TheGame.level));
    TheGame.jumpTwice = rules.jumpTwice && settings::Settings.jumpOnTesselsTwice ? 1 : 0;
    TheGame.changeBack = rules.changeBack && settings::Settings.changeTesselsBack ? 1 : 0;
    // Level 5 is scene A again, but with three ball slots.
    TheGame.ballSlots = TheGame.level > 4 ? 3 : rules.ballSlots;
}

}  // namespace play
