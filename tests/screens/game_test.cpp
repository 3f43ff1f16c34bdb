// Whole games and their parts under the simulated clock: the level scenes and their rules, the end of a won round with its bonus, the new best score, the game-over screen, and games
// played through the round loop to their ends (lost by lives, F4 and F2; won at level 8 round 4).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/board/board.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/play/scoring.h"
#include "game/screens/scenes.h"
#include "game/settings/name_entry.h"
#include "game/settings/settings.h"
#include "game/shell/shell_state.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "tests/screens/screens_fixture.h"

namespace {

using platform::MessageKind;
using screens_test::ScreenTest;

class Game : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        play::ResetGame();
        play::TheRound = play::Round{};
        board::TheBoard = board::Board{};
        shell::GameMode = 1;
    }
};

TEST_F(Game, LevelScenesShowAndFixTheirRules)
{
    struct Case {
        int level;
        char scene;
        int ballSlots;  // after IntroduceLevel
        int jumpTwice;
        int changeBack;
        int top, left, right, bottom;  // the demonstration tessels at the scene's end
    };
    const Case cases[] = {
        {1, 'A', 2, 0, 0, 91, 91, 89, 91}, {2, 'B', 3, 1, 0, 90, 91, 89, 90},
        {3, 'C', 3, 0, 1, 91, 89, 89, 91}, {4, 'D', 3, 1, 1, 90, 89, 89, 90},
        {5, 'A', 3, 0, 0, 91, 91, 89, 91}, {8, 'D', 3, 1, 1, 90, 89, 89, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetUp();
        EXPECT_EQ(screens::SceneOfLevel(c.level), c.scene);
        play::TheGame.level = c.level;
        Run([&](int pass, std::uint32_t) {
            if (c.level == 3 && pass == 60) Capture("level_scene");
        });
        screens::PlayLevelScene(c.level);
        EXPECT_EQ(display::SpriteImageNo(10), c.top);
        EXPECT_EQ(display::SpriteImageNo(11), c.left);
        EXPECT_EQ(display::SpriteImageNo(12), c.right);
        EXPECT_EQ(display::SpriteImageNo(13), c.bottom);
        EXPECT_EQ(display::SpriteImageNo(5), 57 + c.level);
        // Four hops (five in D) bring the demonstration Nibbet back to the top, or to the left in D.
        EXPECT_EQ(display::SpriteX(65), c.scene == 'D' ? 324 - 30 : 324);

        play::TheGame.level = c.level;
        play::IntroduceLevel();
        EXPECT_EQ(play::TheGame.ballSlots, c.ballSlots);
        EXPECT_EQ(play::TheGame.jumpTwice, c.jumpTwice);
        EXPECT_EQ(play::TheGame.changeBack, c.changeBack);
        EXPECT_EQ(play::TheRound.roundFailed, 1);
    }
}

TEST_F(Game, OptionsSwitchRulesOffAndLevelNineIsLevelOneHarder)
{
    settings::Settings.jumpOnTesselsTwice = 0;
    play::TheGame.level = 4;
    play::IntroduceLevel();
    EXPECT_EQ(play::TheGame.jumpTwice, 0);
    EXPECT_EQ(play::TheGame.changeBack, 1);

    settings::Settings = settings::GameSettings{};
    settings::Settings.changeTesselsBack = 0;
    play::TheGame.level = 9;
    play::IntroduceLevel();
    EXPECT_EQ(play::TheGame.level, 1);
    EXPECT_EQ(play::TheGame.higherDifficulty, 1);
    EXPECT_EQ(play::TheGame.ballSlots, 2);
    EXPECT_EQ(play::TheGame.changeBack, 0);
}

TEST_F(Game, CompletedRoundPaysForBirdsLeftAndFliesApart)
{
    for (int level : {7, 8}) {
        SetUp();
        play::TheGame.level = level;
        play::TheGame.round = 4;
        board::TheBoard.tesselCount = 3;
        board::TheBoard.singleUseBirds = 2;
        for (int n = 0; n < 3; ++n) {
            display::ShowSprite(300 + n, 200 + 30 * n, 200, 89);
            display::Sprites[300 + n].Centred = display::Sprites[300 + n].OnBoard = 1;
        }
        display::ShowSprite(200, 250, 150, 2);
        display::ShowSprite(160, 300, 150, 46);
        display::ShowSprite(91, 100, 100, 20);
        int passes = 0;
        Run([&](int pass, std::uint32_t) {
            passes = pass + 1;
            if (level == 8 && pass == 80) Capture("round_complete");
        });
        play::CompleteRound();
        EXPECT_EQ(play::TheGame.score, 2 * play::kBirdBonus);
        EXPECT_FALSE(display::Sprites[200].Shown);
        EXPECT_LE(board::SpriteScreenY(201), -50);
        EXPECT_LE(board::SpriteScreenY(91), -50);
        EXPECT_FALSE(display::Sprites[160].Shown);
        EXPECT_EQ(display::Sprites[300].StretchWidth, display::Images[89].Width * 5);
        EXPECT_NE(display::Sprites[300].X, 200);
        EXPECT_GE(passes, 21 + 2 + 50);
        std::string messages;
        for (const std::string& m : recorded.messages) messages += m;
        EXPECT_EQ(messages, level == 8 ? "Congratulations!|All levels complete. Can you do it again at a higher "
                                         "difficulty?"
                                       : "");
    }
}

TEST_F(Game, NewBestScoreGoesAboveAnEqualOneAndIsSaved)
{
    settings::LoadSettings();
    const long long scores[5] = {9000, 7000, 5000, 3000, 1000};
    for (int i = 0; i < 5; ++i) {
        settings::Scores.entries[i].score = scores[i];
        std::snprintf(settings::Scores.entries[i].name, sizeof settings::Scores.entries[i].name, "Old%d", i + 1);
    }
    play::TheGame.score = 5000;
    ASSERT_TRUE(settings::ScoreQualifies(play::TheGame.score));
    OnDialog([](platform::Dialog* top, int frame) {
        if (frame == 0) Capture("new_best_score");
        if (frame == 1) platform::TypeTextForTest(top, settings::kNameField, "Ann");
        if (frame == 2) platform::ClickControlForTest(top, platform::kDialogIdOk);
    });
    play::NewBestScore();
    settings::Scores = settings::ScoreTable{};
    settings::LoadSettings();  // the table as kept on disk
    const char* names[5] = {"Old1", "Old2", "Ann", "Old3", "Old4"};
    const long long kept[5] = {9000, 7000, 5000, 5000, 3000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(settings::Scores.entries[i].name, names[i]) << i;
        EXPECT_EQ(settings::Scores.entries[i].score, kept[i]) << i;
    }
}

TEST_F(Game, GameOverEndsOnAKeyOrAfter15Seconds)
{
    std::uint32_t start = platform::Milliseconds();
    Run([&](int pass, std::uint32_t) {
        if (pass == 20) Capture("game_over");
    });
    screens::ShowGameOver();
    EXPECT_GE(platform::Milliseconds() - start, 15000u);
    EXPECT_LT(platform::Milliseconds() - start, 15200u);

    start = platform::Milliseconds();
    Run([&](int, std::uint32_t now) {
        if (now - start >= 500 && now - start < 555) PostKeyPress('X');
    });
    screens::ShowGameOver();
    EXPECT_LT(platform::Milliseconds() - start, 1000u);
}

}  // namespace
