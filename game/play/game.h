// The game in progress: what lives from the start of a game to its end (score, lives, where in the set
// it is, the higher difficulty, the rules of the current level).
//
// Lifetime: reset by ResetGame when a game starts (the front end's menu, the quick start, `tdr95 --round`);
// survives every round. Written by: the game loop and the level scenes (level, round, higherDifficulty,
// ballSlots, the rules), scoring (score, lives, nextExtraLife: AwardPoints, the losses of the round loop).
// Read by: the round loop, the creatures (ballSlots, round), the board drawing (through values passed).
// Game thread only.
#pragma once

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
// normal difficulty, three ball slots and no rules (the level's scene sets those).
void ResetGame();

}  // namespace play
