// The recorded games of tests/play/replays, made by the auto-player: each plays back headless on the
// simulated clock to its trailer (every frame checkpoint, the final score, level, round and lives).
// TDR_UPDATE_REPLAYS=1 (the `rerecord_replays` target) records them again first, after a deliberate
// change of the gameplay; the long game must then still reach level 2, meet every creature and fly.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "default_round.h"
#include "game/display/catalogue.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/replay/replay.h"
#include "game/shell/startup.h"
#include "tests/play/round_fixture.h"
#include "tools/autoplay/player.h"

#include <gtest/gtest.h>

namespace {

struct Game {
    const char* name;
    int level;
    int round;
    std::uint32_t seed;
    autoplay::Options options;
};

// Short games of one round each, and the long game from the start into level 2.
const Game kGames[] = {
    {"level1_round1", 1, 1, 11, {true, false, 1, 2}}, {"level2_round2", 2, 2, 22, {true, false, 2, 3}},
    {"level5_round3", 5, 3, 53, {true, false, 5, 4}}, {"level6_round1", 6, 1, 61, {true, false, 6, 2}},
    {"long_game", 1, 1, 7, {true, true, 2, 2}},
};

std::filesystem::path FixturePath(const Game& game)
{
    return std::filesystem::path(TDR_SOURCE_DIR) / "tests/play/replays" / (std::string(game.name) + ".tdrrec");
}

class Replays : public round_fixture::RoundTest, public ::testing::WithParamInterface<Game> {
protected:
    // The program's start-up also loads the pointer's picture, which a round shows in mouse mode: with
    // it, a game recorded here plays back in `tdr95 --play` and `--timedemo` frame for frame.
    static void SetUpTestSuite()
    {
        RoundTest::SetUpTestSuite();
        display::LoadImageSlot(display::kPointerImage, "SMOUSE");
    }

    void TearDown() override
    {
        autoplay::StopPlaying();
        RoundTest::TearDown();
    }

    void Record(const Game& game)
    {
        default_round::UseDefaultSet();
        frame::RndState = game.seed;
        std::string error;
        ASSERT_TRUE(replay::BeginRecording(FixturePath(game).string(), default_round::SetPath(), game.level, game.round,
                                           false, &error))
            << error;
        autoplay::StartPlaying(game.options);
        frame::Run(shell::PlayFromRound(game.level, game.round));
        autoplay::StopPlaying();
        ASSERT_TRUE(replay::EndRecording(&error)) << error;
        const replay::Recording& made = replay::CurrentRecording();
        int rides = 0;
        for (const autoplay::RoundLog& log : autoplay::PlayedRounds()) {
            rides += log.rides;
            std::printf("%s: level %d round %d, %zu hops, %d rides, %d lives lost\n", game.name, log.level, log.round,
                        log.moves.size(), log.rides, log.livesLost);
        }
        std::printf("%s: %zu passes, score %lld, ended at level %d round %d\n", game.name, made.passes.size(),
                    made.final.score, made.final.level, made.final.round);
        EXPECT_EQ(made.final.level, game.options.stopAtLevel) << "the game was lost before its last round";
        EXPECT_EQ(made.final.round, game.options.stopAtRound);
        if (std::string(game.name) == "long_game") {
            autoplay::Met met = autoplay::CreaturesMet();
            EXPECT_TRUE(met.ball && met.chaser && met.leftIcy && met.rightIcy && met.seal)
                << "ball " << met.ball << " chaser " << met.chaser << " Left Icy " << met.leftIcy << " Right Icy "
                << met.rightIcy << " seal " << met.seal;
            EXPECT_GT(rides, 0) << "no bird flight";
        }
    }
};

TEST_P(Replays, PlaysBackToItsTrailer)
{
    const Game& game = GetParam();
    const char* update = std::getenv("TDR_UPDATE_REPLAYS");
    if (update != nullptr && std::string(update) == "1") {
        Record(game);
        SetUp();
    }

    replay::Recording recording;
    std::string error;
    ASSERT_TRUE(replay::LoadRecording(FixturePath(game).string(), &recording, &error))
        << error << "; TDR_UPDATE_REPLAYS=1 (cmake --build build-test --target rerecord_replays) records it";
    ASSERT_TRUE(replay::CheckPlayable(recording, default_round::SetPath(), &error))
        << error << "; re-record after a deliberate change: cmake --build build-test --target rerecord_replays";
    EXPECT_EQ(recording.startLevel, game.level);

    default_round::UseDefaultSet();
    frame::RndState = 12345;  // the recording puts back its own
    replay::BeginPlayback(recording, false);
    frame::Run(shell::PlayFromRound(recording.startLevel, recording.startRound));
    replay::PlaybackResult played = replay::EndPlayback();
    EXPECT_EQ(played.desyncPass, -1) << played.desyncWhat;
    EXPECT_EQ(played.passes, static_cast<int>(recording.passes.size()));
    EXPECT_EQ(played.final, recording.final);
    EXPECT_FALSE(recording.checkpoints.empty());
}

std::string GameName(const ::testing::TestParamInfo<Game>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Recorded, Replays, ::testing::ValuesIn(kGames), GameName);

}  // namespace
