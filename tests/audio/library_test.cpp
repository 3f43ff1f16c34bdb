// The generated sound library: every WAVE name the game loads is there, in the library's one format,
// trimmed, at a common loudness; the flight loop joins without a click; two builds give the same bytes.
#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/sound/dsp.h"
#include "game/audio/sounds.h"
#include "game/frame/run_state.h"
#include "platform/storage/libraries.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/test_support.h"

// Tests the sound library from two sides: the finished zip in the game directory and the generator
// program that makes it. The fixture loads the zip into the global frame::SoundLibrary, so lookups
// by name and loads into slots draw on the same file, and ClipOf turns an entry into samples to
// measure. The build tests do without the fixture: they spawn the generator as a child process and
// judge its exit code and output bytes.
extern char** environ;

namespace sound_test {
namespace {

std::filesystem::path LibraryPath() { return testing_support::GameDir() / "tdrsnd95.zip"; }

class LibraryTest : public SoundTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first. A fatal failure in SetUp makes GoogleTest skip the
        // test body, so no test runs on a null library.
        SoundTest::SetUp();
        frame::SoundLibrary = platform::LoadResourceLibrary(LibraryPath().c_str());
        ASSERT_NE(frame::SoundLibrary, nullptr) << LibraryPath();
    }
    // Uses EXPECT because the fatal ASSERT macros cannot stand in a function that returns a value.
    // After a failure the caller still gets a clip, possibly empty, so check its size before using
    // front() or back().
    sound_gen::Clip ClipOf(const char* name)
    {
        std::vector<std::uint8_t> image;
        EXPECT_TRUE(platform::FindResourceData(frame::SoundLibrary, "WAVE", name, &image)) << name;
        sound_gen::Clip clip;
        EXPECT_TRUE(sound_gen::ReadWave(image, &clip)) << name;
        return clip;
    }
};

TEST_F(LibraryTest, EveryWaveNameOfTheGameIsThereInTheLibraryFormatAndLoads)
{
    std::vector<std::string> seen;
    for (const char* name : audio::kWaveNames) {
        ASSERT_NE(name, nullptr);
        seen.push_back(name);
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(platform::FindResourceData(frame::SoundLibrary, "WAVE", name, &image)) << name;
        // The parser gives byte offsets into the image. The format fields behind them are
        // little-endian: 22050 is 0x5622, stored as the hex bytes 22 56 00.
        std::size_t format = 0, formatSize = 0, data = 0, dataSize = 0;
        ASSERT_TRUE(audio::ParseWaveImage(image.data(), image.size(), &format, &formatSize, &data, &dataSize)) << name;
        const std::uint8_t* f = image.data() + format;
        EXPECT_EQ(f[0] | f[1] << 8, 1) << name << ": PCM";
        EXPECT_EQ(f[2] | f[3] << 8, 1) << name << ": mono";
        EXPECT_EQ(f[4] | f[5] << 8 | f[6] << 16, 22050) << name;
        EXPECT_EQ(f[14] | f[15] << 8, 16) << name << ": 16 bits";
        EXPECT_GT(dataSize, 200u) << name;
        EXPECT_TRUE(audio::LoadSoundSlot(40, name)) << name;
    }
    for (const char* name : audio::kEffectSetNames)
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
    // adjacent_find compares neighbours only, so sorting has to bring duplicates together first.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a name listed twice";
}

TEST_F(LibraryTest, ClipsAreTrimmedAndShareOneLoudness)
{
    const float target = sound_gen::GatedRms(ClipOf("BLUUP"));
    for (const char* name : audio::kWaveNames) {
        const std::string n = name;
        if (n == "SPIN") continue;  // the loop is measured below
        sound_gen::Clip clip = ClipOf(name);
        ASSERT_FALSE(clip.empty()) << name;
        auto loud = [](float s) { return std::fabs(s) > 0.004f; };
        // Both are counts of quiet samples, one from each end. If no sample passes the threshold,
        // each equals the clip's whole length, so a long silent clip fails as well.
        const auto first = std::find_if(clip.begin(), clip.end(), loud) - clip.begin();
        const auto last = std::find_if(clip.rbegin(), clip.rend(), loud) - clip.rbegin();
        EXPECT_LT(first, sound_gen::Frames(0.05)) << name << ": silence before";
        EXPECT_LT(last, sound_gen::Frames(0.05)) << name << ": silence after";
        const float rms = sound_gen::GatedRms(clip);
        // An amplitude ratio in decibels: 2.5 dB either way allows about 0.75 to 1.33 times the
        // reference, and -10 dB is about 0.32 times.
        const double db = 20 * std::log10(rms / target);
        if (n == "BUTTON")
            EXPECT_LT(db, -10) << "the click is quiet";
        else
            EXPECT_NEAR(db, 0, 2.5) << name;
    }
}

TEST_F(LibraryTest, TheFlightLoopJoinsWithoutAClick)
{
    sound_gen::Clip spin = ClipOf("SPIN");
    ASSERT_GT(spin.size(), 1000u);
    float largestStep = 0;
    for (std::size_t i = 1; i < spin.size(); ++i) largestStep = std::max(largestStep, std::fabs(spin[i] - spin[i - 1]));
    const float joint = std::fabs(spin.front() - spin.back());
    EXPECT_LE(joint, largestStep) << "the step from the last sample to the first is no bigger than any other";
    EXPECT_GT(std::fabs(spin.front()) + std::fabs(spin.back()), 0.0f) << "not faded to silence at the joint";

    // Heard through the mixer at its own rate, the second time round is the first again.
    ASSERT_TRUE(audio::LoadSoundSlot(audio::kSlotSpin, "SPIN"));
    ASSERT_TRUE(audio::PlaySoundSlotLooping(audio::kSlotSpin));
    const int period = static_cast<int>(spin.size()) * 2;  // 22050 to 44100
    std::vector<float> mix = Render(3 * period);
    float seam = 0, inside = 0;
    // The mix holds stereo pairs, so mix[2 * i] is the left side. Three periods contain two joins,
    // at frames period and 2 * period.
    for (int i = 1; i < 3 * period; ++i) {
        const float step = std::fabs(mix[2 * i] - mix[2 * i - 2]);
        if (i % period == 0)
            seam = std::max(seam, step);
        else
            inside = std::max(inside, step);
    }
    EXPECT_LE(seam, inside);
}

// Returns the program's exit code, or -1 if it could not be spawned or did not exit normally. args
// must not be empty, and args[0] must be a path, because posix_spawn does not search PATH.
int RunProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundLibraryBuild, TwoBuildsGiveTheSameBytes)
{
    const std::filesystem::path dir = testing_support::MakeTempDir("sound-build");
    // Each run gets its own zip name and directory, so a path that leaked into the output would
    // make the bytes differ.
    for (const char* run : {"a", "b"})
        ASSERT_EQ(RunProgram({TDR_MAKE_SOUNDS, (dir / run).string() + ".zip", TDR_ESPEAK, (dir / run).string()}), 0);
    const auto a = testing_support::ReadFileBytes(dir / "a.zip");
    ASSERT_GT(a.size(), 100000u);
    EXPECT_TRUE(a == testing_support::ReadFileBytes(dir / "b.zip"));
    EXPECT_TRUE(a == testing_support::ReadFileBytes(LibraryPath())) << "the game directory's library is the same build";
}

TEST(SoundLibraryBuild, WithoutTheSpeechProgramTheBuildFailsAndSaysWhy)
{
    const std::filesystem::path dir = testing_support::MakeTempDir("sound-nospeech");
    // Nothing here creates the speech program named in this call. The code must be exactly 1, so a
    // generator that was killed or never started, which gives -1, does not pass.
    EXPECT_EQ(RunProgram({TDR_MAKE_SOUNDS, (dir / "x.zip").string(), (dir / "no-espeak-ng").string(), dir.string()}),
              1);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.zip"));
}

}  // namespace
}  // namespace sound_test
