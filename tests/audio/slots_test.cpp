// The slot operations: the switches, a missing device, a failing load, the effect set, the error box.
#include "game/audio/sounds.h"
#include "game/settings/settings.h"
#include "game/ui/message_dialogs.h"
#include "platform/audio/sound.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system/clock.h"
#include "tests/audio/sound_fixture.h"

namespace sound_test {
namespace {

// Both hooks below append here, so a test sees message boxes and dialogs in the order they came
// up. Tests that look at it clear it first.
std::vector<platform::RecordedMessageBox> g_boxes;

// Answers No at once, so no test waits for a click.
int RecordBox(const platform::RecordedMessageBox& box)
{
    g_boxes.push_back(box);
    return platform::kMessageBoxNo;
}

// The sound error box is the yes/no message dialog: recorded like a message box.
int RecordDialog(const char* text, const char* title, bool yesNo)
{
    // The record takes the title before the text, the reverse of this hook's parameters.
    g_boxes.push_back({title, text, platform::MessageBoxIcon::None,
                       yesNo ? platform::MessageBoxButtons::YesNo : platform::MessageBoxButtons::Ok, true});
    return ui::kNo;
}

// Asks the platform for the state of the buffer instead of going through the slot functions under
// test. The slot is not range-checked here, so callers pass valid numbers only.
bool Playing(int slot)
{
    // Starts at 0, so a status that is not filled in reads as not playing.
    std::uint32_t status = 0;
    if (!audio::Sounds.slots[slot].buffer) return false;
    platform::GetSoundBufferStatus(audio::Sounds.slots[slot].buffer, &status);
    return (status & platform::kSoundStatusPlaying) != 0;
}

// The hooks go in before the base class sets up and come out after it has torn down, so a box
// raised by either of those steps is recorded too.
class SlotsTest : public SoundTest {
protected:
    void SetUp() override
    {
        g_boxes.clear();
        platform::SetMessageBoxHook(RecordBox);
        ui::SetMessageDialogHook(RecordDialog);
        SoundTest::SetUp();
        // Two mono sounds of 2000 frames at 22050 a second, about 91 ms each. Tests that need
        // other names replace this library with their own.
        UseLibrary({{"BEEP", Pcm16(Ramp(2000, 3), 1, 22050)}, {"Voice1", Pcm16(Ramp(2000, 5), 1, 22050)}});
    }
    void TearDown() override
    {
        SoundTest::TearDown();
        platform::SetMessageBoxHook(nullptr);
        ui::SetMessageDialogHook(nullptr);
    }
};

TEST_F(SlotsTest, TheTwoSwitchesGateEffectsAndVoicesSeparately)
{
    ASSERT_TRUE(audio::LoadSoundSlot(audio::kSlotButton, "BEEP"));
    ASSERT_TRUE(audio::LoadSoundSlot(audio::kSlotScratchVoice, "voice1"));  // names match in any case
    // The same sound goes into three slots. With effects off the test wave must play while the
    // button slot is silent, so the slots may not share a play state.
    ASSERT_TRUE(audio::LoadSoundSlot(audio::kSlotSpin, "beep"));
    ASSERT_TRUE(audio::LoadSoundSlot(audio::kSlotTestWave, "BEEP"));
    struct Case {
        int sound, voice;
    };
    // All four settings of the two switches. A switch that gated the wrong group would show in the
    // two mixed cases.
    for (Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        settings::Settings.soundAllowed = c.sound;
        settings::Settings.voiceAllowed = c.voice;
        // Silences what the previous case started; otherwise a sound still playing would pass for
        // one the switch had let through.
        for (int slot : {audio::kSlotButton, audio::kSlotScratchVoice, audio::kSlotSpin, audio::kSlotTestWave})
            audio::StopSoundSlot(slot);
        audio::PlayEffect(audio::kSlotButton);
        audio::PlayVoice(audio::kSlotScratchVoice);
        audio::PlayEffectLooping(audio::kSlotSpin);
        audio::PlaySoundSlot(audio::kSlotTestWave);  // "Test Wave" asks no switch
        EXPECT_EQ(Playing(audio::kSlotButton), c.sound == 1) << c.sound << c.voice;
        EXPECT_EQ(Playing(audio::kSlotSpin), c.sound == 1) << c.sound << c.voice;
        EXPECT_EQ(Playing(audio::kSlotScratchVoice), c.voice == 1) << c.sound << c.voice;
        EXPECT_TRUE(Playing(audio::kSlotTestWave));
    }
}

TEST_F(SlotsTest, WithoutADeviceLoadsFailUntouchedAndReleasesStillEmpty)
{
    ASSERT_TRUE(audio::LoadSoundSlot(4, "BEEP"));
    // Kept to show below that the failed load neither freed nor replaced the buffer.
    platform::SoundBuffer* held = audio::Sounds.slots[4].buffer;
    platform::SoundDevice* device = audio::Sounds.device;
    audio::Sounds.device = nullptr;  // as if no device had ever been made
    EXPECT_FALSE(audio::LoadSoundSlot(4, "Voice1"));
    EXPECT_EQ(audio::Sounds.slots[4].buffer, held) << "a load without a device leaves the slot alone";
    EXPECT_FALSE(audio::PlaySoundSlot(4));
    EXPECT_FALSE(audio::PlaySoundSlotLooping(4));
    EXPECT_FALSE(audio::StopSoundSlot(4));
    // Releasing is the one operation that succeeds without a device, so cleanup cannot get stuck
    // on a slot that still holds a buffer.
    EXPECT_TRUE(audio::ReleaseSoundSlot(4));
    EXPECT_EQ(audio::Sounds.slots[4].buffer, nullptr);
    // Put back before the fixture tears down, which would otherwise find no device while one still
    // exists.
    audio::Sounds.device = device;
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(SlotsTest, LoadingAMissingNameIntoAnOccupiedSlotEmptiesIt)
{
    ASSERT_TRUE(audio::LoadSoundSlot(7, "BEEP"));
    // Unlike a load without a device, a load that finds no such sound does not keep the old one:
    // the slot ends up empty rather than playing a sound nobody asked for.
    EXPECT_FALSE(audio::LoadSoundSlot(7, "NOSUCH"));
    EXPECT_EQ(audio::Sounds.slots[7].buffer, nullptr);
    EXPECT_FALSE(audio::PlaySoundSlot(7));
    EXPECT_FALSE(audio::StopSoundSlot(7));
    // A null name is refused like an unknown one, without a box.
    EXPECT_FALSE(audio::LoadSoundSlot(7, nullptr));
    EXPECT_TRUE(g_boxes.empty()) << "missing sounds are silent";
}

TEST_F(SlotsTest, TheExitWaitsForTheFarewellVoiceButNotForever)
{
    // The simulated clock starts at 5000 and moves only as the code under test waits, so the times
    // below can be compared exactly.
    platform::UseSimulatedClock(true, 5000);
    ASSERT_TRUE(audio::LoadSoundSlot(audio::kSlotIntro, "Voice1"));
    ASSERT_TRUE(audio::PlaySoundSlot(audio::kSlotIntro));
    // Offline nothing mixes while we wait: the sound never ends, and the wait gives up after the sound's own
    // length (2000 frames at 22050 a second: 91 ms), not at the far limit.
    audio::WaitForSlotToEnd(audio::kSlotIntro, 3000);
    const std::uint32_t waited = platform::Milliseconds() - 5000;
    // 2000 / 22050 is 90.7 ms, rounded up to 91. The upper bound leaves a few milliseconds for the
    // step of the wait, far below the limit of 3000.
    EXPECT_GE(waited, 91u);
    EXPECT_LE(waited, 100u);
    // A limit shorter than the sound holds too.
    const std::uint32_t shortStart = platform::Milliseconds();
    // The sound still counts as playing, although more than its length has passed on the clock:
    // only mixing moves it forward. So this wait runs into its limit of 20.
    audio::WaitForSlotToEnd(audio::kSlotIntro, 20);
    EXPECT_EQ(platform::Milliseconds() - shortStart, 20u);
    Render(4 * 2000);  // 2000 frames at 22050: done within 4000 frames at 44100
    EXPECT_FALSE(audio::SlotIsPlaying(audio::kSlotIntro));
    const std::uint32_t before = platform::Milliseconds();
    audio::WaitForSlotToEnd(audio::kSlotIntro, 3000);
    EXPECT_EQ(platform::Milliseconds(), before) << "an ended sound is not waited for";
    // The clock is shared by the whole process, so the tests that follow need the real one back.
    platform::UseSimulatedClock(false);
}

TEST_F(SlotsTest, SlotNumbersOutsideTheTableAreRefusedQuietly)
{
    // One below the table, the first number past its end, and one far outside.
    for (int slot : {-1, audio::kSoundSlots, 1000}) {
        EXPECT_FALSE(audio::LoadSoundSlot(slot, "BEEP"));
        EXPECT_FALSE(audio::PlaySoundSlot(slot));
        EXPECT_FALSE(audio::StopSoundSlot(slot));
        // True, as for a slot that is already empty: after the call nothing is held under that
        // number.
        EXPECT_TRUE(audio::ReleaseSoundSlot(slot));
    }
}

TEST_F(SlotsTest, TheEffectSetLoadsWhatExistsAndReleaseAllEmptiesEverything)
{
    // Only two names of the effect set exist in this library. The load has to pass over the others
    // and still reach MOUSE.
    UseLibrary({{"BLUUP", Pcm16(Ramp(100, 1), 1, 22050)}, {"MOUSE", Pcm16(Ramp(100, 1), 1, 22050)}});
    audio::LoadEffectSet();
    for (int slot = audio::kFirstEffectSlot; slot <= audio::kLastEffectSlot; ++slot) {
        // Slot 11 is where the set puts BLUUP. Every other slot in the range must stay empty.
        const bool present = slot == 11 || slot == audio::kSlotMouse;
        EXPECT_EQ(audio::Sounds.slots[slot].buffer != nullptr, present) << slot;
    }
    // Filled by hand rather than by LoadEffectSet, to check that the release covers more than what
    // the set loaded.
    ASSERT_TRUE(audio::LoadSoundSlot(audio::kSlotButton, "BLUUP"));
    audio::ReleaseAllSounds();
    EXPECT_EQ(audio::Sounds.device, nullptr);
    EXPECT_EQ(audio::Sounds.primary, nullptr);
    for (const audio::SoundSlot& slot : audio::Sounds.slots) EXPECT_EQ(slot.buffer, nullptr);
    // With the device gone, even a sound that the library has cannot be loaded.
    EXPECT_FALSE(audio::LoadSoundSlot(11, "BLUUP"));
    // A device can be started again afterwards.
    EXPECT_TRUE(audio::StartSoundDevice());
}

TEST_F(SlotsTest, TheStartedDeviceHasItsPrimaryBufferLooping)
{
    ASSERT_NE(audio::Sounds.primary, nullptr);
    std::uint32_t status = 0;
    platform::GetSoundBufferStatus(audio::Sounds.primary, &status);
    // Compared as a whole, so both flags must be set and no other.
    EXPECT_EQ(status, platform::kSoundStatusPlaying | platform::kSoundStatusLooping);
    EXPECT_TRUE(audio::StartSoundDevice()) << "a second start is a no-op";
}

TEST_F(SlotsTest, ADeviceAlreadyInUseIsReportedUnderDSound)
{
    // The fixture has already started the device. It must let go first, or the second holder below
    // could not get it.
    audio::ReleaseAllSounds();
    platform::SoundDevice* other = nullptr;
    ASSERT_EQ(platform::CreateSoundDevice(&other), platform::kSoundOk);
    EXPECT_FALSE(audio::StartSoundDevice());
    EXPECT_EQ(audio::Sounds.device, nullptr);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "DSound");
    EXPECT_EQ(g_boxes[0].text, "Already in use");
    EXPECT_EQ(g_boxes[0].buttons, platform::MessageBoxButtons::YesNo) << "the two-button message dialog";
    // This device was never stored in audio::Sounds, so ReleaseAllSounds would not reach it and
    // the test has to free it itself.
    platform::ReleaseSoundDevice(other);
}

TEST_F(SlotsTest, ErrorTextsByResultCode)
{
    struct Case {
        platform::SoundResult code;
        // A null stands for a result that has no text. No driver is such a case at the start but
        // not when playing, which keeps a machine without sound quiet when the game starts.
        const char* start;  // at start and at the co-operative level
        const char* play;
    };
    const Case cases[] = {
        {platform::kSoundAllocated, "Already in use", "Already in use"},
        {platform::kSoundNoAggregation, "Aggregation Not Supported", "Aggregation Not Supported"},
        {platform::kSoundOutOfMemory, "Out of Memory Not Supported", "Out of Memory Not Supported"},
        {platform::kSoundInvalidParam, "INVALID Parameter", "INVALID Parameter"},
        {platform::kSoundNoDriver, nullptr, "No Driver Found"},
        {platform::kSoundBadFormat, nullptr, nullptr},
        {platform::kSoundGeneric, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The second argument picks the column: 0 for the start, 1 for playing.
        const char* start = audio::SoundErrorText(c.code, 0);
        const char* play = audio::SoundErrorText(c.code, 1);
        // A null is replaced by a word, so a result without text is compared and printed like the
        // others.
        EXPECT_STREQ(start ? start : "(none)", c.start ? c.start : "(none)");
        EXPECT_STREQ(play ? play : "(none)", c.play ? c.play : "(none)");
    }
    // The codes keep the values of the interface the game was designed on.
    EXPECT_EQ(static_cast<std::uint32_t>(platform::kSoundAllocated), 0x8878000Au);
    EXPECT_EQ(static_cast<std::uint32_t>(platform::kSoundNoDriver), 0x88780078u);
    EXPECT_EQ(static_cast<std::uint32_t>(platform::kSoundInvalidParam), 0x80070057u);
}

// No real output (the test processes run SDL's dummy driver): to the game that is no sound card.
TEST(NoSoundCard, TheDummyDriverMeansNoDeviceAndSilence)
{
    // This test has no fixture, so it clears the list and sets and removes the hooks itself.
    g_boxes.clear();
    platform::SetMessageBoxHook(RecordBox);
    ui::SetMessageDialogHook(RecordDialog);
    // Leaves the offline device of the other tests and takes the path to the real driver.
    platform::UseOfflineSoundDevice(false);
    platform::SoundDevice* device = nullptr;
    EXPECT_EQ(platform::CreateSoundDevice(&device), platform::kSoundNoDriver);
    EXPECT_EQ(device, nullptr);
    EXPECT_FALSE(audio::StartSoundDevice());
    EXPECT_EQ(audio::Sounds.device, nullptr);
    EXPECT_FALSE(audio::LoadSoundSlot(36, "BUTTON"));
    // Playing without a device must simply do nothing, as the game calls this without asking
    // whether there is sound.
    audio::PlayEffect(36);
    EXPECT_TRUE(g_boxes.empty()) << "no driver at start is not shown";
    audio::ReleaseAllSounds();
    platform::SetMessageBoxHook(nullptr);
    ui::SetMessageDialogHook(nullptr);
}

}  // namespace
}  // namespace sound_test

namespace sound_test {
namespace {

// The game thread loads, plays, stops and releases while SDL's audio thread mixes in real time: the
// sanitizers catch a buffer freed under the mixer or a half-written play state.
TEST(SoundThreads, TheGameThreadChangesSlotsWhileTheCallbackMixes)
{
    settings::Settings = settings::GameSettings();
    // Normally the dummy driver counts as no sound card. Accepting it here gives a device whose
    // callback runs on SDL's own thread, without needing any hardware.
    platform::AcceptDummySoundDriver(true);
    ASSERT_TRUE(audio::StartSoundDevice());
    // Three different rates, mono and stereo. The last sound has 50 samples at 44100, about 1 ms,
    // so it can end by itself between two rounds, while the first lasts about 136 ms.
    std::vector<std::uint8_t> images[3] = {Pcm16(Ramp(3000, 7), 1, 22050), Pcm16(Ramp(400, 50), 2, 11025),
                                           Pcm16(Ramp(50, 600), 1, 44100)};
    const std::uint32_t until = platform::Milliseconds() + 400;
    int round = 0;
    while (platform::Milliseconds() < until) {
        for (int slot = 10; slot < 18; ++slot) {
            const auto& image = images[(slot + round) % 3];
            // Over the rounds each slot goes through load, play, loop and then stop or release.
            // Slot 10 starts with a loop on an empty slot, loads in round 2, plays in round 3 and
            // loops in round 4. As 3 and 4 share no factor, its loads at rounds 2, 6 and 10 use
            // all three images.
            switch ((slot + round) % 4) {
            case 0: audio::LoadSoundSlotImage(slot, image.data(), image.size()); break;
            case 1: audio::PlaySoundSlot(slot); break;
            case 2: audio::PlaySoundSlotLooping(slot); break;
            default:
                // For one slot this turns a stop into a release every twelfth round, for slot 10
                // at rounds 9 and 21, often while its sound is looping. The next round loads it
                // again.
                if (round % 3 == 0)
                    audio::ReleaseSoundSlot(slot);
                else
                    audio::StopSoundSlot(slot);
                break;
            }
        }
        ++round;
        // Gives the audio thread time to mix between the rounds, so that changes meet sounds in
        // progress.
        platform::SleepMilliseconds(1);
    }
    // Guards the test itself: with too few rounds in the 400 ms the two threads would hardly have
    // met.
    EXPECT_GT(round, 50);
    // The device goes away while its callback may still be running, so this is part of what is
    // tested. It comes before the dummy driver is refused again.
    audio::ReleaseAllSounds();
    platform::AcceptDummySoundDriver(false);
}

}  // namespace
}  // namespace sound_test

namespace {

// Every named slot of the effect set is the slot its sound is loaded into.
TEST(EffectSlots, EachNamedSlotHoldsTheSoundItIsNamedFor)
{
    struct Named {
        int slot;
        const char* sound;
    };
    // The names are written out because they cannot be derived from the constants: kSlotDie, for
    // one, holds DIE2.
    const Named named[] = {
        {audio::kSlotFloop, "FLOOP"},
        {audio::kSlotBluup, "BLUUP"},
        {audio::kSlotYeah, "YEAH"},
        {audio::kSlotPool, "POOL"},
        {audio::kSlotExtra, "EXTRA"},
        {audio::kSlotSpin, "SPIN"},
        {audio::kSlotBoing, "BOING"},
        {audio::kSlotFall, "FALL"},
        {audio::kSlotUhOh, "UHOH"},
        {audio::kSlotCrash, "CRASH"},
        {audio::kSlotDie, "DIE2"},
        {audio::kSlotGreen, "GREEN"},
        {audio::kSlotWw, "WW"},
        {audio::kSlotUgg, "UGG"},
        {audio::kSlotGameOver, "GAMEOVER"},
        {audio::kSlotJoystick, "JOYSTICK"},
        {audio::kSlotMouse, "MOUSE"},
    };
    for (const Named& n : named) {
        // The range is checked first because the table of names starts at the first effect slot:
        // the slot number minus that first number is the index, and a slot outside the range would
        // read past the table.
        ASSERT_GE(n.slot, audio::kFirstEffectSlot);
        ASSERT_LE(n.slot, audio::kLastEffectSlot);
        EXPECT_STREQ(audio::kEffectSetNames[n.slot - audio::kFirstEffectSlot], n.sound);
    }
}

}  // namespace
