// The mixer, heard through the slots: replays, the volume law, loops, stops, formats and resampling.
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "game/audio/sounds.h"
#include "game/settings/settings.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound.h"
#include "tests/audio/sound_fixture.h"

namespace sound_test {
namespace {

// Plays known samples through the game's slots and compares the rendered output with them frame by
// frame. The fixture puts a 1000-frame ramp in slot 12; tests that need other sounds switch to a
// library of their own and then load a slot from it. Render returns interleaved left and right
// floats, and kSampleScale brings 16-bit samples to that range, so -32768 becomes -1.0. The last
// test leaves the slots aside and drives the device itself, whose thread calls a counting
// renderer.
constexpr float kSampleScale = 1.0f / 32768.0f;

class MixerTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ramp_ = Ramp(1000, 20);
        // Stored at 44100, the rate of the rendered output, so frame i of the clip is frame i of
        // the mix and no resampling blurs the comparison.
        UseLibrary({{"RAMP", Pcm16(ramp_, 1, 44100)}});
        ASSERT_TRUE(audio::LoadSoundSlot(12, "RAMP"));
    }
    float Ramped(int frame) const { return ramp_[static_cast<std::size_t>(frame)] * kSampleScale; }
    std::vector<std::int16_t> ramp_;
};

TEST_F(MixerTest, ReplayingASoundingSlotRestartsItFromTheBeginning)
{
    ASSERT_TRUE(audio::PlaySoundSlot(12));
    std::vector<float> first = Render(300);
    for (int i = 0; i < 300; ++i) {
        ASSERT_FLOAT_EQ(first[2 * i], Ramped(i)) << i;
        ASSERT_FLOAT_EQ(first[2 * i + 1], Ramped(i)) << i;  // mono is heard on both sides
    }
    // The first play still has 700 frames to go here. Were a second instance mixed in, frame i
    // would be Ramped(i) plus Ramped(300 + i).
    ASSERT_TRUE(audio::PlaySoundSlot(12));
    std::vector<float> again = Render(50);
    for (int i = 0; i < 50; ++i) ASSERT_FLOAT_EQ(again[2 * i], Ramped(i)) << "one instance, cut off and restarted";
}

TEST_F(MixerTest, VolumeFollowsTheEffectsVolumeAtEveryPlay)
{
    struct Case {
        int waveVolume;
        std::int32_t attenuation;  // hundredths of a decibel
        float gain;
    };
    // From 0 to 100 the attenuation is (volume - 100) * 10: 50 gives -500, which is -5 dB, a gain
    // of 10^(-5/20) = 0.56234. Settings outside the range act as the nearer end, so 250 plays like
    // 100 and -7 like 0.
    const Case cases[] = {
        {100, 0, 1.0f}, {50, -500, 0.56234f}, {0, -1000, 0.31623f}, {250, 0, 1.0f}, {-7, -1000, 0.31623f}};
    for (const Case& c : cases) {
        settings::Settings.waveVolume = c.waveVolume;
        ASSERT_TRUE(audio::PlaySoundSlot(12));
        // Starts at a value no case expects, so a query that wrote nothing would fail.
        std::int32_t volume = 1;
        platform::GetSoundBufferVolume(audio::Sounds.slots[12].buffer, &volume);
        EXPECT_EQ(volume, c.attenuation) << c.waveVolume;
        std::vector<float> mix = Render(200);
        EXPECT_NEAR(mix[2 * 150], Ramped(150) * c.gain, 1e-4) << c.waveVolume;
    }
}

TEST_F(MixerTest, LoopingJoinsTheEndToTheStartWithoutAGap)
{
    std::vector<std::int16_t> period;
    for (int i = 0; i < 64; ++i) period.push_back(static_cast<std::int16_t>(10000 * std::sin(2 * 3.14159265 * i / 64)));
    UseLibrary({{"LOOP", Pcm16(period, 1, 44100)}});
    ASSERT_TRUE(audio::LoadSoundSlot(15, "LOOP"));
    ASSERT_TRUE(audio::PlaySoundSlotLooping(15));
    // 461 frames cross the join seven times, the last at frame 448, and end inside a period. One
    // extra or dropped frame at a join would shift every later sample against i % 64.
    std::vector<float> mix = Render(64 * 7 + 13);
    for (int i = 0; i < 64 * 7 + 13; ++i) ASSERT_FLOAT_EQ(mix[2 * i], period[i % 64] * kSampleScale) << i;
    std::uint32_t status = 0;
    platform::GetSoundBufferStatus(audio::Sounds.slots[15].buffer, &status);
    EXPECT_EQ(status, platform::kSoundStatusPlaying | platform::kSoundStatusLooping);
}

TEST_F(MixerTest, AOncePlayEndsAndFallsSilent)
{
    ASSERT_TRUE(audio::PlaySoundSlot(12));
    std::vector<float> mix = Render(1200);
    EXPECT_FLOAT_EQ(mix[2 * 999], Ramped(999));
    for (int i = 1000; i < 1200; ++i) ASSERT_EQ(mix[2 * i], 0.0f) << i;
    // Preset to non-zero, so the zero below must come from the query.
    std::uint32_t status = 7;
    platform::GetSoundBufferStatus(audio::Sounds.slots[12].buffer, &status);
    EXPECT_EQ(status, 0u);
}

TEST_F(MixerTest, StopKeepsThePositionAndTheNextPlayStartsAgainAtZero)
{
    platform::SoundBuffer* buffer = audio::Sounds.slots[12].buffer;
    ASSERT_TRUE(audio::PlaySoundSlot(12));
    Render(100);
    ASSERT_TRUE(audio::StopSoundSlot(12));
    // Rendering goes on while the slot is stopped; the position read afterwards shows that these
    // 20 frames did not move it.
    std::vector<float> stopped = Render(20);
    for (float s : stopped) ASSERT_EQ(s, 0.0f);
    std::uint32_t position = 0;
    platform::GetSoundBufferPosition(buffer, &position);
    EXPECT_EQ(position, 200u) << "100 frames of 2 bytes";

    // The device itself resumes where it stopped...
    ASSERT_EQ(platform::PlaySoundBuffer(buffer, 0), platform::kSoundOk);
    EXPECT_FLOAT_EQ(Render(1)[0], Ramped(100));
    // ...but a slot's play always rewinds first.
    ASSERT_TRUE(audio::StopSoundSlot(12));
    ASSERT_TRUE(audio::PlaySoundSlot(12));
    // Index 2 is the left sample of the second frame. Without the rewind the play would go on from
    // frame 101, and Ramped(102) would be heard here.
    EXPECT_FLOAT_EQ(Render(2)[2], Ramped(1));
}

TEST_F(MixerTest, SoundsOfEveryFormatPlayAtTheirOwnSpeed)
{
    // Constant levels survive any resampling exactly, and the length shows the rate was honoured.
    Bytes eightStereo;
    // 8-bit samples are unsigned with silence at 128, so 192 is (192 - 128) / 128 = 0.5 and 64 is
    // -0.5.
    for (int i = 0; i < 100; ++i) {
        eightStereo.push_back(192);  // left +0.5
        eightStereo.push_back(64);   // right -0.5
    }
    std::vector<std::int16_t> sixteenMono(441, 8192);
    std::vector<std::int16_t> sixteenStereo;
    for (int i = 0; i < 220; ++i) {
        sixteenStereo.push_back(-16384);
        sixteenStereo.push_back(4096);
    }
    UseLibrary({
        {"E8S11", RiffImage({{"fmt ", FormatBody(1, 2, 11025, 8)}, {"data", eightStereo}})},
        {"M16R22", Pcm16(sixteenMono, 1, 22050)},
        {"S16R44", Pcm16(sixteenStereo, 2, 44100)},
    });
    struct Case {
        const char* name;
        int outputFrames;  // at 44100
        float left, right;
    };
    // The length scales with 44100 over the clip's rate: 100 frames at 11025 become 400, and 441
    // at 22050 become 882. The levels are sample / 32768, so 8192 gives 0.25.
    const Case cases[] = {{"E8S11", 400, 0.5f, -0.5f}, {"M16R22", 882, 0.25f, 0.25f}, {"S16R44", 220, -0.5f, 0.125f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(audio::LoadSoundSlot(3, c.name)) << c.name;
        ASSERT_TRUE(audio::PlaySoundSlot(3));
        std::vector<float> mix = Render(c.outputFrames + 10);
        // The frames right around the end are left unchecked, as resampling may blend the last
        // samples with the silence after them.
        for (int i = 0; i < c.outputFrames - 4; ++i) {
            ASSERT_NEAR(mix[2 * i], c.left, 1e-5) << c.name << " frame " << i;
            ASSERT_NEAR(mix[2 * i + 1], c.right, 1e-5) << c.name << " frame " << i;
        }
        for (int i = c.outputFrames + 1; i < c.outputFrames + 10; ++i) ASSERT_EQ(mix[2 * i], 0.0f) << c.name;
    }
}

TEST_F(MixerTest, SeveralSlotsMixAndTheSumIsHeldToFullScale)
{
    std::vector<std::int16_t> loud(500, 30000);
    UseLibrary({{"LOUD", Pcm16(loud, 1, 44100)}});
    ASSERT_TRUE(audio::LoadSoundSlot(16, "LOUD"));
    ASSERT_TRUE(audio::LoadSoundSlot(17, "LOUD"));
    settings::Settings.waveVolume = 0;  // each at 0.316 of 0.9155: together still below full scale
    audio::PlaySoundSlot(16);
    audio::PlaySoundSlot(17);
    EXPECT_NEAR(Render(10)[0], 2 * 30000 * kSampleScale * 0.31623f, 1e-4);
    // At full volume the sum would be 2 * 0.9155 = 1.83, so the mix must stop at exactly 1.0. Both
    // slots restart, which keeps them sounding together.
    settings::Settings.waveVolume = 100;
    audio::PlaySoundSlot(16);
    audio::PlaySoundSlot(17);
    EXPECT_EQ(Render(10)[0], 1.0f);
}

}  // namespace
}  // namespace sound_test

namespace sound_test {
namespace {

// Atomic because the device's thread adds to it while the test thread polls it.
std::atomic<int> g_callbacks{0};

void CountingRenderer(float* mix, int frames, void*)
{
    for (int i = 0; i < 2 * frames; ++i) mix[i] += 2.0f;  // clipped to full scale by the device
    g_callbacks.fetch_add(1);
}

// The real device path under SDL's dummy driver (what the tests run on): it opens, counts its users,
// and calls the renderers from its own thread.
TEST(AudioDevice, TheDummyDriverOpensCountedAndRunsTheCallback)
{
    ASSERT_TRUE(platform::OpenAudioDevice());
    EXPECT_TRUE(platform::AudioDeviceIsDummy());
    EXPECT_GT(platform::AudioSampleRate(), 0);
    ASSERT_TRUE(platform::OpenAudioDevice());  // a second user
    platform::CloseAudioDevice();
    EXPECT_TRUE(platform::AudioDeviceIsOpen()) << "still held by the first user";
    platform::SetEffectsRenderer(CountingRenderer, nullptr);
    // The device's thread runs when the machine lets it: wait for it, bounded far beyond a loaded machine.
    for (int i = 0; i < 3000 && g_callbacks.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(g_callbacks.load(), 2);
    platform::SetEffectsRenderer(nullptr, nullptr);
    std::vector<float> mix(8, 0.0f);
    platform::SetEffectsRenderer(CountingRenderer, nullptr);
    platform::RenderAudioOffline(mix.data(), 4);
    EXPECT_EQ(mix[0], 1.0f);
    platform::SetEffectsRenderer(nullptr, nullptr);
    // Pairs with the first open. The close further up only dropped the second user, so this one
    // has to shut the device.
    platform::CloseAudioDevice();
    EXPECT_FALSE(platform::AudioDeviceIsOpen());
}

}  // namespace
}  // namespace sound_test
