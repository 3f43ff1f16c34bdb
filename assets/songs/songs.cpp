// The game's songs: writes every song file into the game directory given as the argument. The title and
// menu song, the credits song, the maker's jingle and one song per level, each level faster and busier
// than the one before. See docs/MUSIC.md.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "assets/songs/compose.h"

namespace {

using namespace compose;

// Each entry is filled by position, in the order SongSpec declares its members, and so are the
// nested Voice and Section braces. Most of those members are plain ints, so two swapped numbers,
// or a member inserted in the middle of a struct, can still compile and silently change the music.
// In the title song, Voice{73, 104, 58, 60, 20} is program 73, volume 104, pan 58, reverb 60 and
// chorus 20. Its first section, ending 1, 0, 0, 1, 1, 0, has the melody on, motif 0, lift 0, drums
// 1, harmony on and no counter line.
std::vector<SongSpec> SongBook()
{
    // Each section string here spells eight bars, since a token is a bar and a dot splits one. "I
    // V vi IV I V IV.V I" has eight tokens, with IV and V sharing the seventh bar, which makes 8 *
    // 1920 = 15360 ticks. The file names must stay distinct, because a later entry with the same
    // name would overwrite the earlier one. The seeds are fixed constants, so nothing in the table
    // varies from run to run. The names and titles are string literals, so their pointers stay
    // valid when the vector grows or is returned.
    std::vector<SongSpec> book;
    // Title and main menu: a bright wintry tune, flute over electric piano, bells in the last verse.
    book.push_back({"ttl.mid",
                    "Tundrop",
                    11,
                    108,
                    65,
                    Mode::Major,
                    0.0,
                    Voice{73, 104, 58, 60, 20},
                    Voice{4, 84, 72, 50, 30},
                    Voice{33, 104, 64, 20, 0},
                    Voice{9, 70, 88, 70, 0},
                    0,
                    HarmonyStyle::Comp,
                    BassStyle::RootFifth,
                    DrumStyle::Pop,
                    CounterStyle::Bells,
                    2,
                    {{"I V vi IV I V IV.V I", 1, 0, 0, 1, 1, 0},
                     {"I V vi IV I V IV.V I", 1, 0, 0, 2, 1, 1},
                     {"vi IV I V vi IV ii V7", 1, 1, 2, 2, 1, 0},
                     {"IV V iii vi IV V IV.V I", 1, 2, 1, 3, 1, 1}}});
    // Credits and best score: warm and unhurried, piano with strings and a flute answering.
    book.push_back({"tt.mid",
                    "Thanks",
                    23,
                    86,
                    62,
                    Mode::Major,
                    0.0,
                    Voice{0, 104, 54, 50, 0},
                    Voice{49, 80, 74, 80, 20},
                    Voice{32, 100, 64, 30, 0},
                    Voice{73, 80, 84, 70, 10},
                    40,
                    HarmonyStyle::Pad,
                    BassStyle::RootFifth,
                    DrumStyle::Light,
                    CounterStyle::Answer,
                    1,
                    {{"I vi IV V I vi ii.V I", 1, 0, 0, 1, 1, 0},
                     {"IV V iii vi ii V I.IV I", 1, 1, 1, 2, 1, 1},
                     {"I vi IV V I vi ii.V I", 1, 0, 0, 2, 1, 1},
                     {"IVmaj7 IVmaj7 I I ii ii Vsus V", 0, 0, 0, 1, 1, 1}}});
    // Level 1: a bouncy marimba tune over off-beat pizzicato strings, the gentlest of the levels.
    book.push_back({"s1.mid",
                    "Level 1",
                    101,
                    116,
                    67,
                    Mode::Major,
                    0.0,
                    Voice{12, 110, 60, 40, 0},
                    Voice{45, 90, 76, 50, 0},
                    Voice{33, 104, 64, 20, 0},
                    Voice{},
                    0,
                    HarmonyStyle::Offbeat,
                    BassStyle::RootFifth,
                    DrumStyle::Light,
                    CounterStyle::None,
                    2,
                    {{"I IV V I I IV V.IV I", 1, 0, 0, 1, 1, 0},
                     {"I IV V I vi ii V I", 1, 0, 0, 2, 1, 0},
                     {"IV V iii vi ii V I V", 1, 1, 2, 2, 1, 0},
                     {"I IV V I vi ii V.IV I", 1, 0, 0, 2, 1, 0}}});
    // Level 2: cool dorian vibraphone over a warm pad and a syncopated synth bass.
    book.push_back({"s2.mid",
                    "Level 2",
                    202,
                    122,
                    57,
                    Mode::Dorian,
                    0.0,
                    Voice{11, 110, 56, 60, 10},
                    Voice{89, 76, 72, 70, 30},
                    Voice{38, 100, 64, 20, 0},
                    Voice{5, 70, 90, 60, 20},
                    0,
                    HarmonyStyle::Pad,
                    BassStyle::Syncopated,
                    DrumStyle::Pop,
                    CounterStyle::Arpeggio,
                    2,
                    {{"i IV i IV bIII IV bVII bVII", 1, 0, 0, 2, 1, 1},
                     {"i IV i IV bIII IV bVII bVII", 1, 0, 0, 2, 1, 1},
                     {"bVI bVII i i bVI bVII IV IV", 1, 1, 2, 3, 1, 1},
                     {"i IV i IV bIII IV bVII.IV i", 1, 0, 1, 3, 1, 1}}});
    // Level 3: funky brass over clavinet and slap bass, a saxophone answering in the bridge.
    book.push_back({"s3.mid",
                    "Level 3",
                    303,
                    128,
                    58,
                    Mode::Mixolydian,
                    0.0,
                    Voice{61, 104, 58, 40, 10},
                    Voice{7, 86, 76, 30, 0},
                    Voice{36, 104, 64, 10, 0},
                    Voice{65, 86, 44, 50, 10},
                    0,
                    HarmonyStyle::Comp,
                    BassStyle::Syncopated,
                    DrumStyle::Funk,
                    CounterStyle::Answer,
                    3,
                    {{"I IV I IV I IV bVII.IV I", 1, 0, 0, 2, 1, 0},
                     {"I IV I IV I IV bVII.IV I", 1, 0, 0, 2, 1, 0},
                     {"IV IV I I IV IV V V7", 1, 1, 2, 3, 1, 1},
                     {"I IV I IV I IV bVII.IV I", 1, 2, 1, 3, 1, 1}}});
    // Level 4: minor synth-pop, square lead over off-beat chords, crystal arpeggios.
    book.push_back({"s4.mid",
                    "Level 4",
                    404,
                    134,
                    64,
                    Mode::Minor,
                    0.0,
                    Voice{80, 96, 56, 40, 20},
                    Voice{90, 78, 72, 60, 30},
                    Voice{39, 104, 64, 10, 0},
                    Voice{98, 66, 90, 70, 10},
                    24,
                    HarmonyStyle::Offbeat,
                    BassStyle::Octaves,
                    DrumStyle::Rock,
                    CounterStyle::Arpeggio,
                    3,
                    {{"i bVI bIII bVII i bVI iv V", 1, 0, 0, 2, 1, 1},
                     {"i bVI bIII bVII i bVI iv V", 1, 0, 0, 2, 1, 1},
                     {"bVI bVII i i bVI bVII V V", 1, 1, 2, 3, 1, 1},
                     {"iv iv i i bVI bVII V V", 0, 0, 0, 1, 1, 1},
                     {"i bVI bIII bVII i bVI iv.V i", 1, 2, 1, 3, 1, 1}}});
    // Level 5: a rocking mixolydian guitar over strummed chords and a driving pick bass.
    book.push_back({"s5.mid",
                    "Level 5",
                    505,
                    140,
                    62,
                    Mode::Mixolydian,
                    0.0,
                    Voice{29, 96, 60, 40, 10},
                    Voice{27, 84, 76, 40, 20},
                    Voice{34, 106, 64, 10, 0},
                    Voice{16, 72, 44, 50, 10},
                    16,
                    HarmonyStyle::Strum,
                    BassStyle::Drive,
                    DrumStyle::Rock,
                    CounterStyle::Answer,
                    4,
                    {{"I bVII IV I I bVII IV V", 1, 0, 0, 2, 1, 0},
                     {"I bVII IV I I bVII IV V", 1, 0, 0, 3, 1, 1},
                     {"IV IV I I bVII bVII IV V", 1, 1, 2, 3, 1, 1},
                     {"I bVII IV I I bVII IV.V I", 1, 2, 1, 3, 1, 1}}});
    // Level 6: an epic march in C minor, horns over string ostinato, choir, orchestral drums.
    book.push_back({"s6.mid",
                    "Level 6",
                    606,
                    146,
                    60,
                    Mode::HarmonicMinor,
                    0.0,
                    Voice{60, 110, 58, 60, 10},
                    Voice{48, 90, 74, 70, 20},
                    Voice{32, 106, 64, 30, 0},
                    Voice{52, 76, 44, 80, 20},
                    48,
                    HarmonyStyle::Pulse,
                    BassStyle::Octaves,
                    DrumStyle::March,
                    CounterStyle::Answer,
                    4,
                    {{"i bVI iv V i bVI bVII V", 1, 0, 0, 2, 1, 0},
                     {"i bVI iv V i bVI bVII V", 1, 0, 0, 3, 1, 1},
                     {"bVI bVII i i iv V i V", 1, 1, 2, 3, 1, 1},
                     {"iv iv i i bVI bVI V V", 0, 0, 0, 1, 1, 1},
                     {"i bVI iv V i bVI V i", 1, 2, 1, 3, 1, 1}}});
    // Level 7: fast minor electronica, saw lead over arpeggiated synth strings and a pulsing bass.
    book.push_back({"s7.mid",
                    "Level 7",
                    707,
                    152,
                    66,
                    Mode::Minor,
                    0.0,
                    Voice{81, 92, 58, 40, 20},
                    Voice{50, 76, 72, 60, 30},
                    Voice{38, 106, 64, 10, 0},
                    Voice{100, 64, 90, 70, 10},
                    25,
                    HarmonyStyle::Arpeggio,
                    BassStyle::Drive,
                    DrumStyle::Drive,
                    CounterStyle::Bells,
                    5,
                    {{"i bVII bVI bVII i bVII bVI V", 1, 0, 0, 2, 1, 0},
                     {"i bVII bVI bVII i bVII bVI V", 1, 0, 0, 3, 1, 1},
                     {"bVI bVII i i bVI bVII V V", 1, 1, 2, 3, 1, 1},
                     {"i i bVI bVI bIII bIII bVII V", 0, 0, 0, 2, 1, 1},
                     {"i bVII bVI bVII i bVII bVI.V i", 1, 2, 1, 3, 1, 1}}});
    // Level 8: the last and fiercest, harmonic minor, distorted guitar over brass stabs and strings.
    book.push_back({"s8.mid",
                    "Level 8",
                    808,
                    164,
                    57,
                    Mode::HarmonicMinor,
                    0.0,
                    Voice{30, 92, 56, 40, 10},
                    Voice{61, 84, 74, 40, 10},
                    Voice{39, 106, 64, 10, 0},
                    Voice{48, 74, 84, 70, 20},
                    16,
                    HarmonyStyle::Offbeat,
                    BassStyle::Drive,
                    DrumStyle::Drive,
                    CounterStyle::Arpeggio,
                    5,
                    {{"i iv V i bVI iv V V", 1, 0, 0, 3, 1, 0},
                     {"i iv V i bVI iv V V", 1, 0, 0, 3, 1, 1},
                     {"bVI bVII i i bVI bVII V V", 1, 1, 2, 3, 1, 1},
                     {"iv V i i iv V bVI V", 1, 2, 1, 2, 1, 1},
                     {"i iv V i bVI iv V i", 1, 0, 1, 3, 1, 1}}});
    // The levels rise in steps that a new or edited entry should keep: from level 1 to level 7 the
    // tempo climbs by 6 from 116 to 152, then level 8 jumps to 164. Energy goes up by one every
    // second level, from 2 to 5, the top of its range.
    return book;
}

// Replaces the file at the path with exactly these bytes and reports failure through the result
// instead of an exception, so the caller can carry on with the next file. The folder must already
// exist, because opening a stream does not create directories.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Binary mode matters because a MIDI file may hold the byte 10 anywhere, and text mode on
    // Windows would write it as two bytes, so the track lengths would no longer match the data.
    // Truncating keeps the tail of a longer earlier song from surviving behind a shorter new one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the open failed, the stream is already in a failed state and this call writes nothing, so
    // no separate check is needed before it.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's conversion to bool is explicit, hence the cast. It is false after a failed open
    // as well as after a failed write, so one test covers both.
    return static_cast<bool>(out);
}

}  // namespace

// Exit codes: 0 when every write reported success, 1 when at least one failed, 2 for a wrong
// command line, in which case nothing is composed or written.
int main(int argc, char** argv)
{
    // The program's own name counts as one argument, so exactly one directory is accepted; a path
    // with spaces has to be quoted or it arrives as several.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GAMEDIR\n", argv[0]);
        return 2;
    }
    // The slash is added unconditionally, so "out" gives "out/ttl.mid". An argument that already
    // ends in a slash only yields a doubled one, which file systems treat as a single separator.
    std::string dir = std::string(argv[1]) + "/";
    // The jingle is written apart from the loop because it has no SongSpec: its composer takes no
    // arguments. Its result is the starting value that the loop then accumulates into.
    bool ok = WriteFile(dir + "qrx_ttl.mid", ComposeJingle());
    // WriteFile stands to the left of && on purpose: with ok first, the short circuit would skip
    // every song after the first failure. If s3.mid cannot be written, ok turns false, s4.mid to
    // s8.mid are still composed and written, and ok stays false to the end. The temporary vector
    // from SongBook lives as long as the loop, so the reference to each entry is valid throughout.
    for (const SongSpec& spec : SongBook()) ok = WriteFile(dir + spec.file, ComposeSong(spec)) && ok;
    // One message covers the whole run and does not say which file failed. Songs written before or
    // after the failure stay in the directory, so a failed run can leave a mix of new and old
    // files.
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the songs into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
