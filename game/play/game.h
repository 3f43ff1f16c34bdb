// The game in progress: what lives from the start of a game to its end (score, lives, where in the set
// it is, the higher difficulty, the rules of the current level).
//
// Lifetime: reset by ResetGame when a game starts (the front end's menu, the quick start, `tdr95 --round`);
// survives every round. Written by: the game loop (level, round, higherDifficulty, ballSlots and the
// rules through ApplyLevelRules), scoring (score, lives, nextExtraLife: AwardPoints, the losses of the
// round loop). Read by: the round loop, the creatures (ballSlots, round), the board drawing (through values passed).
// Game thread only.
#pragma once

#include "game/frame/loop.h"

namespace play {

constexpr int kExtraLifeStep = 5000;

struct Game {
    long long score = 0;                       // points of the running game
    int lives = 4;                             // lives left; 0 or less: the game is lost
    long long nextExtraLife = kExtraLifeStep;  // score at which the next life is granted
    int level = 1;                             // 1..8
    int round = 1;                             // 1..4
    int higherDifficulty = 0;                  // the 8 levels were completed: two creature updates per tick
    int ballSlots = 3;                         // snow ball slots of the current level, 2 or 3
    int jumpTwice = 0;                         // the level's tessel rules (see board::LevelRules)
    int changeBack = 0;
};

extern Game TheGame;

// A new game: score 0, lives from the "lives" setting, the extra life at 5000, level and round 1, the
// normal difficulty, three ball slots and no rules (ApplyLevelRules sets those).
void ResetGame();
// ResetGame, then the game stands at `level` and `round` with that level's rules (ApplyLevelRules): a game
// started straight into a round (`tdr95 --round`, the level tools, the auto-player's measurements).
void ResetGameAt(int level, int round);

// The scene of a level 1..8, which teaches its rules: 'A' (levels 1, 5), 'B' (2, 6), 'C' (3, 7), 'D' (4, 8).
char SceneOfLevel(int level);

// The scene's rules, before the options switch any off.
struct SceneRules {
    int ballSlots;
    int jumpTwice;
    int changeBack;
};
SceneRules RulesOfScene(char scene);

// The rules of TheGame's level as its scene teaches them; the options "Jump On Tessels Twice" and "Change
// Tessels Back" can only switch a rule off, and levels past 4 have three ball slots.
void ApplyLevelRules();

// The screens of a game that are the front end's (game/screens, which ranks above the game): the level's
// scene before its first round, the game-over screen at its end. screens::InstallGameScreens fills them
// at start-up; a hook left null shows nothing.
struct GameScreens {
    frame::Task<> (*levelScene)(int level) = nullptr;
    frame::Task<> (*gameOver)() = nullptr;
};
extern GameScreens Screens;

}  // namespace play
