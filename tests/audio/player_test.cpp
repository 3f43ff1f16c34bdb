// The song player on the real MIDI layer: notes reach the synthesiser at the right sample times and are
// heard there, the stop handshake (both buffers back, or the 2000 ms bound), a failed start, the
// open failures, and real-time play under the dummy driver through the loop point.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "game/settings/settings.h"
#include "platform/audio/audio_device.h"
#include "platform/video/window.h"
#include "tests/audio/music_fixtures.h"
#include "tests/support/test_support.h"

using namespace music_test;

namespace {

struct Heard {
    std::uint64_t frame;
    int status;
    int key;
    int velocity;
};

std::mutex g_heardMutex;
std::vector<Heard> g_heard;

void Probe(std::uint64_t frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2, void*)
{
    std::lock_guard<std::mutex> lock(g_heardMutex);
    g_heard.push_back({frame, status, data1, data2});
}

std::vector<Heard> NoteOns()
{
    std::lock_guard<std::mutex> lock(g_heardMutex);
    std::vector<Heard> ons;
    for (const Heard& h : g_heard) {
        if ((h.status & 0xF0) == 0x90 && h.velocity > 0) ons.push_back(h);
    }
    return ons;
}

// The fixture song: division 96, 500000 us per quarter (so 1 tick = 5208.33 us), then a tempo change.
// Notes of channel 0 at ticks 0, 96, 192, 288 (quarters at 120 bpm: 0, 0.5, 1.0, 1.5 s), a tempo of
// 250000 from tick 384, then notes at 384 and 480 (2.0 s and 2.25 s). The song loops after 576 ticks (2.5 s).
std::vector<std::uint8_t> FixtureSong()
{
    smf::Track conductor, piano;
    conductor.Tempo(0, 500000);
    conductor.Tempo(384, 250000);
    piano.Program(0, 0, 0);
    const std::uint32_t ticks[] = {0, 96, 192, 288, 384, 480};
    int key = 60;
    for (std::uint32_t tick : ticks) piano.Note(tick, 48, 0, key++, 110);
    piano.Controller(576, 0, 11, 127);  // holds the loop point at the bar's end
    return smf::EncodeFile({conductor, piano}, 96);
}

// Expected frame of each fixture note at 44100 frames per second.
std::vector<double> FixtureFrames()
{
    std::vector<double> seconds = {0.0, 0.5, 1.0, 1.5, 2.0, 2.25};
    std::vector<double> frames;
    for (double s : seconds) frames.push_back(s * 44100.0);
    return frames;
}

struct MusicPlayerTest : testing::Test {
    BoxRecorder boxes;
    std::filesystem::path dir;
    void SetUp() override
    {
        FreshReader();
        dir = testing_support::MakeTempDir("songs");
        audio::musicFolder = dir.string() + "/";
        settings::Settings.midiAllowed = 1;
        platform::UseOfflineMidi(true);
        {
            std::lock_guard<std::mutex> lock(g_heardMutex);
            g_heard.clear();
        }
        platform::SetMidiEventProbe(Probe, nullptr);
    }
    void TearDown() override
    {
        platform::HoldMidiDoneMessages(false);
        audio::CloseMusic();
        platform::SetMidiEventProbe(nullptr, nullptr);
        platform::UseOfflineMidi(false);
        platform::AllowMidiOnDummyDevice(false);
    }
    void WriteSong(const char* name, const std::vector<std::uint8_t>& bytes)
    {
        testing_support::WriteFileBytes(dir / name, bytes);
    }
    // Renders offline in device-sized blocks, letting the dispatcher refill between blocks as it would
    // while a real device plays the block.
    std::vector<float> Render(int frames)
    {
        std::vector<float> out;
        std::vector<float> block(2 * 512);
        for (int done = 0; done < frames; done += 512) {
            platform::RenderAudioOffline(block.data(), 512);
            out.insert(out.end(), block.begin(), block.end());
            // Bounded far beyond a loaded machine; it returns as soon as the dispatcher is idle.
            if (audio::Music.stream) platform::WaitMidiDispatcherIdle(audio::Music.stream, 30000);
        }
        return out;
    }
};

TEST_F(MusicPlayerTest, NotesReachTheSynthesiserAtTheirSampleTimesAndAreHeard)
{
    WriteSong("fixture.mid", FixtureSong());
    audio::OpenMusicStream();
    ASSERT_TRUE(boxes.Boxes().empty());
    ASSERT_TRUE(platform::WaitMidiSynthReady(60000)) << "a General MIDI soundfont is installed";
    audio::SetMusicVolume(100);
    audio::PlaySong("FIXTURE.MID");
    ASSERT_NE(audio::Music.stream, nullptr);
    std::uint64_t start = platform::MidiRenderedFrames();
    // Two passes and a bit: 2.5 s a pass.
    std::vector<float> audio = Render(static_cast<int>(5.6 * 44100));
    std::vector<Heard> ons = NoteOns();
    ASSERT_GE(ons.size(), 12u);
    std::vector<double> expected = FixtureFrames();
    const double pass = 2.5 * 44100.0;
    for (std::size_t i = 0; i < 12; ++i) {
        double want = expected[i % 6] + pass * static_cast<double>(i / 6);
        double got = static_cast<double>(ons[i].frame - start);
        EXPECT_NEAR(got, want, 1.0) << "note " << i;
        EXPECT_EQ(ons[i].key, 60 + static_cast<int>(i % 6));
    }
    EXPECT_EQ(platform::MidiStreamUnderruns(audio::Music.stream), 0u);
    // Heard: each note's onset raises the energy of the 20 ms after it well above the 20 ms before.
    auto energy = [&](double from, double to) {
        double sum = 0;
        for (auto f = static_cast<std::size_t>(std::max(0.0, from)); f < static_cast<std::size_t>(to); ++f)
            sum += audio[2 * f] * audio[2 * f] + audio[2 * f + 1] * audio[2 * f + 1];
        return sum;
    };
    const double window = 0.02 * 44100;
    for (std::size_t i = 1; i < 6; ++i) {
        double at = expected[i];
        EXPECT_GT(energy(at, at + window), 2.0 * energy(at - 2 * window, at - window)) << "onset " << i;
    }
    EXPECT_GT(energy(expected[0], expected[0] + window), 0.01);
    // Volume 0 silences the music; the word reaches the synthesiser.
    audio::SetMusicVolume(0);
    std::uint32_t word = 1;
    platform::MidiOutGetVolume(audio::Music.stream, &word);
    EXPECT_EQ(word, 0u);
    std::vector<float> quiet = Render(44100 / 2);
    double peak = 0;
    for (float v : quiet) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    EXPECT_EQ(peak, 0.0);
}

TEST_F(MusicPlayerTest, StopWaitsForBothBuffersAndReleasesEverything)
{
    WriteSong("fixture.mid", FixtureSong());
    audio::OpenMusicStream();
    ASSERT_TRUE(platform::WaitMidiSynthReady(60000));
    audio::PlaySong("fixture.mid");
    Render(44100);
    EXPECT_EQ(audio::Music.buffersNotQueued, 0) << "both buffers are out while the song plays";
    auto before = std::chrono::steady_clock::now();
    audio::StopMusic();
    auto took = std::chrono::steady_clock::now() - before;
    // Not the two seconds' bound: the callback's count below shows the buffers came back in time.
    EXPECT_LT(took, std::chrono::milliseconds(1990));
    EXPECT_EQ(audio::Music.buffersNotQueued, 2) << "the callback counted both buffers back";
    EXPECT_EQ(audio::Music.active, 0);
    EXPECT_EQ(audio::Music.status, audio::kMusicPlaying);
    EXPECT_EQ(audio::Music.stream, nullptr) << "a stop closes the stream; the next start opens it";
    EXPECT_EQ(audio::Reader.file, nullptr);
    EXPECT_EQ(audio::Music.buffers[0].data, nullptr);
    // The next start opens the stream again and plays from the beginning.
    {
        std::lock_guard<std::mutex> lock(g_heardMutex);
        g_heard.clear();
    }
    audio::RestartCurrentSong();
    Render(4096);
    std::vector<Heard> ons = NoteOns();
    ASSERT_FALSE(ons.empty());
    EXPECT_EQ(ons[0].key, 60);
}

TEST_F(MusicPlayerTest, StopWhoseBuffersDoNotComeBackEndsAfterTwoSeconds)
{
    WriteSong("fixture.mid", FixtureSong());
    audio::OpenMusicStream();
    ASSERT_TRUE(platform::WaitMidiSynthReady(60000));
    audio::PlaySong("fixture.mid");
    Render(8192);
    platform::HoldMidiDoneMessages(true);
    auto before = std::chrono::steady_clock::now();
    audio::StopMusic();
    auto took = std::chrono::steady_clock::now() - before;
    EXPECT_GE(took, std::chrono::milliseconds(1990));
    EXPECT_LT(took, std::chrono::milliseconds(15000)) << "the wait is bounded (a loaded machine may add to it)";
    EXPECT_EQ(audio::Music.active, 0);
    EXPECT_EQ(audio::Music.stream, nullptr);
    EXPECT_EQ(audio::Music.buffers[0].data, nullptr);
    EXPECT_EQ(audio::Music.buffers[1].data, nullptr);
    // Released late, the held messages reach nobody: the stream is gone.
    platform::HoldMidiDoneMessages(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(audio::Music.buffersNotQueued, 2) << "no late callback counted anything";
    EXPECT_EQ(audio::Music.status, audio::kMusicPlaying);
}

TEST_F(MusicPlayerTest, SongThatFailedToStartIsReleasedAtOnceByTheNextStop)
{
    audio::OpenMusicStream();
    ASSERT_TRUE(platform::WaitMidiSynthReady(60000));
    audio::PlaySong("nothere.mid");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "MIDI");
    EXPECT_EQ(audio::Music.active, 1) << "the player is active with nothing out";
    EXPECT_EQ(audio::Music.buffersNotQueued, 2);
    platform::HoldMidiDoneMessages(true);  // a wait would now run into the bound
    auto before = std::chrono::steady_clock::now();
    audio::StopMusic();
    // At once: well inside the two seconds a wait would run into, whatever else the machine does.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1500));
    EXPECT_EQ(audio::Music.active, 0);
}

TEST_F(MusicPlayerTest, CorruptSongDuringPlayFallsSilentAndTheNextStartPlaysAgain)
{
    // A good first stretch, then data cut short: the fill reports corrupt and the reader closes.
    std::vector<std::uint8_t> data;
    for (int i = 0; i < 40; ++i) data.insert(data.end(), {0x08, 0x90, static_cast<std::uint8_t>(40 + i), 0x50});
    data.insert(data.end(), {0x10, 0x90, 0x3C});
    WriteSong("broken.mid", RawFile({RawTrack(data)}));
    audio::OpenMusicStream();
    ASSERT_TRUE(platform::WaitMidiSynthReady(60000));
    audio::PlaySong("broken.mid");
    Render(3 * 44100);
    EXPECT_EQ(audio::Reader.file, nullptr) << "the reader is closed after the damage";
    EXPECT_EQ(audio::Music.active, 1);
    EXPECT_TRUE(boxes.Boxes().empty()) << "damage during play shows no box";
    audio::StopMusic();
    EXPECT_EQ(audio::Music.active, 0);
}

TEST_F(MusicPlayerTest, RewindThatCannotReadGivesItsBoxOnTheGameThreadAtTheNextStart)
{
    WriteSong("fixture.mid", FixtureSong());
    audio::OpenMusicStream();
    ASSERT_TRUE(platform::WaitMidiSynthReady(60000));
    audio::PlaySong("fixture.mid");
    Render(44100);
    // The file shrinks under the player: the rewind at the loop point cannot read the tracks again.
    std::filesystem::resize_file(dir / "fixture.mid", 20);
    Render(3 * 44100);
    EXPECT_TRUE(boxes.Boxes().empty()) << "no box from the callback's thread";
    WriteSong("fixture.mid", FixtureSong());
    audio::RestartCurrentSong();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "MIDI|Read error on input file or file is corrupt.\n");
    EXPECT_TRUE(boxes.Boxes()[0].ownedByMainWindow);
    EXPECT_NE(audio::Reader.file, nullptr) << "the new start plays";
}

TEST_F(MusicPlayerTest, BackgroundMusicOffOrMinimisedStartsNothingButKeepsTheSong)
{
    WriteSong("fixture.mid", FixtureSong());
    settings::Settings.midiAllowed = 0;
    audio::PlaySong("fixture.mid");
    EXPECT_EQ(audio::currentSong, "fixture.mid");
    EXPECT_EQ(audio::Music.active, 0);
    settings::Settings.midiAllowed = 1;
    platform::SetMinimisedForTest(true);
    audio::RestartCurrentSong();
    EXPECT_EQ(audio::Music.active, 0);
    platform::SetMinimisedForTest(false);
    audio::RestartCurrentSong();
    EXPECT_EQ(audio::Music.active, 1);
}

TEST_F(MusicPlayerTest, NoSoundFontMeansBadDeviceIdAndTheGameGoesOn)
{
    platform::SetSoundFontCandidates({(dir / "none.sf2").string()});
    audio::OpenMusicStream();
    std::vector<std::string> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Error:|Bad Device ID");
    EXPECT_FALSE(boxes.Boxes()[0].ownedByMainWindow);
    EXPECT_EQ(audio::Music.stream, nullptr);
    WriteSong("fixture.mid", FixtureSong());
    audio::PlaySong("fixture.mid");  // tries to open again, quietly
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    audio::StopMusic();
    platform::SetSoundFontCandidates({"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                      "/usr/share/sounds/sf2/default-GM.sf2"});
}

TEST_F(MusicPlayerTest, UnderTheDummyDriverASongPlaysThroughItsLoopTwiceWithoutRunningDry)
{
    platform::UseOfflineMidi(false);
    platform::AllowMidiOnDummyDevice(true);
    // A short loop of 0.6 s: notes every 0.1 s on two tracks.
    smf::Track conductor, notes;
    conductor.Tempo(0, 400000);  // 96 ticks = 0.4 s
    for (int i = 0; i < 6; ++i) notes.Note(static_cast<std::uint32_t>(24 * i), 12, 0, 60 + i, 90);
    notes.Controller(144, 0, 11, 127);
    WriteSong("loop.mid", smf::EncodeFile({conductor, notes}, 96));
    audio::OpenMusicStream();
    ASSERT_TRUE(boxes.Boxes().empty());
    ASSERT_TRUE(platform::WaitMidiSynthReady(60000));
    ASSERT_TRUE(platform::AudioDeviceIsOpen());
    audio::PlaySong("loop.mid");
    // The device's thread plays at its own pace, slower on a loaded machine: wait for what it has to play
    // (the loop heard three times, about 1.3 s when nothing else runs), not for a fixed time.
    std::vector<Heard> ons;
    int firstNotes = 0;
    for (int waited = 0; waited < 30000 && firstNotes < 3; waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ons = NoteOns();
        firstNotes = 0;
        for (const Heard& h : ons) firstNotes += h.key == 60;
    }
    EXPECT_GE(firstNotes, 3) << "the first note came back after the loop point at least twice";
    EXPECT_EQ(platform::MidiStreamUnderruns(audio::Music.stream), 0u);
    // Spacing stays exact across the loop point: 0.1 s between all successive notes.
    for (std::size_t i = 1; i < ons.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(ons[i].frame - ons[i - 1].frame), 0.1 * platform::AudioSampleRate(), 1.0);
    }
    audio::StopMusic();
}

}  // namespace
