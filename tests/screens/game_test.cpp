// Whole games and their parts under the simulated clock: the level scenes and their rules, the end of a won round with its bonus, the new best score, the game-over screen, and games
// played through the round loop to their ends (lost by lives, F4 and F2; won at level 8 round 4).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/board/board.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/birds.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/play/scoring.h"
#include "game/replay/replay.h"
#include "game/screens/front_end.h"
#include "game/screens/scenes.h"
#include "game/settings/settings.h"
#include "game/shell/startup.h"
#include "game/ui/name_entry.h"
#include "platform/dialogs/dialog.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/test_support.h"

namespace {

using platform::MessageKind;
using screens_test::ScreenTest;

class Game : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        play::ResetGame();
        frame::GameMode = 1;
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
        {1, 'A', 2, 0, 0, 91, 91, 89, 91}, {2, 'B', 3, 1, 0, 90, 91, 89, 90}, {3, 'C', 3, 0, 1, 91, 89, 89, 91},
        {4, 'D', 3, 1, 1, 90, 89, 89, 90}, {5, 'A', 3, 0, 0, 91, 91, 89, 91}, {8, 'D', 3, 1, 1, 90, 89, 89, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetUp();
        EXPECT_EQ(play::SceneOfLevel(c.level), c.scene);
        play::TheGame.level = c.level;
        Run([&](int pass, std::uint32_t) {
            if (c.level == 3 && pass == 60) Capture("level_scene");
        });
        frame::Run(screens::PlayLevelScene(c.level));
        EXPECT_EQ(display::SpriteImageNo(10), c.top);
        EXPECT_EQ(display::SpriteImageNo(11), c.left);
        EXPECT_EQ(display::SpriteImageNo(12), c.right);
        EXPECT_EQ(display::SpriteImageNo(13), c.bottom);
        EXPECT_EQ(display::SpriteImageNo(5), 57 + c.level);
        // Four hops (five in D) bring the demonstration Nibbet back to the top, or to the left in D.
        EXPECT_EQ(display::SpriteX(65), c.scene == 'D' ? 324 - 30 : 324);

        play::TheGame.level = c.level;
        frame::Run(play::IntroduceLevel());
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
    frame::Run(play::IntroduceLevel());
    EXPECT_EQ(play::TheGame.jumpTwice, 0);
    EXPECT_EQ(play::TheGame.changeBack, 1);

    settings::Settings = settings::GameSettings{};
    settings::Settings.changeTesselsBack = 0;
    play::TheGame.level = 9;
    frame::Run(play::IntroduceLevel());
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
        play::ResetBirds();
        play::Birds.bird[1].present = 1;
        display::ShowSprite(160, 300, 150, 46);
        int smallestBird = 1 << 30;
        display::ShowSprite(91, 100, 100, 20);
        int passes = 0;
        Run([&](int pass, std::uint32_t) {
            passes = pass + 1;
            if (display::Sprites[160].Stretched)
                smallestBird = std::min(smallestBird, display::Sprites[160].StretchWidth);
            if (level == 8 && pass == 80) Capture("round_complete");
        });
        frame::Run(play::CompleteRound());
        EXPECT_EQ(play::TheGame.score, 2 * play::kBirdBonus);
        EXPECT_FALSE(display::Sprites[200].Shown);
        EXPECT_LE(board::SpriteScreenY(201), -50);
        EXPECT_LE(board::SpriteScreenY(91), -50);
        EXPECT_EQ(smallestBird, 0);  // the bird shrank away before it was hidden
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
        if (frame == 1) platform::TypeTextForTest(top, ui::kNameField, "Ann");
        if (frame == 2) Capture("new_best_score");
        if (frame == 3) platform::ClickControlForTest(top, platform::kDialogIdOk);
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
    frame::Run(screens::ShowGameOver());
    EXPECT_GE(platform::Milliseconds() - start, 15000u);
    EXPECT_LT(platform::Milliseconds() - start, 15200u);

    start = platform::Milliseconds();
    Run([&](int, std::uint32_t now) {
        if (now - start >= 500 && now - start < 555) PostKeyPress('X');
    });
    frame::Run(screens::ShowGameOver());
    EXPECT_LT(platform::Milliseconds() - start, 1000u);
}

// --- Whole games through the round loop, on a copy of the default set. ----------------------------------

class WholeGame : public Game {
protected:
    void SetUp() override
    {
        Game::SetUp();
        std::filesystem::path dir = testing_support::MakeTempDir("game");
        std::filesystem::copy_file(testing_support::GameDir() / "default.tdr", dir / "default.tdr");
        levels::SetText(levels::Set.path, levels::kPathLength, (dir / "default.tdr").c_str());
        levels::Set.currentLevel = levels::Set.currentRound = 1;
        levels::LoadRound();
        settings::Settings.soundAllowed = 0;
        settings::Settings.midiAllowed = 0;
        // A table no score of these games beats, unless a test lowers it.
        for (settings::ScoreEntry& entry : settings::Scores.entries) entry.score = 1000000;
        roundsPlayed = 0;
        ticks = 0;
        gameOverShown = false;
    }

    // The script of a game: `onTick` runs at every tick of a round with the round's tick count.
    void Play(int startLevel, std::function<void(int round, int tick)> onTick)
    {
        Run([this, onTick](int, std::uint32_t) {
            if (display::Sprites[202].Shown && display::Sprites[202].ImageNo == 74) gameOverShown = true;
            if (!play::RoundIsTicking()) {
                ticks = 0;
                return;
            }
            if (ticks == 0) ++roundsPlayed;
            onTick(roundsPlayed, ticks++);
        });
        frame::GameInProgress = 1;  // as the front end has it while a game runs
        play::ResetGame();
        play::TheGame.level = startLevel;
        frame::Run(play::PlayGame());
        frame::GameInProgress = 0;
        Run(nullptr);
    }

    int roundsPlayed = 0;
    int ticks = 0;
    bool gameOverShown = false;
};

TEST_F(WholeGame, LevelEightRoundFourCongratulatesAndGoesOnHarder)
{
    int updatesInNinthRound = 0;
    int ballSlotsInNinthRound = 0;
    Play(8, [&](int round, int tick) {
        if (round <= 4 && tick == 3) frame::Input.finishRound = 1;
        if (round == 5 && tick == 3) {
            updatesInNinthRound = play::TheRound.updatesPerTick;
            ballSlotsInNinthRound = play::TheGame.ballSlots;
            if (tick == 3) Capture("higher_difficulty_round");
            frame::Input.reset = 1;  // F4
        }
    });
    EXPECT_EQ(roundsPlayed, 5);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0],
              "Congratulations!|All levels complete. Can you do it again at a higher difficulty?");
    EXPECT_EQ(play::TheGame.level, 1);
    EXPECT_EQ(play::TheGame.higherDifficulty, 1);
    EXPECT_EQ(updatesInNinthRound, 2);
    EXPECT_EQ(ballSlotsInNinthRound, 2);
    EXPECT_TRUE(gameOverShown);
}

// Round 1 of the first level of each scene (A to D, levels 1 to 4), in play after its level's scene:
// the board, the status corner and the creatures that are out by then, each compared with its golden.
TEST_F(WholeGame, RoundOneOfEachSceneInPlay)
{
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        SetUp();
        const std::string name = std::string("level_round_") + play::SceneOfLevel(level);
        int captured = 0;
        Play(level, [&](int round, int tick) {
            if (round == 1 && tick == 150) {
                Capture(name);
                captured = play::TheGame.level;
                frame::Input.reset = 1;  // F4
            }
        });
        EXPECT_EQ(captured, level);
        EXPECT_EQ(roundsPlayed, 1);
    }
}

TEST_F(WholeGame, EveryLossShowsTheGameOverButF2AndASetUpError)
{
    struct Case {
        const char* name;
        std::function<void()> end;  // at the round's tick 5
        bool gameOver;
        int quickStart;  // QuickStartRequested afterwards
    };
    const Case cases[] = {
        {"F4", [] { PostKey(MessageKind::KeyUp, platform::kKeyF4); }, true, 0},
        {"lives below 0", [] { play::TheGame.lives = -1; }, true, 0},
        {"the last life", [] { play::TheGame.lives = 0; }, true, 0},
        {"F2", [] { PostKey(MessageKind::KeyUp, platform::kKeyF2); }, false, 1},
        {"quit", [] { frame::QuitRequested = 1; }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Play(1, [&](int, int tick) {
            if (tick == 5) c.end();
        });
        EXPECT_EQ(roundsPlayed, 1);
        EXPECT_EQ(gameOverShown, c.gameOver);
        EXPECT_EQ(frame::Input.quickStart, c.quickStart);
        EXPECT_EQ(frame::Input.startGame, c.quickStart);
    }

    // A round without Nibbet's start cell is a set-up error: the game ends at once without its screens.
    SetUp();
    levels::Layout.startNibbet = {0, 0};
    levels::SaveRound();
    Play(1, [](int, int) {});
    EXPECT_EQ(play::TheRound.setUpFailed, 1);
    EXPECT_FALSE(gameOverShown);
    EXPECT_TRUE(recorded.dialogs.empty());
}

TEST_F(WholeGame, RequestsFromBeforeTheGameAreDropped)
{
    // F4, Alt+I and P pressed on the title or in the editor, still standing when the game starts.
    frame::Input.reset = 1;
    frame::Input.finishRound = 1;
    frame::Input.pause = 1;
    int livesAtTick10 = 0;
    Play(1, [&](int, int tick) {
        if (tick == 10) {
            livesAtTick10 = play::TheGame.lives;
            frame::Input.reset = 1;
        }
    });
    EXPECT_EQ(roundsPlayed, 1);  // round 1 was not won by the stale Alt+I
    EXPECT_EQ(livesAtTick10, settings::Settings.lives);
    EXPECT_TRUE(gameOverShown);
}

TEST_F(WholeGame, AQualifyingScoreIsEnteredThenTheTableAndTheGameOverShow)
{
    for (settings::ScoreEntry& entry : settings::Scores.entries) entry.score = 100;
    Play(1, [&](int, int tick) {
        if (tick == 3) {
            platform::Message altS;
            altS.kind = MessageKind::SystemChar;
            altS.character = 's';
            platform::PostMessage(altS);
        }
        if (tick == 8) frame::Input.reset = 1;
    });
    EXPECT_GE(play::TheGame.score, 5000);
    ASSERT_EQ(recorded.dialogs.size(), 2u);
    EXPECT_EQ(recorded.dialogs[0], "NEWTOPTALLY");
    EXPECT_EQ(recorded.dialogs[1], "136");
    EXPECT_EQ(settings::Scores.entries[0].score, play::TheGame.score);
    EXPECT_STREQ(settings::Scores.entries[0].name, "Nibbet");
    EXPECT_TRUE(gameOverShown);
}

TEST_F(WholeGame, TheFrontEndStartsGamesAndComesBackToTheTitle)
{
    // Keyboard alone: a key on the title, Enter on the menu, F4 in the round, a key on the game-over
    // screen; then the title again, where the test quits. A second run does the same with F2 from the
    // title, which starts the game straight away.
    for (bool quickStart : {false, true}) {
        SCOPED_TRACE(quickStart);
        SetUp();
        int titles = 0;
        int menus = 0;
        int games = 0;
        bool titleShown = false;
        bool menuShown = false;
        bool ticking = false;
        bool gameOver = false;
        screens::FrontEnd.StartLevel = 3;
        int levelPlayed = 0;
        Run([&](int, std::uint32_t) {
            bool title = display::Sprites[10].Shown && display::Sprites[10].ImageNo == 71;
            bool menu = display::Sprites[54].Shown && display::Sprites[54].ImageNo == 205;
            if (title && !titleShown) {
                ++titles;
                if (titles == 1) PostKeyPress(quickStart ? platform::kKeyF2 : 'X');
                if (titles == 2) frame::QuitRequested = 1;
            }
            if (menu && !menuShown) {
                ++menus;
                PostKeyPress(13);
            }
            if (play::RoundIsTicking() && !ticking) {
                ++games;
                levelPlayed = play::TheGame.level;
                frame::Input.reset = 1;
            }
            bool over = display::Sprites[202].Shown && display::Sprites[202].ImageNo == 74;
            if (over && !gameOver) PostKeyPress('X');
            titleShown = title;
            menuShown = menu;
            ticking = play::RoundIsTicking();
            gameOver = over;
        });
        frame::GameMode = 1;
        frame::Run(screens::RunGameFrontEnd());
        EXPECT_EQ(titles, 2);
        EXPECT_EQ(menus, quickStart ? 0 : 1);
        EXPECT_EQ(games, 1);
        EXPECT_EQ(levelPlayed, 3);
        EXPECT_EQ(frame::GameMode, 0);
        EXPECT_EQ(frame::GameInProgress, 0);
    }
}

// "Keep a Recording of Every Game": each game started from the menu is written into the player's data
// folder when its rounds end, and the file plays back through the same loop to the same end; off, nothing
// is written; a data folder that cannot be made is told once, and the games are played all the same.
class RecordedGames : public WholeGame {
protected:
    void SetUp() override
    {
        WholeGame::SetUp();
        const char* before = std::getenv("XDG_DATA_HOME");
        savedDataHome = before != nullptr ? before : "";
        dataHome = testing_support::MakeTempDir("data");
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    void TearDown() override
    {
        setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
        settings::Settings.recordGames = 0;
        WholeGame::TearDown();
    }

    // `games` games from the title: a key on the title, Enter on the menu, a hop every seventh tick round
    // the diagonals, F4 at tick 150 if the falls have not ended the game, a key on the game-over screen.
    void PlayGamesFromTheTitle(int games)
    {
        int titles = 0;
        bool titleShown = false;
        bool menuShown = false;
        bool gameOver = false;
        int tick = 0;
        Run([&](int, std::uint32_t) {
            static const int kHops[] = {platform::kKeyNumpad3, platform::kKeyNumpad1, platform::kKeyNumpad9,
                                        platform::kKeyNumpad7};
            bool title = display::Sprites[10].Shown && display::Sprites[10].ImageNo == 71;
            bool menu = display::Sprites[54].Shown && display::Sprites[54].ImageNo == 205;
            bool over = display::Sprites[202].Shown && display::Sprites[202].ImageNo == 74;
            if (title && !titleShown && ++titles > games) frame::QuitRequested = 1;
            if (title && !titleShown && titles <= games) PostKeyPress('X');
            if (menu && !menuShown) PostKeyPress(13);
            if (play::RoundIsTicking()) {
                ++tick;
                if (tick % 7 == 0) PostKeyPress(kHops[(tick / 7 + tick / 40) % 4]);
                if (tick == 150) frame::Input.reset = 1;
            } else {
                tick = 0;
            }
            if (over && !gameOver) PostKeyPress('X');
            titleShown = title;
            menuShown = menu;
            gameOver = over;
        });
        frame::GameMode = 1;
        frame::Run(screens::RunGameFrontEnd());
        Run(nullptr);
        frame::QuitRequested = 0;
    }

    std::vector<std::filesystem::path> Recordings()
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dataHome / "tundrop" / "replays", error))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    std::filesystem::path dataHome;
    std::string savedDataHome;
};

TEST_F(RecordedGames, OnEachGameLeavesARecordingThatPlaysBackToItsEnd)
{
    settings::Settings.recordGames = 1;
    PlayGamesFromTheTitle(2);
    EXPECT_TRUE(recorded.messages.empty()) << recorded.messages.front();
    std::vector<std::filesystem::path> files = Recordings();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(replay::RecordingsFolder(), (dataHome / "tundrop" / "replays").string() + "/");
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(file.extension(), ".tdrrec");
        EXPECT_EQ(file.filename().string().find(".tmp"), std::string::npos) << "no temporary file is left";
        replay::Recording recording;
        std::string error;
        ASSERT_TRUE(replay::LoadRecording(file.string(), &recording, &error)) << error;
        EXPECT_TRUE(replay::CheckPlayable(recording, levels::Set.path, &error)) << error;
        EXPECT_EQ(recording.startKind, replay::StartKind::FrontEndGame);
        EXPECT_EQ(recording.startLevel, 1);
        EXPECT_GT(recording.passes.size(), 150u) << "the level's scene and the round";

        frame::RndState = 99;  // the recording puts back its own
        replay::PlaybackResult played = frame::Run(shell::PlayRecording(&recording, false));
        EXPECT_EQ(played.desyncPass, -1) << played.desyncWhat;
        EXPECT_EQ(played.passes, static_cast<int>(recording.passes.size()));
        EXPECT_EQ(played.final, recording.final);
    }
}

TEST_F(RecordedGames, OffLeavesNoneAndAFolderThatCannotBeMadeIsToldOnce)
{
    settings::Settings.recordGames = 0;
    PlayGamesFromTheTitle(1);
    EXPECT_TRUE(Recordings().empty());
    EXPECT_TRUE(recorded.messages.empty());

    // The data folder is a file: no recording can be made there.
    std::filesystem::path blocked = dataHome / "not-a-folder";
    {
        std::ofstream(blocked) << "x";
    }
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    settings::Settings.recordGames = 1;
    PlayGamesFromTheTitle(2);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_NE(recorded.messages[0].find("not being recorded"), std::string::npos) << recorded.messages[0];
    EXPECT_NE(recorded.messages[0].find(blocked.string()), std::string::npos) << recorded.messages[0];
}

}  // namespace
