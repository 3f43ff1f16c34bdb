// Walking RIFF images: the chunk rules, and images that lie. A bad image leaves the slot empty or plays
// correctly; it never reads outside its bytes (the sanitizers watch).
#include "game/audio/sounds.h"
#include "tests/audio/sound_fixture.h"

namespace sound_test {
namespace {

// Multiples of 7 cut to a byte (0, 7, 14 and so on), so neighbouring bytes differ and contents are
// not mistaken for padding.
Bytes Samples(std::size_t count)
{
    Bytes data(count);
    for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    return data;
}

Bytes Pcm() { return FormatBody(1, 1, 22050, 16); }

// One image and what the parser should report for it. The offsets count from the start of the
// image and point at a chunk's contents, past its 8-byte header.
struct WalkCase {
    const char* what;
    Bytes image;
    bool ok;
    std::size_t format = 0, formatSize = 0, data = 0, dataSize = 0;  // expected when ok
};

std::vector<WalkCase> WalkCases()
{
    std::vector<WalkCase> cases;
    // The RIFF header takes 12 bytes and the chunk header 8, so the format starts at 20. It ends
    // at 36, and another chunk header puts the data at 44.
    cases.push_back({"plain", RiffImage({{"fmt ", Pcm()}, {"data", Samples(8)}}), true, 20, 16, 44, 8});
    cases.push_back({"data before fmt", RiffImage({{"data", Samples(8)}, {"fmt ", Pcm()}}), true, 36, 16, 20, 8});
    // The 3 bytes at 20 end at 23 and the pad moves the next header to 24, so the format is at 32.
    // Without the pad rule the walk would read that header one byte early.
    cases.push_back({"odd chunk then its pad byte",
                     RiffImage({{"LIST", Samples(3)}, {"fmt ", Pcm()}, {"data", Samples(6)}}), true, 32, 16, 56, 6});
    cases.push_back({"odd data at the end without its pad", RiffImage({{"fmt ", Pcm()}, {"data", Samples(5), false}}),
                     true, 20, 16, 44, 5});
    // Fourteen bytes reach through the block size and lack only the bits field, which the parser
    // accepts. Twelve, in the next case, end before the block size and are refused.
    cases.push_back({"fmt of 14 bytes", RiffImage({{"fmt ", FormatBody(1, 1, 22050, 16, 14)}, {"data", Samples(4)}}),
                     true, 20, 14, 42, 4});
    cases.push_back(
        {"fmt of 12 bytes", RiffImage({{"fmt ", FormatBody(1, 1, 22050, 16, 12)}, {"data", Samples(4)}}), false});
    // The second format has only 2 bytes, so taking it in place of the first would give a
    // different offset and size.
    cases.push_back({"a second fmt is skipped",
                     RiffImage({{"fmt ", Pcm()}, {"fmt ", FormatBody(1, 1, 22050, 16, 2)}, {"data", Samples(4)}}), true,
                     20, 16, 54, 4});
    cases.push_back({"no data", RiffImage({{"fmt ", Pcm()}, {"LIST", Samples(4)}}), false});
    cases.push_back({"no fmt", RiffImage({{"data", Samples(4)}}), false});
    cases.push_back({"data size past the end is cut to the bytes there",
                     RiffImage({{"fmt ", Pcm()}, {"data", Samples(10), true, 5000}}), true, 20, 16, 44, 10});
    cases.push_back({"RIFF length past the end", RiffImage({{"fmt ", Pcm()}, {"data", Samples(10)}}, 0x7FFFFFF0), true,
                     20, 16, 44, 10});
    // A length of 40 counts from byte 8, so the walk ends at 48 and leaves 4 of the 10 data bytes
    // that start at 44.
    cases.push_back({"RIFF length ending inside the data chunk",
                     RiffImage({{"fmt ", Pcm()}, {"data", Samples(10)}}, 40), true, 20, 16, 44, 4});
    // The end falls on 44, right where the data starts. The parser still reports the chunk, with
    // size 0; refusing empty data is left to the loading.
    cases.push_back({"RIFF length that leaves the data empty", RiffImage({{"fmt ", Pcm()}, {"data", Samples(10)}}, 36),
                     true, 20, 16, 44, 0});
    cases.push_back(
        {"RIFF length with no room for a chunk", RiffImage({{"fmt ", Pcm()}, {"data", Samples(4)}}, 4), false});
    // In 32 bits, 20 plus 0xFFFFFFF8 wraps to 12, the header of this same chunk, and a walk that
    // trusted the sum would never end.
    cases.push_back({"chunk size that wraps",
                     RiffImage({{"JUNK", Samples(4), true, 0xFFFFFFF8u}, {"fmt ", Pcm()}, {"data", Samples(4)}}),
                     false});
    // The chunk declares 16 bytes but only 10 are there. Data may be cut to what is present, but a
    // format may not.
    cases.push_back(
        {"fmt cut short by the end", RiffImage({{"fmt ", FormatBody(1, 1, 22050, 16, 10), true, 16}}), false});
    cases.push_back({"header only", RiffImage({}), false});
    Bytes notRiff = RiffImage({{"fmt ", Pcm()}, {"data", Samples(4)}});
    notRiff[0] = 'X';
    cases.push_back({"not RIFF", notRiff, false});
    Bytes notWave = RiffImage({{"fmt ", Pcm()}, {"data", Samples(4)}});
    notWave[11] = 'X';
    cases.push_back({"not WAVE", notWave, false});
    // One byte short of the 12-byte RIFF header.
    cases.push_back({"eleven bytes", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}, false});
    cases.push_back({"nothing", Bytes{}, false});
    return cases;
}

TEST(WaveImage, ChunkRules)
{
    for (const WalkCase& c : WalkCases()) {
        // No case expects 99, so an output the parser failed to set shows up as a mismatch.
        std::size_t format = 99, formatSize = 99, data = 99, dataSize = 99;
        const bool ok = audio::ParseWaveImage(c.image.data(), c.image.size(), &format, &formatSize, &data, &dataSize);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (ok && c.ok) {
            EXPECT_EQ(format, c.format) << c.what;
            EXPECT_EQ(formatSize, c.formatSize) << c.what;
            EXPECT_EQ(data, c.data) << c.what;
            EXPECT_EQ(dataSize, c.dataSize) << c.what;
            EXPECT_LE(data + dataSize, c.image.size()) << c.what;
        }
    }
}

// A null output pointer means the chunk is not wanted, so its absence is no failure. The format
// size may be null even when the format offset is asked for.
TEST(WaveImage, OnlyWhatIsWantedIsLookedFor)
{
    const Bytes noFormat = RiffImage({{"data", Samples(6)}});
    std::size_t data = 0, dataSize = 0;
    EXPECT_TRUE(audio::ParseWaveImage(noFormat.data(), noFormat.size(), nullptr, nullptr, &data, &dataSize));
    EXPECT_EQ(data, 20u);
    EXPECT_EQ(dataSize, 6u);
    const Bytes noData = RiffImage({{"fmt ", Pcm()}});
    std::size_t format = 0;
    EXPECT_TRUE(audio::ParseWaveImage(noData.data(), noData.size(), &format, nullptr, nullptr, nullptr));
    EXPECT_EQ(format, 20u);
}

class WaveLoadTest : public SoundTest {};

// Takes each image the whole way, from the zipped library through loading to playing, where the
// format's values are checked as well as the chunks.
TEST_F(WaveLoadTest, ImagesThatLieLoadCorrectlyOrNotAtAll)
{
    struct Case {
        const char* name;
        Bytes image;
        bool loads;
    };
    // In unsigned 8-bit samples 128 is the middle value, so this is silence.
    Bytes eightBit(4, 128);
    const std::vector<Case> cases = {
        {"DATAFIRST", RiffImage({{"data", Samples(8)}, {"fmt ", Pcm()}}), true},
        {"FMT14", RiffImage({{"fmt ", FormatBody(1, 1, 22050, 16, 14)}, {"data", Samples(8)}}), true},
        {"FMT12", RiffImage({{"fmt ", FormatBody(1, 1, 22050, 16, 12)}, {"data", Samples(8)}}), false},
        {"TRUNCATED", RiffImage({{"fmt ", Pcm()}, {"data", Samples(9), true, 100000}}), true},
        {"EMPTYDATA", RiffImage({{"fmt ", Pcm()}, {"data", {}}}), false},
        {"ADPCM", RiffImage({{"fmt ", FormatBody(2, 1, 22050, 4)}, {"data", Samples(8)}}), false},
        {"BITS24", RiffImage({{"fmt ", FormatBody(1, 1, 22050, 24)}, {"data", Samples(12)}}), false},
        {"CHANNELS3", RiffImage({{"fmt ", FormatBody(1, 3, 22050, 16)}, {"data", Samples(12)}}), false},
        {"CHANNELS0", RiffImage({{"fmt ", FormatBody(1, 0, 22050, 16)}, {"data", Samples(12)}}), false},
        {"RATE0", RiffImage({{"fmt ", FormatBody(1, 1, 0, 16)}, {"data", Samples(12)}}), false},
        {"RATEHUGE", RiffImage({{"fmt ", FormatBody(1, 1, 4000000000u, 16)}, {"data", Samples(12)}}), false},
        {"BADALIGN",
         [] {
             Bytes f = FormatBody(1, 1, 22050, 16);
             // Overwrites the low byte of the block size, which should be 2 for mono 16-bit. The
             // 14 data bytes divide evenly by both 2 and 7, so leftover bytes cannot be the reason
             // for the refusal.
             f[12] = 7;
             return RiffImage({{"fmt ", f}, {"data", Samples(14)}});
         }(),
         false},
        {"EIGHTBIT", RiffImage({{"fmt ", FormatBody(1, 1, 11025, 8)}, {"data", eightBit}}), true},
        {"HALFFRAME", RiffImage({{"fmt ", FormatBody(1, 2, 22050, 16)}, {"data", Samples(6)}}), true},
        {"WRAPS", RiffImage({{"JUNK", {}, true, 0xFFFFFFFFu - 3}, {"fmt ", Pcm()}, {"data", Samples(4)}}), false},
    };
    std::vector<std::pair<std::string, Bytes>> library;
    for (const Case& c : cases) library.emplace_back(c.name, c.image);
    UseLibrary(library);
    for (const Case& c : cases) {
        // Every case uses slot 20, so a refused image must also leave no buffer behind from the
        // one before: FMT12 follows FMT14, which loads.
        EXPECT_EQ(audio::LoadSoundSlot(20, c.name), c.loads) << c.name;
        EXPECT_EQ(audio::Sounds.slots[20].buffer != nullptr, c.loads) << c.name;
        // Whatever loaded plays to its end within its length and no further.
        EXPECT_EQ(audio::PlaySoundSlot(20), c.loads) << c.name;
        // The images hold only a few frames each, so 2048 carries the mixer well past their ends.
        // The mix itself is not compared.
        Render(2048);
    }
}

}  // namespace
}  // namespace sound_test
