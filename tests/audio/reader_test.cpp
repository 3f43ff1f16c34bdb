// The song reader: merge order, running status, the loop, the time goal and refused events, tempo edge
// cases, and damaged files (boxes, then silence, never a crash).
#include <gtest/gtest.h>

#include "tests/audio/music_fixtures.h"
#include "tests/support/test_support.h"

using namespace music_test;

namespace {

// Packs a note-on as the reader emits it: status in the low byte, key in the second, velocity in
// the third. On(0, 60, 100) is 0x90 | 0x3C00 | 0x640000 = 0x643C90. The top byte stays 0, which
// keeps it apart from a tempo word.
constexpr std::uint32_t On(int channel, int key, int velocity)
{
    return static_cast<std::uint32_t>(0x90 | channel) | static_cast<std::uint32_t>(key) << 8 |
           static_cast<std::uint32_t>(velocity) << 16;
}
// The top byte 1 marks a tempo and the low 24 bits hold its value, so 500000 (0x07A120) gives
// 0x0107A120. A tempo wider than 24 bits would spill into the mark.
constexpr std::uint32_t TempoWord(std::uint32_t tempo) { return 0x01000000u | tempo; }

// Several tests pass a temporary vector that is gone before the first fill, so the reader must not
// rely on these bytes after the open returns.
bool Open(const std::vector<std::uint8_t>& bytes)
{
    return audio::OpenSongReaderFromMemory(bytes.data(), bytes.size());
}

// The events of the first pass through the song, over as many fills as it takes (the time goal is 0
// before the program's first tempo event, so buffers close early).
std::vector<StreamEvent> FirstPass()
{
    std::vector<StreamEvent> events;
    OwnBuffer own;
    // The first fill is flagged as the start of the song. The limit of 100 ends the loop even if
    // the done bit never comes.
    for (int fill = 0; fill < 100; ++fill) {
        EXPECT_EQ(audio::FillStreamBuffer(fill == 0, own.Reset()), audio::FillResult::Ok);
        for (const StreamEvent& e : Decode(own.buffer)) events.push_back(e);
        // Checked after decoding, so the events of the last buffer are kept. Since the song loops,
        // filling on past this point would append events of the next pass.
        if (audio::Reader.statusBits & audio::kReaderDone) break;
    }
    return events;
}

struct SongReaderTest : testing::Test {
    BoxRecorder boxes;
    void SetUp() override { FreshReader(); }
    void TearDown() override
    {
        // Runs after every test, including those whose open failed or that closed the reader
        // themselves, so closing has to work on a reader that is already closed.
        audio::CloseSongReader();
        EXPECT_EQ(audio::Reader.longBlocks, 0) << "every SysEx and meta block is freed";
    }
};

TEST_F(SongReaderTest, TracksMergeByTickAndEqualTicksKeepTrackOrder)
{
    // Ticks given here are absolute. Track a has 0 and 10, b has 0, 5 and 10, c has only 10, so
    // tick 0 is shared by two tracks and tick 10 by all three.
    smf::Track a, b, c;
    a.NoteOn(0, 0, 60, 100);
    a.NoteOn(10, 0, 61, 100);
    b.NoteOn(0, 1, 70, 100);
    b.NoteOn(5, 1, 71, 100);
    b.NoteOn(10, 1, 72, 100);
    c.NoteOn(10, 2, 80, 100);
    ASSERT_TRUE(Open(smf::EncodeFile({a, b, c}, 96)));
    std::vector<StreamEvent> events = FirstPass();
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> deltas;
    for (const StreamEvent& e : events) {
        words.push_back(e.word);
        deltas.push_back(e.delta);
    }
    EXPECT_EQ(words, (std::vector<std::uint32_t>{On(0, 60, 100), On(1, 70, 100), On(1, 71, 100), On(0, 61, 100),
                                                 On(1, 72, 100), On(2, 80, 100)}));
    // A delta counts from the previous event of the merged stream, not of the same track: key 61
    // sits 10 ticks after key 60 in its own track, but only 5 after key 71 of track b.
    EXPECT_EQ(deltas, (std::vector<std::uint32_t>{0, 0, 5, 5, 0, 0}));
}

TEST_F(SongReaderTest, RunningStatusSurvivesSysExAndMetaAndBothAreDropped)
{
    // The status byte 0x92 is sent once. The notes 0x3E and 0x40 must still find it after a SysEx
    // and a text meta event, neither of which may overwrite or clear it.
    std::vector<std::uint8_t> data = {0x00, 0x92, 0x3C, 0x40,              // note on, channel 2
                                      0x04, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,  // SysEx
                                      0x04, 0x3E, 0x41,                    // running status: note 0x3E
                                      0x04, 0xFF, 0x01, 0x02, 'h',  'i',   // text meta
                                      0x04, 0x40, 0x42,                    // running status again
                                      0x04, 0xC3, 0x05,                    // program change (one data byte)
                                      0x04, 0x06,  // running status of a program change: one byte
                                      0x00, 0xFF, 0x2F, 0x00};
    ASSERT_TRUE(Open(RawFile({RawTrack(data)})));
    std::vector<StreamEvent> events = FirstPass();
    // Three notes and two program changes. The SysEx, the text and the end of track leave no event
    // behind.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].word, On(2, 0x3C, 0x40));
    EXPECT_EQ(events[1].word, On(2, 0x3E, 0x41));
    // 4 ticks before the SysEx plus 4 before the note make 8.
    EXPECT_EQ(events[1].delta, 8u) << "the SysEx in between is dropped, its time kept";
    EXPECT_EQ(events[2].word, On(2, 0x40, 0x42));
    EXPECT_EQ(events[2].delta, 8u);
    // A program change has a single data byte, so the third byte of the word stays 0. Reading two
    // bytes here would swallow the next delta and put the rest of the track out of step.
    EXPECT_EQ(events[3].word, 0xC3u | 0x05u << 8);
    EXPECT_EQ(events[4].word, 0xC3u | 0x06u << 8);
}

TEST_F(SongReaderTest, SongLoopsBackToItsFirstEventWithoutTrailingSilence)
{
    smf::Track t;
    t.NoteOn(7, 0, 60, 90);
    t.NoteOn(20, 0, 62, 90);
    t.endTick = 500;  // trailing silence, never played
    ASSERT_TRUE(Open(smf::EncodeFile({t}, 96)));
    OwnBuffer own;
    std::vector<StreamEvent> all;
    // Without a tempo event the time goal stays 0 and buffers close early, so several fills are
    // needed to see the song come round.
    for (int fill = 0; fill < 6; ++fill) {
        ASSERT_EQ(audio::FillStreamBuffer(fill == 0, own.Reset()), audio::FillResult::Ok);
        for (const StreamEvent& e : Decode(own.buffer)) all.push_back(e);
    }
    // Six events are three passes of two notes, enough to check the loop point twice.
    ASSERT_GE(all.size(), 6u);
    // Walks the events in pairs, one pair for each pass; a last event without its partner is
    // skipped.
    for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
        EXPECT_EQ(all[i].word, On(0, 60, 90));
        // Playing the silence out would make this delta 480 + 7 = 487 from the second pass on.
        EXPECT_EQ(all[i].delta, 7u) << "after the loop the first event comes at its own tick from 0";
        EXPECT_EQ(all[i + 1].word, On(0, 62, 90));
        EXPECT_EQ(all[i + 1].delta, 13u);
    }
}

TEST_F(SongReaderTest, TimeGoalClosesBufferAtSecondEventPastItAndRefusedEventKeepsDelta)
{
    smf::Track t;
    // The goal is 120 milliseconds expressed in ticks, rounded down from 23.04.
    t.Tempo(0, 500000);  // division 96: 96 x 120000 / 500000 = 23 ticks
    // Key 40 + i falls on tick 10 * i, so a key tells its tick: 44 is at 40 and 45 at 50.
    for (int i = 1; i <= 12; ++i) t.NoteOn(static_cast<std::uint32_t>(10 * i), 0, 40 + i, 100);
    ASSERT_TRUE(Open(smf::EncodeFile({t}, 96)));
    OwnBuffer own;
    ASSERT_EQ(audio::FillStreamBuffer(1, own.Reset()), audio::FillResult::Ok);
    EXPECT_EQ(audio::Reader.timeGoal, 23u);
    std::vector<StreamEvent> first = Decode(own.buffer);
    // Tempo at 0, notes at 10, 20, 30, then 40 is offered with 30 > 23 ticks gone: it is written and marks
    // the time up; 50 is refused.
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].word, TempoWord(500000));
    EXPECT_EQ(first[4].word, On(0, 44, 100));
    ASSERT_EQ(audio::FillStreamBuffer(0, own.Reset()), audio::FillResult::Ok);
    std::vector<StreamEvent> second = Decode(own.buffer);
    // Stops the test here if the buffer is empty, since the next lines index its first event.
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0].word, On(0, 45, 100));
    EXPECT_EQ(second[0].delta, 10u) << "refused by the time goal, the event keeps its delta";
}

TEST_F(SongReaderTest, EventRefusedForSpaceGoesFirstIntoNextBufferWithDeltaZero)
{
    smf::Track t;
    // All 170 notes lie on tick 0, so no time passes and the goal of 0 is never exceeded: only
    // space can close this buffer. The velocity runs from 1 to 100 and is never 0, which would
    // mean a note off.
    for (int i = 0; i < 170; ++i) t.NoteOn(0, i % 16, 60, 1 + i % 100);
    // The 171st event, the one that no longer fits. Its delta of 9 is what the second buffer must
    // not repeat.
    t.NoteOn(9, 0, 99, 99);
    t.NoteOn(12, 0, 98, 98);
    ASSERT_TRUE(Open(smf::EncodeFile({t}, 96, 1, false)));
    OwnBuffer own;
    ASSERT_EQ(audio::FillStreamBuffer(1, own.Reset()), audio::FillResult::Ok);
    EXPECT_EQ(own.buffer.bytesRecorded, 170u * 12u) << "170 events fill a buffer; its last 8 bytes stay unused";
    // The pending bit says that an event already read is waiting. Without it the next fill would
    // go on to the following event and lose this one.
    EXPECT_EQ(audio::Reader.statusBits & audio::kReaderPending, audio::kReaderPending);
    ASSERT_EQ(audio::FillStreamBuffer(0, own.Reset()), audio::FillResult::Ok);
    std::vector<StreamEvent> second = Decode(own.buffer);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].word, On(0, 99, 99));
    EXPECT_EQ(second[0].delta, 0u) << "its delta was spent when it was refused";
    // Counted from the refused event at tick 9: 12 - 9 = 3. Only the refused event loses its
    // delta.
    EXPECT_EQ(second[1].delta, 3u);
}

TEST_F(SongReaderTest, TempoOfZeroOrShortTempoDataIsDroppedAndGoalKept)
{
    // Each of the three unusable tempo events comes one tick after the event before it, and the
    // note one tick later again, which adds up to the delta of 4 expected below.
    std::vector<std::uint8_t> data = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000
                                      0x01, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00,  // tempo 0
                                      0x01, 0xFF, 0x51, 0x02, 0x01, 0x02,        // two bytes only
                                      0x01, 0xFF, 0x51, 0x00,                    // none at all
                                      0x01, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    ASSERT_TRUE(Open(RawFile({RawTrack(data)})));
    OwnBuffer own;
    ASSERT_EQ(audio::FillStreamBuffer(1, own.Reset()), audio::FillResult::Ok);
    std::vector<StreamEvent> events = Decode(own.buffer);
    // The buffer also ends with the song: only 4 of the 23 ticks are used, yet the first event of
    // the next pass is not in it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].word, TempoWord(500000));
    EXPECT_EQ(events[1].word, On(0, 0x3C, 0x40));
    EXPECT_EQ(events[1].delta, 4u) << "the dropped tempo events do not take their time with them";
    // The goal is computed by dividing by the tempo, so a tempo of 0 must never be stored.
    EXPECT_EQ(audio::Reader.tempo, 500000u);
    EXPECT_EQ(audio::Reader.timeGoal, 23u);
}

TEST_F(SongReaderTest, HeaderLongerThanSixBytesPlaysAndFormatZeroToo)
{
    smf::Track t;
    t.NoteOn(3, 0, 60, 100);
    std::vector<std::uint8_t> file = smf::EncodeFile({t}, 96, 0);
    // Byte 7 is the low byte of the big-endian header length, which normally is 6.
    file[7] = 10;  // header length 10: four more bytes
    // The length field ends at byte 7 and the usual six bytes fill 8 to 13, so the extra four go
    // in at 14. The first track then starts at 18, and a reader that assumes 14 would not find it.
    file.insert(file.begin() + 14, {1, 2, 3, 4});
    ASSERT_TRUE(Open(file));
    OwnBuffer own;
    ASSERT_EQ(audio::FillStreamBuffer(1, own.Reset()), audio::FillResult::Ok);
    ASSERT_EQ(Decode(own.buffer).size(), 1u);
    EXPECT_EQ(Decode(own.buffer)[0].word, On(0, 60, 100));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(SongReaderTest, SongNameIsFoundWithoutRegardToCase)
{
    std::filesystem::path dir = testing_support::MakeTempDir("songcase");
    smf::Track t;
    t.NoteOn(1, 0, 60, 100);
    testing_support::WriteFileBytes(dir / "qrx_ttl.mid", smf::EncodeFile({t}, 96));
    // The file was written in lower case. Where the file system tells case apart, opening this
    // path as it stands would fail.
    EXPECT_TRUE(audio::OpenSongReader((dir / "QRX_TTL.MID").string()));
    audio::CloseSongReader();
    EXPECT_FALSE(audio::OpenSongReader((dir / "missing.mid").string()));
    // One box for two opens: the successful one showed none, so this box belongs to the file that
    // is not there.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "MIDI");
    EXPECT_EQ(boxes.Boxes()[0].icon, platform::MessageBoxIcon::Warning);
}

// Damaged files: the box (if any) of each, and what the first fills report.
struct DamagedCase {
    const char* name;
    std::vector<std::uint8_t> file;
    // In the cases below a file that opens shows no box, even if it is damaged further on; that
    // damage comes out only in the results of the fills.
    bool opens;
    const char* box;  // expected box text at open, or null
};

std::vector<DamagedCase> DamagedCases()
{
    const char* readError = "Read error on input file or file is corrupt.\n";
    // A note on, the same note with velocity 0 after 16 ticks by running status, then the end of
    // track. The cases that spoil a single header or track field start from this data.
    std::vector<std::uint8_t> good = {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<DamagedCase> cases;
    cases.push_back({"empty", {}, false, readError});
    cases.push_back({"short header", {'M', 'T', 'h', 'd', 0, 0}, false, readError});
    cases.push_back({"wrong identifier", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96}, false, readError});
    std::vector<std::uint8_t> five = RawFile({RawTrack(good)});
    // One byte too few for the format, the track count and the division.
    five[7] = 5;
    cases.push_back({"header of five bytes", five, false, readError});
    std::vector<std::uint8_t> wrongTrack = RawFile({RawTrack(good)});
    // Byte 14 is the first letter of the track identifier, right behind the 14 bytes of the file
    // header.
    wrongTrack[14] = 'X';
    cases.push_back({"wrong track identifier", wrongTrack, false, readError});
    cases.push_back({"more tracks than the file has", RawFile({RawTrack(good)}), false, readError});
    // Byte 11 is the low byte of the track count: the header promises three tracks and the file
    // holds one.
    cases.back().file[11] = 3;
    cases.push_back({"short track with a length past the end", RawFile({RawTrack(good, 100000)}), false, readError});
    std::vector<std::uint8_t> many;
    // 800 events of 4 bytes are 3200 bytes of real data against a declared 6000. Unlike the short
    // track above, this one opens and only runs dry while playing.
    for (int i = 0; i < 800; ++i) many.insert(many.end(), {0x01, 0x90, 0x3C, 0x40});
    cases.push_back({"long track with a length past the end", RawFile({RawTrack(many, 6000)}), true, nullptr});
    cases.push_back({"running status without status", RawFile({RawTrack({0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})}),
                     true, nullptr});
    cases.push_back({"system byte outside SysEx and meta",
                     RawFile({RawTrack({0x00, 0xF1, 0x00, 0x00, 0xFF, 0x2F, 0x00})}), true, nullptr});
    cases.push_back(
        {"track without end of track", RawFile({RawTrack({0x00, 0x90, 0x3C, 0x40, 0x10, 0x3C, 0x00})}), true, nullptr});
    // Bit 7 of a byte says that the number goes on, and here it is set in every byte to the end of
    // the data.
    cases.push_back(
        {"variable-length number that never ends",
         RawFile({RawTrack({0x00, 0x90, 0x3C, 0x40, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89})}), true,
         nullptr});
    // The same damage in the first delta already fails the open, while behind a first event it
    // shows up only during the fills.
    cases.push_back({"first delta that never ends", RawFile({RawTrack({0x81, 0x82, 0x83})}), false, readError});
    // The length FF FF FF 7F decodes to 0x0FFFFFFF, the largest a four-byte number can hold. The
    // data behind it ends after 2100 bytes.
    std::vector<std::uint8_t> hugeSysEx = {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F};
    hugeSysEx.resize(2100, 0x01);
    cases.push_back({"SysEx longer than the file", RawFile({RawTrack(hugeSysEx, 0xFFFFFFF0u)}), true, nullptr});
    cases.push_back({"data cut short", RawFile({RawTrack({0x00, 0x90, 0x3C})}), true, nullptr});
    cases.push_back({"no events at all", RawFile({RawTrack({0x00, 0xFF, 0x2F, 0x00}), RawTrack({})}), true, nullptr});
    // A loop over this song would take no time at all, so the reader must give up instead of going
    // round forever inside a fill.
    cases.push_back({"every event at one instant",
                     RawFile({RawTrack({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})}), true, nullptr});
    return cases;
}

TEST_F(SongReaderTest, DamagedFilesGiveTheirBoxOrFallSilentWithoutCrashingOrLooping)
{
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        // The list of boxes is static and SetUp ran only once for the whole loop, so both the
        // boxes and the reader are reset for each file.
        BoxRecorder::Boxes().clear();
        FreshReader();
        bool opened = Open(c.file);
        EXPECT_EQ(opened, c.opens);
        if (c.box) {
            ASSERT_EQ(BoxRecorder::Boxes().size(), 1u);
            EXPECT_EQ(BoxRecorder::Boxes()[0].caption, "MIDI");
            EXPECT_EQ(BoxRecorder::Boxes()[0].text, c.box);
        } else {
            EXPECT_TRUE(BoxRecorder::Boxes().empty());
        }
        if (!opened) {
            // A failed open must leave nothing half built behind. This branch goes on without
            // closing the reader.
            EXPECT_EQ(audio::Reader.file, nullptr);
            EXPECT_EQ(audio::Reader.tracks, nullptr);
            continue;
        }
        // Playing on: within a few fills the reader reports the damage (or has nothing to loop) and
        // stays stuck; it never loops endlessly over broken or timeless data.
        OwnBuffer own;
        audio::FillResult result = audio::FillResult::Ok;
        int fills = 0;
        // The first result other than Ok ends the loop. The limit of 5000 turns an endless song
        // into a failed check instead of a hanging test.
        for (; fills < 5000 && result == audio::FillResult::Ok; ++fills)
            result = audio::FillStreamBuffer(fills == 0, own.Reset());
        EXPECT_NE(result, audio::FillResult::Ok);
        // The first failing result may be any other than Ok, but from then on the answer has to be
        // Stuck.
        EXPECT_EQ(audio::FillStreamBuffer(0, own.Reset()), audio::FillResult::Stuck);
        audio::CloseSongReader();
        // Checked for each file, so that a leaked block is reported under the name of the case
        // that caused it.
        EXPECT_EQ(audio::Reader.longBlocks, 0);
    }
}

TEST(MusicVolume, WordHoldsTheLevelInBothHalves)
{
    struct Case {
        int volume;
        std::uint32_t level;
    };
    // The level is volume * 65535 / 100 rounded down: 50 gives 32767 and 99 gives 64879. At 50 the
    // whole word is 0x7FFF7FFF, the same level in the low and the high half.
    for (Case c : {Case{100, 65535}, Case{50, 32767}, Case{1, 655}, Case{0, 0}, Case{99, 64879}}) {
        EXPECT_EQ(audio::MusicVolumeWord(c.volume), c.level | c.level << 16) << c.volume;
    }
}

}  // namespace
