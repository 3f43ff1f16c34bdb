// Recorded games: a game of the default set recorded through the window's messages plays back to the
// same end; an altered key press is a desync at its pass; foreign or damaged files are refused.
#include "game/replay/replay.h"
#include "game/levels/levelset.h"
#include "game/play/game.h"
#include "game/shell/pump.h"
#include "game/shell/random.h"
#include "game/shell/shell_state.h"
#include "game/shell/startup.h"
#include "platform/video/keys.h"
#include "round_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using round_fixture::RoundTest;

int g_pass = 0;

// A player at the keyboard: a hop every 7 passes, round the four diagonals with a turn now and then,
// and F4 to end the game after 700 passes if the falls have not.
void PressKeys()
{
    static const int kHops[] = {platform::kKeyNumpad3, platform::kKeyNumpad1, platform::kKeyNumpad9,
                                platform::kKeyNumpad7, platform::kKeyNumpad3, platform::kKeyNumpad9};
    ++g_pass;
    if (g_pass % 7 == 0) {
        int key = kHops[(g_pass / 7 + g_pass / 50) % 6];
        RoundTest::PostKeyForTest(key, false);
        RoundTest::PostKeyForTest(key, true);
    }
    if (g_pass == 700) RoundTest::PostKeyForTest(platform::kKeyF4, true);
}

class ReplayFileTest : public RoundTest {
protected:
    std::string SetPath() { return (testing_support::GameDir() / "default.tdr").string(); }

    replay::Recording Record()
    {
        levels::SetText(levels::Set.path, levels::kPathLength, SetPath().c_str());
        std::string error;
        g_pass = 0;
        EXPECT_TRUE(replay::BeginRecording("", SetPath(), 1, 1, false, &error)) << error;
        shell::PassObserver = PressKeys;
        shell::PlayFromRound(1, 1);
        shell::PassObserver = nullptr;
        EXPECT_TRUE(replay::EndRecording(&error)) << error;
        return replay::CurrentRecording();
    }

    replay::PlaybackResult Play(const replay::Recording& recording)
    {
        SetUp();
        levels::SetText(levels::Set.path, levels::kPathLength, SetPath().c_str());
        shell::RndState = 12345;  // the recording puts back its own
        replay::BeginPlayback(recording, false);
        shell::PlayFromRound(recording.startLevel, recording.startRound);
        return replay::EndPlayback();
    }
};

TEST_F(ReplayFileTest, ARecordedGamePlaysBackToItsTrailerAndAlteredKeysDesync)
{
    replay::Recording recorded = Record();
    ASSERT_GT(recorded.passes.size(), 300u);
    EXPECT_GT(recorded.final.score, 0) << "the keys changed tessels";
    EXPECT_EQ(recorded.final.lives, 0) << "the game ran to its end";

    // Through the file and back.
    std::filesystem::path file = testing_support::MakeTempDir("replay") / "game.tdrrec";
    std::string error;
    ASSERT_TRUE(replay::SaveRecording(file.string(), recorded, &error)) << error;
    replay::Recording loaded;
    ASSERT_TRUE(replay::LoadRecording(file.string(), &loaded, &error)) << error;
    // Kept for a look with `tdr95 --play` or `--timedemo` from the game directory.
    std::filesystem::create_directories(std::filesystem::path(TDR_BINARY_DIR) / "replays");
    replay::SaveRecording((std::filesystem::path(TDR_BINARY_DIR) / "replays" / "keys.tdrrec").string(), recorded,
                          &error);

    replay::PlaybackResult played = Play(loaded);
    EXPECT_EQ(played.desyncPass, -1) << played.desyncWhat;
    EXPECT_EQ(played.passes, static_cast<int>(recorded.passes.size()));
    EXPECT_EQ(played.final, recorded.final);

    // A hop the game took (its key consumed in that pass) pressed the other way: reported at the first
    // checkpoint the changed frame reaches, never before the altered pass.
    std::size_t used = 30;
    while (used + 1 < loaded.passes.size() &&
           !(loaded.passes[used].field[0] != 0 && loaded.passes[used + 1].field[0] == 0))
        ++used;
    ASSERT_LT(used + 1, loaded.passes.size());
    std::size_t altered = used;
    int key = loaded.passes[used].field[0];
    while (altered > 0 && loaded.passes[altered - 1].field[0] == key) --altered;
    replay::Recording changed = loaded;
    for (std::size_t i = altered; i <= used; ++i)
        changed.passes[i].field[0] = key == platform::kKeyNumpad7 ? platform::kKeyNumpad3 : platform::kKeyNumpad7;
    replay::PlaybackResult desynced = Play(changed);
    EXPECT_GT(desynced.desyncPass, static_cast<int>(altered));
    EXPECT_LE(desynced.desyncPass, static_cast<int>(altered) + 2 * replay::kCheckpointInterval);
}

TEST_F(ReplayFileTest, ForeignAndDamagedRecordingsAreRefused)
{
    replay::Recording r;
    r.buildVersion = replay::BuildVersion();
    r.levelSetName = "default.tdr";
    ASSERT_TRUE(replay::HashFile(SetPath(), &r.levelSetHash));
    replay::Pass pass;
    for (int i = 0; i < 40; ++i) {
        pass.field[replay::kPassFields - 1] += 55;
        r.passes.push_back(pass);
    }
    r.checkpoints.assign(2, 7);
    std::string error;
    EXPECT_TRUE(replay::CheckPlayable(r, SetPath(), &error)) << error;

    replay::Recording otherBuild = r;
    otherBuild.buildVersion = "0.9";
    replay::Recording otherSet = r;
    otherSet.levelSetHash ^= 1;
    replay::Recording otherName = r;
    otherName.levelSetName = "mine.tdr";
    struct Case {
        const replay::Recording* recording;
        const char* says;
    } cases[] = {{&otherBuild, "version 0.9"}, {&otherSet, "another level set"}, {&otherName, "another level set"}};
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(replay::CheckPlayable(*c.recording, SetPath(), &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }

    // Every cut of the file, and another format version, is refused with a message, never half read.
    std::vector<std::uint8_t> bytes = replay::Encode(r);
    replay::Recording back;
    ASSERT_TRUE(replay::Decode(bytes, &back, &error)) << error;
    EXPECT_EQ(back.passes.size(), r.passes.size());
    EXPECT_EQ(back.passes.back().field[replay::kPassFields - 1], 40 * 55);
    EXPECT_LT(bytes.size(), 80u) << "forty quiet passes are a few bytes";
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        error.clear();
        EXPECT_FALSE(replay::Decode(cut, &back, &error)) << size;
        EXPECT_FALSE(error.empty());
    }
    std::vector<std::uint8_t> later = bytes;
    later[4] = replay::kFormatVersion + 1;
    EXPECT_FALSE(replay::Decode(later, &back, &error));
    EXPECT_NE(error.find("of format " + std::to_string(replay::kFormatVersion + 1)), std::string::npos) << error;
    // A file of format 1 (no start kind) is a game started from its round.
    std::vector<std::uint8_t> first = bytes;
    first[4] = 1;
    std::size_t kindAt = 0;
    {
        replay::Recording fromRound = r;
        fromRound.startKind = replay::StartKind::FrontEndGame;
        std::vector<std::uint8_t> other = replay::Encode(fromRound);
        while (kindAt < bytes.size() && bytes[kindAt] == other[kindAt]) ++kindAt;
    }
    ASSERT_LT(kindAt, bytes.size());
    first.erase(first.begin() + static_cast<std::ptrdiff_t>(kindAt));
    ASSERT_TRUE(replay::Decode(first, &back, &error)) << error;
    EXPECT_EQ(back.startKind, replay::StartKind::FromRound);
    EXPECT_EQ(back.passes.size(), r.passes.size());
}

TEST(ReplayCommandLine, RecordAndPlaybackOptions)
{
    struct Case {
        std::vector<const char*> args;
        bool ok;
        bool timedemo;
        bool headless;
    } cases[] = {
        {{"tdr95", "--record", "a.rec"}, true, false, false},
        {{"tdr95", "--round", "2", "3", "--record", "a.rec"}, true, false, false},
        {{"tdr95", "--play", "a.rec"}, true, false, false},
        {{"tdr95", "--timedemo", "a.rec", "--headless"}, true, true, true},
        {{"tdr95", "--record", "a.rec", "--play", "b.rec"}, false, false, false},
        {{"tdr95", "--play", "a.rec", "--timedemo", "b.rec"}, false, false, false},
        {{"tdr95", "--record"}, false, false, false},
        {{"tdr95", "--headless", "--headless"}, false, false, false},
    };
    for (const Case& c : cases) {
        shell::StartOptions options;
        const char* error = nullptr;
        bool ok = shell::ParseCommandLine(static_cast<int>(c.args.size()), c.args.data(), &options, &error);
        EXPECT_EQ(ok, c.ok) << c.args[1];
        EXPECT_EQ(options.timedemo, c.timedemo) << c.args[1];
        EXPECT_EQ(options.headless, c.headless) << c.args[1];
    }
}

}  // namespace
