// The generated songs of the game directory: each is a format-1 file with several tracks and tempo events,
// plays without a box or damage through its loop twice, loops on a whole bar (no trailing silence cut into
// the music, no gap), lasts long enough to carry a screen, and has melody, harmony, bass and drums.
#include <gtest/gtest.h>

#include <set>

#include "tests/audio/music_fixtures.h"
#include "tests/support/test_support.h"

using namespace music_test;

namespace {

struct Pass {
    std::uint32_t ticks = 0;  // from the first event to the loop point
    double seconds = 0;
    int noteOns = 0;
    int tempoEvents = 0;
    std::set<int> channels;  // channels with notes
    int lowest = 127;
    int highest = 0;
};

// Plays the song through one pass (until the reader is about to rewind) and measures it.
Pass OnePass(std::uint16_t division, bool fresh)
{
    Pass pass;
    OwnBuffer own;
    double tempo = 500000;
    for (int fill = 0; fill < 100000; ++fill) {
        EXPECT_EQ(audio::FillStreamBuffer(fresh && fill == 0, own.Reset()), audio::FillResult::Ok);
        for (const StreamEvent& e : Decode(own.buffer)) {
            pass.ticks += e.delta;
            pass.seconds += e.delta * tempo / division / 1e6;
            if ((e.word >> 24) == 1) {
                tempo = e.word & 0xFFFFFF;
                ++pass.tempoEvents;
            } else if ((e.word & 0xF0) == 0x90 && ((e.word >> 16) & 0x7F) > 0) {
                ++pass.noteOns;
                pass.channels.insert(static_cast<int>(e.word & 0x0F));
                int key = static_cast<int>((e.word >> 8) & 0x7F);
                if ((e.word & 0x0F) != 9) {
                    pass.lowest = std::min(pass.lowest, key);
                    pass.highest = std::max(pass.highest, key);
                }
            }
        }
        if (audio::Reader.statusBits & audio::kReaderDone) break;
    }
    return pass;
}

TEST(SongFiles, EverySongIsWholeLoopsSeamlesslyAndHasItsParts)
{
    BoxRecorder boxes;
    const char* songs[] = {"qrx_ttl.mid", "ttl.mid", "tt.mid", "s1.mid", "s2.mid", "s3.mid",
                           "s4.mid",      "s5.mid",  "s6.mid", "s7.mid", "s8.mid"};
    double previousLevelNotesPerSecond = 0;
    for (const char* name : songs) {
        SCOPED_TRACE(name);
        std::filesystem::path path = testing_support::GameDir() / name;
        std::vector<std::uint8_t> bytes = testing_support::ReadFileBytes(path);
        ASSERT_GT(bytes.size(), 14u) << "build the game directory (target tdr_songs) first";
        EXPECT_EQ(bytes[9], 1) << "format 1";
        FreshReader();
        ASSERT_TRUE(audio::OpenSongReader(path.string()));
        EXPECT_GE(audio::Reader.trackCount, 5);
        EXPECT_EQ(audio::Reader.division, 480);
        Pass pass = OnePass(audio::Reader.division, true);
        Pass again = OnePass(audio::Reader.division, false);  // the second pass, after the rewind
        audio::CloseSongReader();
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(pass.ticks % 480, 0u) << "the loop point sits on a beat: nothing is cut, no gap";
        EXPECT_EQ(again.ticks, pass.ticks);
        EXPECT_EQ(again.noteOns, pass.noteOns);
        EXPECT_GE(pass.tempoEvents, 1);
        EXPECT_GE(pass.channels.size(), 4u);
        EXPECT_GE(pass.lowest, 28);
        EXPECT_LE(pass.highest, 100);
        std::string song = name;
        if (song == "qrx_ttl.mid") {
            EXPECT_GT(pass.seconds, 8.0);
            EXPECT_LT(pass.seconds, 30.0) << "the jingle is short";
        } else {
            EXPECT_TRUE(pass.channels.count(9)) << "drums";
            EXPECT_GT(pass.seconds, 45.0) << "a song carries a screen for a while before it repeats";
            EXPECT_LT(pass.seconds, 180.0);
        }
        // The levels grow in energy: more notes a second from level to level, give or take a little.
        if (song.size() == 6 && song[0] == 's') {
            double density = pass.noteOns / pass.seconds;
            EXPECT_GT(density, previousLevelNotesPerSecond * 0.9);
            previousLevelNotesPerSecond = density;
        }
    }
}

}  // namespace
