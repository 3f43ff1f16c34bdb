// Recorded games: a game of the default set recorded through the window's messages plays back to the
// same end; an altered key press is a desync at its pass; the dialogs the player opened during the game
// play back from their recorded outcome without opening; foreign or damaged files are refused, files
// of the older formats read.
#include "game/replay/replay.h"
#include "game/audio/songs.h"
#include "game/board/status.h"
#include "game/display/background.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/shell/startup.h"
#include "game/shell/window_proc.h"
#include "game/ui/option_windows.h"
#include "game/ui/settings_dialogs.h"
#include "platform/dialogs/dialog.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "round_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>

namespace {

using round_fixture::RoundTest;

int g_pass = 0;
int g_takenKeyPass = -1;  // the recorded pass of a key the game took for a hop (PressKeys)

// A player at the keyboard: a hop every 7 passes, round the four diagonals with a turn now and then,
// and F4 to end the game after 700 passes if the falls have not.
void PressKeys()
{
    static const int kHops[] = {platform::kKeyNumpad3, platform::kKeyNumpad1, platform::kKeyNumpad9,
                                platform::kKeyNumpad7, platform::kKeyNumpad3, platform::kKeyNumpad9};
    ++g_pass;
    // The first key after pass 30 that started a hop: the last one pressed before the hop began.
    static int s_lastKeyPass = -1;
    static int s_wasHopping = 0;
    if (g_pass == 1) s_lastKeyPass = -1, g_takenKeyPass = -1;
    if (play::TheNibbet.hopping && !s_wasHopping && g_takenKeyPass < 0 && s_lastKeyPass > 30)
        g_takenKeyPass = s_lastKeyPass;
    s_wasHopping = play::TheNibbet.hopping;
    if (g_pass % 7 == 0) {
        s_lastKeyPass = g_pass - 1;  // the pass's record, which the key's press is dispatched in
        int key = kHops[(g_pass / 7 + g_pass / 50) % 6];
        RoundTest::PostKeyForTest(key, false);
        RoundTest::PostKeyForTest(key, true);
    }
    if (g_pass == 100) {  // Alt+S: 5000 points at once
        platform::Message cheat;
        cheat.kind = platform::MessageKind::SystemChar;
        cheat.character = 's';
        platform::PostMessage(cheat);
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
        frame::PassObserver = PressKeys;
        frame::Run(shell::PlayFromRound(1, 1));
        frame::PassObserver = nullptr;
        EXPECT_TRUE(replay::EndRecording(&error)) << error;
        return replay::CurrentRecording();
    }

    replay::PlaybackResult Play(const replay::Recording& recording)
    {
        SetUp();
        levels::SetText(levels::Set.path, levels::kPathLength, SetPath().c_str());
        frame::RndState = 12345;  // the recording puts back its own
        replay::BeginPlayback(recording, false);
        frame::Run(shell::PlayFromRound(recording.startLevel, recording.startRound));
        return replay::EndPlayback();
    }
};

TEST_F(ReplayFileTest, ARecordedGamePlaysBackToItsTrailerAndAlteredKeysDesync)
{
    replay::Recording recorded = Record();
    const int takenKeyPass = g_takenKeyPass;
    ASSERT_GT(recorded.passes.size(), 300u);
    EXPECT_GT(recorded.final.score, 0) << "the keys changed tessels";
    EXPECT_EQ(recorded.final.lives, 0) << "the game ran to its end";
    // Alt+S is in the input of the one pass that took it, and the playback adds it from there.
    const int points = replay::kPassFields - 4;
    EXPECT_EQ(std::count_if(recorded.passes.begin(), recorded.passes.end(),
                            [&](const replay::Pass& pass) { return pass.field[points] == 5000; }),
              1);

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

    // The file's format chooses the frame hash its checkpoints are checked with: the same checkpoints
    // read as those of a format-3 file (the byte-serial hash) differ at the first; a game recorded in
    // format 3 plays back to its end through the file, and read as format 4 differs at the first.
    replay::Recording older = loaded;
    older.formatVersion = 3;
    replay::PlaybackResult asOlder = Play(older);
    EXPECT_EQ(asOlder.desyncPass, replay::kCheckpointInterval - 1);
    EXPECT_EQ(asOlder.desyncWhat, "frame checkpoint");
    SetUp();
    replay::RecordInFormatForTest(3);
    replay::Recording third = Record();
    replay::RecordInFormatForTest(replay::kFormatVersion);
    ASSERT_EQ(third.formatVersion, 3);
    ASSERT_TRUE(replay::SaveRecording(file.string(), third, &error)) << error;
    replay::Recording thirdLoaded;
    ASSERT_TRUE(replay::LoadRecording(file.string(), &thirdLoaded, &error)) << error;
    EXPECT_EQ(thirdLoaded.formatVersion, 3);
    replay::PlaybackResult thirdPlayed = Play(thirdLoaded);
    EXPECT_EQ(thirdPlayed.desyncPass, -1) << thirdPlayed.desyncWhat;
    EXPECT_EQ(thirdPlayed.final, third.final);
    thirdLoaded.formatVersion = 4;
    EXPECT_EQ(Play(thirdLoaded).desyncPass, replay::kCheckpointInterval - 1);

    // A key the game took for a hop pressed the other way: reported at the first checkpoint the changed
    // frame reaches, never before the altered pass.
    ASSERT_GT(takenKeyPass, 30);
    const std::size_t altered = static_cast<std::size_t>(takenKeyPass);
    replay::Recording changed = loaded;
    int& key = changed.passes[altered].field[0];
    ASSERT_NE(key, 0);
    key = key == platform::kKeyNumpad7 ? platform::kKeyNumpad3 : platform::kKeyNumpad7;
    replay::PlaybackResult desynced = Play(changed);
    EXPECT_GT(desynced.desyncPass, static_cast<int>(altered));
    EXPECT_LE(desynced.desyncPass, static_cast<int>(altered) + 2 * replay::kCheckpointInterval);
}

// A game started with --round is the game started from the menu: the snow is scattered and falls over
// its rounds, and is off again when it ends. A recording made before a game from its round had the snow
// plays back without it, as it was recorded.
TEST_F(ReplayFileTest, AGameFromItsRoundHasTheSnowOfAGameFromTheMenu)
{
    levels::SetText(levels::Set.path, levels::kPathLength, SetPath().c_str());
    static int snowSeen;
    static int flakesMoving;
    snowSeen = -1;
    flakesMoving = 0;
    g_pass = 0;
    display::SnowActive = 0;
    for (display::Snowflake& flake : display::Flakes) flake = display::Snowflake{};
    frame::PassObserver = [] {
        if (++g_pass != 5) return;
        snowSeen = display::SnowActive;
        for (const display::Snowflake& flake : display::Flakes) flakesMoving += flake.FlakeDY != 0 ? 1 : 0;
        frame::QuitRequested = 1;
    };
    frame::Run(shell::PlayFromRound(1, 1));
    frame::PassObserver = nullptr;
    EXPECT_EQ(snowSeen, 1);
    EXPECT_EQ(flakesMoving, display::kFlakeCount) << "the flakes were not scattered";
    EXPECT_EQ(display::SnowActive, 0);

    frame::QuitRequested = 0;
    replay::Recording recorded = Record();
    EXPECT_EQ(recorded.formatVersion, replay::kFormatVersion);
    replay::BeginPlayback(recorded, false);
    EXPECT_TRUE(replay::RoundGameHasSnow());
    replay::EndPlayback();
    replay::Recording older = recorded;
    older.formatVersion = 4;
    replay::BeginPlayback(older, false);
    EXPECT_FALSE(replay::RoundGameHasSnow());
    replay::EndPlayback();
    EXPECT_TRUE(replay::RoundGameHasSnow()) << "a game played, not played back, has the snow";
}

// The player's dialogs during a game: F10's window with the graphic effects behind it (colour cycling
// and the full frame rate off), Esc's exit question answered No, F10's "Pause Game", F10 again to the sound settings (the sound
// effects on, the voices off). Each is clicked through by the dialog loop's frame hook, one control a frame.
std::deque<int> g_clicks;
int g_dialogFrames = 0;  // frames of any dialog shown while playing back

void PlayerAtTheDialogs()
{
    PressKeys();
    if (g_pass == 40 || g_pass == 130 || g_pass == 200) RoundTest::PostKeyForTest(platform::kKeyF10, false);
    // The exit question closes just before a frame checkpoint, its picture still in the window.
    if (g_pass == 6 * replay::kCheckpointInterval) RoundTest::PostKeyForTest(platform::kKeyEscape, false);
    if (g_pass == 40)
        g_clicks.insert(g_clicks.end(), {ui::kGraphicsAndSound, ui::kGraphicEffectsSetup, ui::kColourCyclingCheck,
                                         ui::kFullFrameRateCheck, platform::kDialogIdOk});
    if (g_pass == 6 * replay::kCheckpointInterval) g_clicks.push_back(platform::kDialogIdCancel);  // "&No"
    if (g_pass == 130) g_clicks.push_back(ui::kPauseGame);
    if (g_pass == 200)
        g_clicks.insert(g_clicks.end(), {ui::kGraphicsAndSound, ui::kSoundEffectsSetup, audio::kSoundEffectsCheck,
                                         audio::kVoiceEffectsCheck, audio::kFinishedButton});
}

void ClickInTurn(platform::Dialog* top, int frame, void*)
{
    // The player takes his time: a few frames before each click, so each dialog costs the clock.
    if (frame < 3) return;
    if (g_clicks.empty()) {
        platform::EndDialog(top, -99);
        return;
    }
    platform::ClickControlForTest(top, g_clicks.front());
    g_clicks.pop_front();
}

void CountAndEnd(platform::Dialog* top, int, void*)
{
    ++g_dialogFrames;
    platform::EndDialog(top, -98);
}

class ReplayDialogsTest : public ReplayFileTest {
protected:
    void SetUp() override
    {
        ReplayFileTest::SetUp();
        shell::InstallCommandHooks();  // F10's windows, the exit question, the help
    }
    void TearDown() override
    {
        platform::SetDialogFrameHook(nullptr, nullptr);
        platform::SetDialogEndCheck(nullptr);
        frame::Hooks = frame::CommandHooks{};
        ReplayFileTest::TearDown();
    }

    replay::Recording RecordWithDialogs(std::uint32_t* clockAtEnd)
    {
        levels::SetText(levels::Set.path, levels::kPathLength, SetPath().c_str());
        std::string error;
        g_pass = 0;
        g_clicks.clear();
        EXPECT_TRUE(replay::BeginRecording("", SetPath(), 1, 1, false, &error)) << error;
        platform::SetDialogFrameHook(ClickInTurn, nullptr);
        frame::PassObserver = PlayerAtTheDialogs;
        frame::Run(shell::PlayFromRound(1, 1));
        frame::PassObserver = nullptr;
        platform::SetDialogFrameHook(nullptr, nullptr);
        *clockAtEnd = platform::Milliseconds();
        EXPECT_TRUE(replay::EndRecording(&error)) << error;
        EXPECT_TRUE(g_clicks.empty()) << "every scripted click reached its dialog";
        return replay::CurrentRecording();
    }

    // Played back with every dialog that would open ended at its first frame and counted.
    replay::PlaybackResult PlayCountingDialogs(const replay::Recording& recording, std::uint32_t* clockAtEnd)
    {
        g_dialogFrames = 0;
        settings::Settings.backgroundAllowed = 1;  // as the recording starts; its header says so too
        replay::PlaybackResult result;
        {
            SetUp();
            levels::SetText(levels::Set.path, levels::kPathLength, SetPath().c_str());
            frame::RndState = 12345;
            platform::SetDialogFrameHook(CountAndEnd, nullptr);
            replay::BeginPlayback(recording, false);
            frame::Run(shell::PlayFromRound(recording.startLevel, recording.startRound));
            *clockAtEnd = platform::Milliseconds();
            result = replay::EndPlayback();
            platform::SetDialogFrameHook(nullptr, nullptr);
        }
        return result;
    }
};

TEST_F(ReplayDialogsTest, DialogsOfTheGamePlayBackFromTheirOutcomeWithoutOpening)
{
    std::uint32_t recordedClock = 0;
    replay::Recording recorded = RecordWithDialogs(&recordedClock);
    const settings::GameSettings after = settings::Settings;
    EXPECT_EQ(after.backgroundAllowed, 0);
    EXPECT_EQ(after.soundAllowed, 1);
    EXPECT_EQ(after.voiceAllowed, 0);

    // Option window, chooser, graphic effects; exit question; option window (pause); option window,
    // chooser, sound settings: each opened while no other was, each noted at its pass.
    std::vector<int> numbers;
    for (const replay::DialogEvent& event : recorded.dialogs) numbers.push_back(event.number);
    EXPECT_EQ(numbers,
              (std::vector<int>{ui::kGameWindow, ui::kChooserDialog, ui::kGraphicEffectsDialog, ui::kExitDialog,
                                ui::kGameWindow, ui::kGameWindow, ui::kChooserDialog, audio::kSoundSettingsDialog}));
    ASSERT_EQ(recorded.dialogs.size(), 8u);
    EXPECT_TRUE(recorded.dialogs[3].byPassMessages) << "Esc opened it from the pass's messages";
    EXPECT_FALSE(recorded.dialogs[0].byPassMessages) << "F10's window opens after the messages";
    for (std::size_t i = 1; i < recorded.dialogs.size(); ++i) {
        EXPECT_GT(recorded.dialogs[i].clock, recorded.dialogs[i - 1].clock) << "each took the player's time";
        EXPECT_GE(recorded.dialogs[i].pass, recorded.dialogs[i - 1].pass);
    }

    std::filesystem::path file = testing_support::MakeTempDir("replay-dialogs") / "game.tdrrec";
    std::string error;
    ASSERT_TRUE(replay::SaveRecording(file.string(), recorded, &error)) << error;
    replay::Recording loaded;
    ASSERT_TRUE(replay::LoadRecording(file.string(), &loaded, &error)) << error;
    EXPECT_EQ(loaded.dialogs, recorded.dialogs);

    std::uint32_t playedClock = 0;
    replay::PlaybackResult played = PlayCountingDialogs(loaded, &playedClock);
    EXPECT_EQ(played.desyncPass, -1) << played.desyncWhat;
    EXPECT_EQ(g_dialogFrames, 0) << "no dialog was shown";
    EXPECT_EQ(played.dialogsPassed, 8);
    EXPECT_EQ(played.passes, static_cast<int>(recorded.passes.size()));
    EXPECT_EQ(played.final, recorded.final);
    EXPECT_EQ(playedClock, recordedClock) << "the dialogs' time is the recorded one";
    EXPECT_EQ(settings::Settings.backgroundAllowed, 1) << "the settings are put back after the playback";

    // The colour cycling left on: the frames differ from the dialog's pass on.
    replay::Recording kept = loaded;
    replay::DialogEvent& effects = kept.dialogs[2];
    std::erase_if(effects.changes, [](const auto& change) { return change.second == 0; });
    ASSERT_LT(effects.changes.size(), loaded.dialogs[2].changes.size());
    replay::PlaybackResult cycling = PlayCountingDialogs(kept, &playedClock);
    EXPECT_GT(cycling.desyncPass, static_cast<int>(effects.pass) - 1);
    EXPECT_LE(cycling.desyncPass, static_cast<int>(effects.pass) + 2 * replay::kCheckpointInterval);
    EXPECT_EQ(g_dialogFrames, 0);

    // A dialog the recording does not hold is a desync, and still nothing waits for the viewer.
    replay::Recording missing = loaded;
    missing.dialogs.erase(missing.dialogs.begin() + 4);
    replay::PlaybackResult stopped = PlayCountingDialogs(missing, &playedClock);
    EXPECT_EQ(stopped.desyncPass, static_cast<int>(loaded.dialogs[4].pass)) << stopped.desyncWhat;
    EXPECT_EQ(g_dialogFrames, 0);
    // It ends as when quitting (the round's end still runs its passes), not where the recording ends.
    EXPECT_LT(stopped.passes, static_cast<int>(loaded.dialogs[4].pass) + 2 * replay::kCheckpointInterval)
        << "the recorded passes took the quit back";

    // A file of format 2, which noted no dialogs, meets the same dialogs as ones it does not hold: none is
    // shown (a headless playback would wait for an answer for ever) and the playback ends at the first.
    // (Its checkpoints are read with the older frame hash, so a checkpoint may be the first desync.)
    replay::Recording unnoted = loaded;
    unnoted.formatVersion = 2;
    unnoted.dialogs.clear();
    replay::PlaybackResult old = PlayCountingDialogs(unnoted, &playedClock);
    EXPECT_EQ(g_dialogFrames, 0) << "a dialog was shown";
    EXPECT_GE(old.desyncPass, 0);
    EXPECT_LT(old.passes, static_cast<int>(loaded.dialogs[0].pass) + 2 * replay::kCheckpointInterval)
        << "it went on past the dialog";
}

// An F10 pressed while the round's screen dissolves in opens its window only once the dissolve is over
// (never inside it), and the playback meets it there, answered from the recording without showing it.
int g_passesInDissolve = 0;    // passes that began with the F10 owed and the round's panel not yet shown
bool g_panelAtWindow = false;  // the round's panel was up when the window opened

void F10AtTheRoundsStart()
{
    ++g_pass;
    if (g_pass == 2) RoundTest::PostKeyForTest(platform::kKeyF10, false);
    if (frame::Input.menu && !display::Sprites[board::kPanelSprite].Shown) ++g_passesInDissolve;
    if (g_pass == 60) RoundTest::PostKeyForTest(platform::kKeyF4, true);
}

TEST_F(ReplayDialogsTest, AnF10DuringTheRoundsDissolveWaitsForItsEnd)
{
    levels::SetText(levels::Set.path, levels::kPathLength, SetPath().c_str());
    std::string error;
    g_pass = 0;
    g_passesInDissolve = 0;
    g_panelAtWindow = false;
    g_clicks.clear();  // the window is closed with no button
    ASSERT_TRUE(replay::BeginRecording("", SetPath(), 1, 1, false, &error)) << error;
    platform::SetDialogFrameHook(
        [](platform::Dialog* top, int frame, void*) {
            if (frame == 0) g_panelAtWindow = display::Sprites[board::kPanelSprite].Shown != 0;
            ClickInTurn(top, frame, nullptr);
        },
        nullptr);
    frame::PassObserver = F10AtTheRoundsStart;
    frame::Run(shell::PlayFromRound(1, 1));
    frame::PassObserver = nullptr;
    platform::SetDialogFrameHook(nullptr, nullptr);
    ASSERT_TRUE(replay::EndRecording(&error)) << error;
    replay::Recording recorded = replay::CurrentRecording();

    EXPECT_GT(g_passesInDissolve, 1) << "the F10 did not arrive inside the dissolve";
    ASSERT_EQ(recorded.dialogs.size(), 1u);
    EXPECT_EQ(recorded.dialogs[0].number, ui::kGameWindow);
    EXPECT_TRUE(g_panelAtWindow) << "the option window opened inside the dissolve";

    std::uint32_t clock = 0;
    replay::PlaybackResult played = PlayCountingDialogs(recorded, &clock);
    EXPECT_EQ(played.desyncPass, -1) << played.desyncWhat;
    EXPECT_EQ(g_dialogFrames, 0) << "a dialog was shown";
    EXPECT_EQ(played.dialogsPassed, 1);
    EXPECT_EQ(played.final, recorded.final);
}

// Both frame hashes are of the picture as shown: the same colours through other indices and another
// palette hash the same; one pixel of another colour does not.
TEST_F(ReplayFileTest, FrameHashesTakeThePictureAsShown)
{
    platform::Palette palette{};
    ASSERT_EQ(platform::GetDisplayPaletteEntries(palette), platform::kVideoOk);
    auto show = [&](std::uint8_t index, platform::PaletteEntry colour, int oddPixel) {
        platform::Surface* back = nullptr;
        ASSERT_EQ(platform::GetBackBuffer(&back), platform::kVideoOk);
        std::fill(back->pixels.begin(), back->pixels.end(), index);
        if (oddPixel >= 0) back->pixels[static_cast<std::size_t>(oddPixel)] = static_cast<std::uint8_t>(index + 1);
        palette[index] = colour;
        palette[index + 1] = platform::PaletteEntry{1, 2, 3, 0};
        ASSERT_EQ(platform::SetDisplayPaletteEntries(palette), platform::kVideoOk);
        ASSERT_EQ(platform::Flip(), platform::kVideoOk);
    };
    struct Hashes {
        std::uint32_t serial;
        std::uint32_t fast;
    };
    auto hashes = [] { return Hashes{replay::ShownFrameChecksum(), replay::ShownFrameHash()}; };
    show(20, {200, 10, 30, 0}, -1);
    Hashes red = hashes();
    show(40, {200, 10, 30, 0}, -1);
    Hashes sameRed = hashes();
    EXPECT_EQ(sameRed.serial, red.serial);
    EXPECT_EQ(sameRed.fast, red.fast);
    for (int pixel : {0, 7, 8, 640 * 480 / 2 + 3, 640 * 480 - 1}) {
        show(40, {200, 10, 30, 0}, pixel);
        Hashes odd = hashes();
        EXPECT_NE(odd.serial, red.serial) << pixel;
        EXPECT_NE(odd.fast, red.fast) << pixel;
    }
    show(40, {200, 10, 31, 0}, -1);
    EXPECT_NE(hashes().fast, red.fast) << "one colour's blue";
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

    // Every cut of the file, and another format version, is refused with a message, never half read; the
    // dialogs come through whole.
    replay::Recording withDialogs = r;
    replay::DialogEvent event;
    event.pass = 12;
    event.number = ui::kGameWindow;
    event.result = ui::kGraphicsAndSound;
    event.clock = 12 * 55 + 4000;
    event.changes = {{0, 0}, {replay::kDialogFields - 1, -5}};
    withDialogs.dialogs = {event, event};
    withDialogs.dialogs[1].byPassMessages = true;
    withDialogs.dialogs[1].pass = 40;
    withDialogs.dialogs[1].clock = 3;  // the clock wrapped meanwhile
    std::vector<std::uint8_t> bytes = replay::Encode(withDialogs);
    replay::Recording back;
    ASSERT_TRUE(replay::Decode(bytes, &back, &error)) << error;
    EXPECT_EQ(back.passes.size(), r.passes.size());
    EXPECT_EQ(back.passes.back().field[replay::kPassFields - 1], 40 * 55);
    EXPECT_EQ(back.dialogs, withDialogs.dialogs);
    EXPECT_LT(replay::Encode(r).size(), 80u) << "forty quiet passes are a few bytes";
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        error.clear();
        EXPECT_FALSE(replay::Decode(cut, &back, &error)) << size;
        EXPECT_FALSE(error.empty());
    }
    // A dialog past the last pass, or changing a field there is none of, is damage.
    for (auto damage : {+[](replay::Recording& d) { d.dialogs[1].pass = 41; },
                        +[](replay::Recording& d) { d.dialogs[0].changes[1].first = replay::kDialogFields; }}) {
        replay::Recording damaged = withDialogs;
        damage(damaged);
        error.clear();
        EXPECT_FALSE(replay::Decode(replay::Encode(damaged), &back, &error));
        EXPECT_NE(error.find("dialogs are damaged"), std::string::npos) << error;
    }
    std::vector<std::uint8_t> later = bytes;
    later[4] = replay::kFormatVersion + 1;
    EXPECT_FALSE(replay::Decode(later, &back, &error));
    EXPECT_NE(error.find("of format " + std::to_string(replay::kFormatVersion + 1)), std::string::npos) << error;

    // The older formats read: 2 is 3 without the dialogs (here the count of none, just before the
    // trailer), 1 is 2 without the start kind (a game started from its round).
    std::vector<std::uint8_t> third = replay::Encode(r);
    std::size_t trailerAt = third.size() - 4;
    while (trailerAt > 0 && !std::equal(third.begin() + static_cast<std::ptrdiff_t>(trailerAt),
                                        third.begin() + static_cast<std::ptrdiff_t>(trailerAt) + 4, "TEND"))
        --trailerAt;
    ASSERT_EQ(third[trailerAt - 1], 0);
    std::vector<std::uint8_t> second = third;
    second[4] = 2;
    second.erase(second.begin() + static_cast<std::ptrdiff_t>(trailerAt) - 1);
    ASSERT_TRUE(replay::Decode(second, &back, &error)) << error;
    EXPECT_EQ(back.formatVersion, 2);
    EXPECT_EQ(back.passes.size(), r.passes.size());
    EXPECT_EQ(replay::Encode(back), second) << "a file of format 2 is written back as it was";
    std::vector<std::uint8_t> first = second;
    first[4] = 1;
    std::size_t kindAt = 0;
    {
        replay::Recording fromRound = r;
        fromRound.startKind = replay::StartKind::FrontEndGame;
        std::vector<std::uint8_t> other = replay::Encode(fromRound);
        while (kindAt < third.size() && third[kindAt] == other[kindAt]) ++kindAt;
    }
    ASSERT_LT(kindAt, third.size());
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
