// Points and lives: the extra life every 5000 points, the score digits, "Unlimited Lives".
#include "game/play/scoring.h"
#include "game/display/sprites.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/settings/settings.h"

#include <gtest/gtest.h>

namespace {

// Turns awards into score, spare lives and digit pictures, and checks the outcome. Each test
// writes the globals TheGame and Settings, calls into play and reads the globals or the sprite
// table back. That state outlives a test, so SetUp restores the default settings before ResetGame,
// which takes its starting lives from them, and TearDown restores them again for later tests.
class ScoringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display::ClearAllSprites();
        settings::Settings = settings::GameSettings{};
        play::ResetGame();
    }
    void TearDown() override { settings::Settings = settings::GameSettings{}; }
};

TEST_F(ScoringTest, ANewGameStartsFromTheSettings)
{
    settings::Settings.lives = 10;
    // Values a new game must not have, so the checks below prove that ResetGame overwrote them.
    play::TheGame.score = 777;
    play::TheGame.higherDifficulty = 1;
    play::ResetGame();
    EXPECT_EQ(play::TheGame.lives, 10);
    EXPECT_EQ(play::TheGame.score, 0);
    EXPECT_EQ(play::TheGame.nextExtraLife, 5000);
    EXPECT_EQ(play::TheGame.higherDifficulty, 0);
    play::ResetRound();
    EXPECT_EQ(play::TheRound.updatesPerTick, 1);
    EXPECT_EQ(play::TheRound.roundFailed, 1);
    // ResetRound derives updatesPerTick from higherDifficulty: 0 gives 1, 1 gives 2.
    play::TheGame.higherDifficulty = 1;
    play::ResetRound();
    EXPECT_EQ(play::TheRound.updatesPerTick, 2);
}

TEST_F(ScoringTest, AwardsCrossingTheMarkGrantOneLifeEach)
{
    struct Case {
        long long scoreBefore, markBefore;
        int points;
        long long scoreAfter, markAfter;
        int livesGained;
    } cases[] = {
        {4990, 5000, 25, 5015, 10000, 1},
        {4975, 5000, 25, 5000, 10000, 1},  // reaching the mark is enough
        {4950, 5000, 25, 4975, 5000, 0},
        {9000, 5000, 1250, 10250, 10000, 1},  // at most one life per award, even two marks behind
        {0, 5000, 0, 0, 5000, 0},
    };
    for (const Case& c : cases) {
        // Score, mark and lives are set afresh per row, because an award changes them.
        play::TheGame.score = c.scoreBefore;
        play::TheGame.nextExtraLife = c.markBefore;
        play::TheGame.lives = 3;
        play::AwardPoints(c.points);
        EXPECT_EQ(play::TheGame.score, c.scoreAfter) << c.scoreBefore << " + " << c.points;
        EXPECT_EQ(play::TheGame.nextExtraLife, c.markAfter) << c.scoreBefore << " + " << c.points;
        EXPECT_EQ(play::TheGame.lives, 3 + c.livesGained) << c.scoreBefore << " + " << c.points;
    }
}

TEST_F(ScoringTest, AnAwardRedrawsTheScoreAndTheLives)
{
    play::TheGame.score = 4990;
    play::TheGame.lives = 1;
    play::AwardPoints(25);
    // 4990 + 25 = 5015, drawn as six digits with leading zeros in sprites 281 to 286. Picture 77
    // is the digit 0, so a 5 is picture 82.
    const int expected[] = {0, 0, 5, 0, 1, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(display::Sprites[281 + i].ImageNo, 77 + expected[i]) << i;
    EXPECT_TRUE(display::Sprites[266].Shown) << "the new spare life is drawn";
}

TEST_F(ScoringTest, UnlimitedLivesAreSetBackToTwoAfterDrawing)
{
    settings::Settings.unlimitedLives = 1;
    play::TheGame.lives = 6;
    play::ShowLives();
    EXPECT_EQ(play::TheGame.lives, 2);
    // The digit counts spare lives: 6 - 1 = 5.
    EXPECT_EQ(display::Sprites[267].ImageNo, 77 + 5) << "drawn with the lives it had";
    play::TheGame.lives = 1;  // one lost
    play::ShowLives();
    EXPECT_EQ(play::TheGame.lives, 2);
}

}  // namespace
