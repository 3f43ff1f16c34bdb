// The songs of the screens, the minimise rule, the score table's song and the sound settings dialog.
#include <gtest/gtest.h>

#include "game/audio/music.h"
#include "game/audio/songs.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "platform/audio/midi.h"
#include "platform/video/window.h"
#include "tests/audio/music_fixtures.h"
#include "tests/support/test_support.h"

using namespace music_test;

namespace {

// Gives each test a temporary music folder, an offline MIDI device and default settings. The song
// files all hold the same bytes, so the tests tell songs apart by audio::currentSong and not by
// what is played. Message boxes are gathered in boxes, where a test can check that none came up.
struct ScreenSongsTest : testing::Test {
    BoxRecorder boxes;
    std::filesystem::path dir;
    void SetUp() override
    {
        FreshReader();
        platform::UseOfflineMidi(true);
        dir = testing_support::MakeTempDir("screens");
        audio::musicFolder = dir.string() + "/";
        smf::Track t;
        // The tempo makes a beat 500000 microseconds and the file has 96 ticks to the beat, so the
        // last event, at tick 96, stands half a second after the start.
        t.Tempo(0, 500000);
        t.Note(0, 48, 0, 60, 100);
        t.Controller(96, 0, 11, 127);
        std::vector<std::uint8_t> song = smf::EncodeFile({t}, 96);
        for (const char* name : {"qrx_ttl.mid", "ttl.mid", "tt.mid", "s1.mid", "s2.mid", "s3.mid", "s4.mid", "s5.mid",
                                 "s6.mid", "s7.mid", "s8.mid"}) {
            testing_support::WriteFileBytes(dir / name, song);
        }
        // Settings, editor mode and the minimised state are globals that outlive a test, so they
        // are set here and put back in TearDown.
        settings::Settings = settings::GameSettings{};
        frame::EditorMode = 0;
        platform::SetMinimisedForTest(false);
    }
    void TearDown() override
    {
        // The music closes while the offline device is still chosen, so what was opened offline is
        // also closed there.
        audio::CloseMusic();
        platform::UseOfflineMidi(false);
        frame::EditorMode = 0;
        platform::SetMinimisedForTest(false);
        settings::Settings = settings::GameSettings{};
    }
};

TEST_F(ScreenSongsTest, EachLevelHasItsSongAndOthersLeaveTheMusicStopped)
{
    // Level 3, for example, must choose "s3.mid". The open reader file shows that the song was
    // found in the folder and not just named.
    for (int level = 1; level <= 8; ++level) {
        audio::ChooseLevelSong(level);
        EXPECT_EQ(audio::currentSong, "s" + std::to_string(level) + ".mid");
        EXPECT_EQ(audio::Music.active, 1);
        EXPECT_NE(audio::Reader.file, nullptr) << "level " << level << " found its file";
    }
    // A level past the eighth stops the music but leaves the name alone, so currentSong still says
    // "s8.mid" from the last turn of the loop.
    audio::ChooseLevelSong(9);
    EXPECT_EQ(audio::Music.active, 0);
    EXPECT_EQ(audio::currentSong, "s8.mid");
    // The music is already stopped here, so this shows only that level 0 does not start it.
    audio::ChooseLevelSong(0);
    EXPECT_EQ(audio::Music.active, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ScreenSongsTest, MinimisingStopsTheMusicAndRestoringRestartsItExceptInTheConstructionSet)
{
    audio::PlaySong(audio::kTitleSong);
    // The caller keeps this flag between calls: the rule sets it to 1 when it stops the music and
    // clears it on the restore. It must therefore be the same variable each time.
    int interrupted = 0;
    platform::SetMinimisedForTest(true);
    audio::ApplyMinimiseRule(&interrupted);
    EXPECT_EQ(audio::Music.active, 0);
    EXPECT_EQ(interrupted, 1);
    platform::SetMinimisedForTest(false);
    // currentSong survives the stop, which is how the restart knows what to play.
    audio::ApplyMinimiseRule(&interrupted);
    EXPECT_EQ(interrupted, 0);
    EXPECT_EQ(audio::Music.active, 1);
    EXPECT_EQ(audio::currentSong, audio::kTitleSong);

    // The restart above left the music playing, so the silence at the end of this part comes from
    // the rule's own stop. The flag is cleared on the restore even though nothing starts again.
    frame::EditorMode = 1;
    platform::SetMinimisedForTest(true);
    audio::ApplyMinimiseRule(&interrupted);
    platform::SetMinimisedForTest(false);
    audio::ApplyMinimiseRule(&interrupted);
    EXPECT_EQ(interrupted, 0);
    EXPECT_EQ(audio::Music.active, 0) << "the Construction Set stays quiet after a restore";

    // With background music off the rule does nothing at all.
    frame::EditorMode = 0;
    settings::Settings.midiAllowed = 0;
    platform::SetMinimisedForTest(true);
    audio::ApplyMinimiseRule(&interrupted);
    // A flag left at 0 means that a later restore would have nothing to restart.
    EXPECT_EQ(interrupted, 0);
}

// The window procedure of the pump test below: brings the window back once the pump has stopped the music
// (or at the fourth timer, so that a pump that never stops it still returns), noting what the music was
// while the window was away.
int g_activeWhileAway = -1;
// Counts only the timers that arrive while the window is minimised; the procedure returns early
// for the others.
int g_timers = 0;
long RestoreOnceStopped(const platform::Message& message)
{
    if (message.kind != platform::MessageKind::Timer || !platform::IsMinimised()) return 0;
    g_timers += 1;
    if (audio::MusicStoppedWhileMinimised || g_timers >= 4) {
        // The state is read before the window comes back, because after the restore the pump may
        // start the song again.
        g_activeWhileAway = audio::Music.active;
        platform::SetMinimisedForTest(false);
    }
    return 0;
}

TEST_F(ScreenSongsTest, TheFramePumpStopsTheMusicWhileMinimisedAndRestartsTheSongOnReturn)
{
    // Both modes must stop the music while the window is away; they differ only in whether it
    // starts again.
    for (int editor : {0, 1}) {
        SCOPED_TRACE(editor ? "in the Construction Set" : "in the game");
        frame::EditorMode = editor;
        audio::PlaySong("s3.mid");
        ASSERT_EQ(audio::Music.active, 1);
        // Minus one marks that the procedure never took its reading, which neither 0 nor 1 could
        // show.
        g_activeWhileAway = -1;
        g_timers = 0;
        // The window procedure is global, so the earlier one is kept and put back at the end of
        // each turn.
        platform::WindowProcedure previous = platform::SetWindowProcedure(RestoreOnceStopped);
        platform::SetMinimisedForTest(true);
        platform::Message timer;
        timer.kind = platform::MessageKind::Timer;
        // Four timers are just enough to reach the limit in RestoreOnceStopped if the music never
        // stops.
        for (int i = 0; i < 4; ++i) platform::PostMessage(timer);
        frame::PumpFrame(-100);
        platform::Message left;
        // When the music stops early, some of the four timers can still be queued. They are taken
        // out so that the second turn starts with its own timers only.
        while (platform::PeekMessage(&left, platform::PeekFilter::Any, true)) {}
        platform::SetWindowProcedure(previous);

        EXPECT_FALSE(platform::IsMinimised());
        EXPECT_EQ(g_activeWhileAway, 0) << "stopped while the window was away";
        EXPECT_EQ(audio::MusicStoppedWhileMinimised, 0);
        EXPECT_EQ(audio::currentSong, "s3.mid");
        EXPECT_EQ(audio::Music.active, editor ? 0 : 1) << "the song starts again, but not in the Construction Set";
    }
}

// The score table borrows the player: beginning keeps the current name in savedSong and plays the
// credits song, and ending plays the saved name again.
TEST_F(ScreenSongsTest, ScoreTablePlaysItsSongAndThePreviousOneComesBack)
{
    audio::PlaySong("s3.mid");
    audio::BeginScoreTableSong();
    EXPECT_EQ(audio::currentSong, audio::kCreditsSong);
    EXPECT_EQ(audio::savedSong, "s3.mid");
    EXPECT_EQ(audio::Music.active, 1);
    audio::EndScoreTableSong();
    EXPECT_EQ(audio::currentSong, "s3.mid");
    EXPECT_EQ(audio::Music.active, 1);
}

// Adds the sound settings dialog to the song fixture. The dialog runs without a user: scroll
// messages and clicks are sent to it, and the tests read back its controls, the settings and the
// player.
struct SoundSettingsDialogTest : ScreenSongsTest {
    platform::Dialog* dialog = nullptr;
    // Kept apart from SetUp because the controls take their state from the settings at opening, so
    // a test must change the settings first.
    void Open()
    {
        dialog =
            platform::CreateDialogForTest(audio::SoundSettingsDialogTemplate(), audio::SoundSettingsProcedure, nullptr);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture closes the music and resets the settings. It is
        // null when a test never opened it.
        if (dialog) platform::DestroyDialogForTest(dialog);
        ScreenSongsTest::TearDown();
    }
    // The position matters for the thumb notifications; the line and page steps move from where
    // the bar stands and are sent with 0.
    void ScrollMusic(int notification, int position = 0)
    {
        platform::DialogMessage m;
        m.kind = platform::DialogMessageKind::HorizontalScroll;
        m.control = audio::kMusicVolumeBar;
        m.notification = notification;
        m.position = position;
        platform::SendDialogMessage(dialog, m);
    }
    void ScrollWave(int notification, int position = 0)
    {
        platform::DialogMessage m;
        m.kind = platform::DialogMessageKind::HorizontalScroll;
        m.control = audio::kWaveVolumeBar;
        m.notification = notification;
        m.position = position;
        platform::SendDialogMessage(dialog, m);
    }
};

TEST_F(SoundSettingsDialogTest, OpensWithTheSettingsShown)
{
    settings::Settings.midiVolume = 70;
    settings::Settings.waveVolume = 35;
    // Only the voice switch differs from the defaults, so the other two boxes must still show as
    // checked.
    settings::Settings.voiceAllowed = 0;
    Open();
    EXPECT_EQ(platform::GetControlText(dialog, audio::kMusicVolumeText), "70%");
    EXPECT_EQ(platform::GetControlText(dialog, audio::kWaveVolumeText), "35%");
    EXPECT_EQ(platform::GetScrollPosition(dialog, audio::kMusicVolumeBar), 70);
    EXPECT_EQ(platform::GetScrollPosition(dialog, audio::kWaveVolumeBar), 35);
    EXPECT_TRUE(platform::IsControlChecked(dialog, audio::kSoundEffectsCheck));
    EXPECT_FALSE(platform::IsControlChecked(dialog, audio::kVoiceEffectsCheck));
    EXPECT_TRUE(platform::IsControlChecked(dialog, audio::kBackgroundMusicCheck));
    EXPECT_EQ(audio::Music.active, 0) << "outside the Construction Set opening plays nothing";
}

TEST_F(SoundSettingsDialogTest, MusicBarStepsByTenAndTheVolumeFollowsAtTheEndOfTheScroll)
{
    settings::Settings.midiVolume = 95;
    Open();
    // A step of ten from 95 would give 105, so the bar has to stop at 100.
    ScrollMusic(platform::kScrollLineRight);
    EXPECT_EQ(platform::GetScrollPosition(dialog, audio::kMusicVolumeBar), 100);
    EXPECT_EQ(platform::GetControlText(dialog, audio::kMusicVolumeText), "100%");
    EXPECT_EQ(settings::Settings.midiVolume, 95) << "line steps wait for the end of the scroll";
    ScrollMusic(platform::kScrollEnd);
    EXPECT_EQ(settings::Settings.midiVolume, 100);
    EXPECT_EQ(audio::Music.volumeWord, audio::MusicVolumeWord(100));
    // These are more page steps than the bar has room for, so the position must stay at 0 and not
    // go below it.
    for (int i = 0; i < 12; ++i) ScrollMusic(platform::kScrollPageLeft);
    EXPECT_EQ(platform::GetScrollPosition(dialog, audio::kMusicVolumeBar), 0);
    ScrollMusic(platform::kScrollThumbTrack, 42);
    EXPECT_EQ(settings::Settings.midiVolume, 42) << "a drag takes effect at once";
    EXPECT_EQ(platform::GetControlText(dialog, audio::kMusicVolumeText), "42%");
    EXPECT_EQ(audio::Music.volumeWord, audio::MusicVolumeWord(42));
}

// Unlike the music bar, one line step from 50 stores 40 at once, with no end of scroll sent.
TEST_F(SoundSettingsDialogTest, WaveBarTakesItsValueOnEveryNotification)
{
    settings::Settings.waveVolume = 50;
    Open();
    ScrollWave(platform::kScrollLineLeft);
    EXPECT_EQ(settings::Settings.waveVolume, 40);
    EXPECT_EQ(platform::GetControlText(dialog, audio::kWaveVolumeText), "40%");
    ScrollWave(platform::kScrollThumbPosition, 77);
    EXPECT_EQ(settings::Settings.waveVolume, 77);
}

// The volume is written to the settings during the scroll, so Cancel finds 30 already there and
// leaves it. The check boxes change only inside the dialog until Finished, so both switches are
// still 1 after the clicks.
TEST_F(SoundSettingsDialogTest, CancelKeepsTheVolumesButNotTheSwitches)
{
    Open();
    ScrollMusic(platform::kScrollThumbPosition, 30);
    platform::ClickControlForTest(dialog, audio::kSoundEffectsCheck);
    platform::ClickControlForTest(dialog, audio::kBackgroundMusicCheck);
    platform::ClickControlForTest(dialog, audio::kCancelButton);
    int result = 0;
    EXPECT_TRUE(platform::DialogHasEnded(dialog, &result));
    EXPECT_EQ(result, audio::kCancelButton);
    EXPECT_EQ(settings::Settings.midiVolume, 30);
    EXPECT_EQ(settings::Settings.soundAllowed, 1);
    EXPECT_EQ(settings::Settings.midiAllowed, 1);
}

TEST_F(SoundSettingsDialogTest, FinishedAppliesTheSwitchesAndMusicSwitchedOnStartsTheCurrentSong)
{
    settings::Settings.midiAllowed = 0;
    // With music off, PlaySong starts nothing but still records the name, and that is the song
    // Finished starts later.
    audio::PlaySong(audio::kTitleSong);
    EXPECT_EQ(audio::Music.active, 0);
    Open();
    // A click flips the box from the setting it opened with: music goes from off to on, voice from
    // on to off.
    platform::ClickControlForTest(dialog, audio::kBackgroundMusicCheck);
    platform::ClickControlForTest(dialog, audio::kVoiceEffectsCheck);
    platform::ClickControlForTest(dialog, audio::kFinishedButton);
    int result = 0;
    EXPECT_TRUE(platform::DialogHasEnded(dialog, &result));
    EXPECT_EQ(result, audio::kFinishedButton);
    EXPECT_EQ(settings::Settings.midiAllowed, 1);
    EXPECT_EQ(settings::Settings.voiceAllowed, 0);
    EXPECT_EQ(audio::Music.active, 1);
    EXPECT_EQ(audio::currentSong, audio::kTitleSong);

    // And off again: the music stops.
    platform::DestroyDialogForTest(dialog);
    // Open overwrites the dialog pointer, so the first dialog had to be destroyed before this. The
    // new one reads the settings just applied and shows music checked, which makes the next click
    // switch it off.
    Open();
    platform::ClickControlForTest(dialog, audio::kBackgroundMusicCheck);
    platform::ClickControlForTest(dialog, audio::kFinishedButton);
    EXPECT_EQ(settings::Settings.midiAllowed, 0);
    EXPECT_EQ(audio::Music.active, 0);
}

TEST_F(SoundSettingsDialogTest, InsideTheConstructionSetTheTitleSongPlaysWhileOpen)
{
    // The mode must be set before Open, since opening is what starts the song.
    frame::EditorMode = 1;
    Open();
    EXPECT_EQ(audio::currentSong, audio::kEditorSettingsSong);
    EXPECT_EQ(audio::Music.active, 1);
    // The constant is in capitals and the file on disk in small letters, so the name has to be
    // found whatever its case.
    EXPECT_NE(audio::Reader.file, nullptr) << "\"QRX_TTL.MID\" is the file qrx_ttl.mid";
    platform::ClickControlForTest(dialog, audio::kFinishedButton);
    // Music is still allowed in the settings; it stops because the dialog closes, as the
    // Construction Set is otherwise quiet.
    EXPECT_EQ(audio::Music.active, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
