// The .tdr file: reading and writing a round key by key through the private-profile functions, in the
// orders the format has always used (SaveRound's order is the key order of every section it creates, so
// a set written here compares line by line with the sets players already have).
#include "game/levels/levelset.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "game/levels/profile_keys.h"
#include "game/levels/round_io.h"
#include "platform/storage/data_folders.h"
#include "platform/storage/profile.h"

namespace levels {

// Set names the open file and the current level and round; LoadRound fills Layout from these, and
// SaveRound writes Layout back to the same place.
LevelSet Set;
RoundLayout Layout;

namespace {

constexpr const char* kOptions = "Options";

// The layout the next LoadRound takes instead of the file's (UseLayoutForNextLoad).
bool g_nextLoadGiven = false;
// A copy, so the caller's layout may change or end before the load; read only while
// g_nextLoadGiven is true.
RoundLayout g_nextLoad;

void LineKey(int row, char* out, std::size_t size) { std::snprintf(out, size, "Line%02d", row); }

}  // namespace

// Columns count from 0 but rows from 1, so cell (0, 1) is lines[0][0]. A cell off the board reads
// as blank, so callers may look past an edge without checking first.
char LayoutCell(const RoundLayout& layout, int x, int y)
{
    if (x < 0 || x >= kColumns || y < 1 || y > kRows) return ' ';
    return layout.lines[y - 1][x];
}

// A write off the board is dropped. The column limit also protects the terminator that ReadRound
// puts after the last cell of each row.
void SetLayoutCell(RoundLayout& layout, int x, int y, char code)
{
    if (x < 0 || x >= kColumns || y < 1 || y > kRows) return;
    layout.lines[y - 1][x] = code;
}

// Places form a checkerboard: row 1 has them in columns 0, 2, 4 and so on, row 2 in columns 1, 3,
// 5. The range tests come first, so the remainder is never taken of a negative sum.
bool IsPlace(int x, int y) { return x >= 0 && x < kColumns && y >= 1 && y <= kRows && (x + y) % 2 == 1; }

void SectionName(int level, int round, char* out)
{
    // The 13 bytes are 12 characters and the terminator, so `out` needs at least that much room.
    // Positions 5 and 11 are the two zeros replaced below; each takes one digit, so level and
    // round must stay within 0-9. Level 3, round 2 gives "Level3Round2".
    std::memcpy(out, "Level0Round0", 13);
    out[5] = static_cast<char>('0' + level);
    out[11] = static_cast<char>('0' + round);
}

// Numbers the rounds from 0, four to a level: level 2, round 3 is 4 x 1 + 2 = 6. The blank rounds'
// looks below cycle on this number, so neighbouring rounds differ.
int RoundOrdinal(int level, int round) { return 4 * (level - 1) + (round - 1); }
// Shapes run 1-11 and start over: level 3, round 4 has ordinal 11, which gives shape 1 again.
int BlankTesselShape(int level, int round) { return RoundOrdinal(level, round) % 11 + 1; }
int BlankBackground(int level, int round) { return RoundOrdinal(level, round) % 8 + 1; }
// Colours run 0-7, unlike the backgrounds' 1-8: ordinal 6 gives background 7 and colour 7, ordinal
// 7 gives background 8 and colour 0.
int BlankBackgroundColor(int level, int round) { return (RoundOrdinal(level, round) + 1) % 8; }

// `capacity` leaves out the terminator, so the field must have capacity + 1 bytes. Longer text is
// cut to fit, and null gives an empty field.
void SetText(char* field, int capacity, const char* text)
{
    std::snprintf(field, static_cast<std::size_t>(capacity) + 1, "%s", text ? text : "");
}

void ReadHeader(const char* path, LevelSet* set)
{
    // Room for one character and the terminator, so only the first letter of the value counts.
    // Only a capital Y turns scrolling on; a missing key counts as Y.
    char flag[2];
    platform::GetProfileString(kOptions, "MustScroll", "Y", flag, sizeof flag, path);
    set->mustScroll = flag[0] == 'Y' ? 1 : 0;
    platform::GetProfileString(kOptions, "By", kDefaultAuthor, set->author, kTextLength + 1, path);
    platform::GetProfileString(kOptions, "Name", kDefaultSetName, set->name, kTextLength + 1, path);
}

// Reads one round, correcting what the game could not use, while `notes`, which may be null,
// receives the values as the file gave them. Both outputs are reset first, so nothing of an
// earlier round survives in entries this one does not fill.
void ReadRound(const char* path, int level, int round, RoundLayout* layout, RoundReadNotes* notes)
{
    char section[16];
    SectionName(level, round, section);
    *layout = RoundLayout{};
    if (notes) *notes = RoundReadNotes{};

    for (int row = 1; row <= kRows; ++row) {
        char key[8];
        LineKey(row, key, sizeof key);
        // The spare character lets the notes tell a line that is too long (length 41) from a full
        // one (40). A missing line takes the default of 40 A's, which is a blank row.
        char text[kColumns + 2];  // up to 41 characters are read; only the first 40 are cells
        int length = platform::GetProfileString(section, key, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", text,
                                                sizeof text, path);
        char* cells = layout->lines[row - 1];
        for (int x = 0; x < kColumns; ++x) {
            // A line shorter than the board is filled up with blanks on the right; "A" is the
            // file's sign for a blank cell.
            char code = x < length ? text[x] : ' ';
            cells[x] = code == 'A' ? ' ' : code;
        }
        cells[kColumns] = '\0';
        if (notes) notes->lineLength[row - 1] = length;
    }

    auto readInt = [&](const char* key, int fallback) { return platform::GetProfileInt(section, key, fallback, path); };
    // Coordinates outside the board read as "not placed", so that no creature is ever put off the
    // board's cells; the raw values stay in the notes for the authors' tool.
    auto readCell = [&](const char* keyX, const char* keyY, Cell* cell, RawCell* raw) {
        int x = readInt(keyX, 0);
        int y = readInt(keyY, 0);
        if (raw) *raw = RawCell{x, y};
        // One bad coordinate clears both: (45, 7) becomes (0, 0), while the notes keep (45, 7).
        // Row 0 has to pass, because (0, 0) is itself the unplaced value.
        if (x < 0 || x >= kColumns || y < 0 || y > kRows) x = y = 0;
        *cell = Cell{x, y};
    };
    // A value out of range becomes the fallback, not the nearest limit: a background of -3 reads
    // as 1. The ball and bird counts further down are limited to the nearest bound instead.
    auto inRange = [](int value, int low, int high, int fallback) {
        return value >= low && value <= high ? value : fallback;
    };

    int shape = readInt("TesselShape", 1);
    int background = readInt("Background", 1);
    int colour = readInt("BackgroundColor", 1);
    layout->tesselShape = inRange(shape, 1, kTesselShapes, 1);
    layout->background = inRange(background, 1, kBackgrounds, 1);
    layout->backgroundColor = inRange(colour, 0, kBackgroundColours - 1, 1);
    readCell("StartWWX", "StartWWY", &layout->rightIcyStart, notes ? &notes->rightIcyStart : nullptr);
    readCell("StartUggX", "StartUggY", &layout->leftIcyStart, notes ? &notes->leftIcyStart : nullptr);
    readCell("StartNibbetX", "StartNibbetY", &layout->startNibbet, notes ? &notes->startNibbet : nullptr);
    int balls = readInt("BallStarts", 0);
    int birds = readInt("Spinners", 0);
    if (notes) {
        notes->tesselShape = shape;
        notes->background = background;
        notes->backgroundColor = colour;
        notes->ballStarts = balls;
        notes->birdCount = birds;
    }
    char flag[2];
    // A length above 0 means the round has a flag of its own, stored as 'Y' or 'N'. Otherwise the
    // field keeps its reset value, and RoundMustScroll turns to the set's flag when that is 0.
    if (platform::GetProfileString(section, "MustScroll", "", flag, sizeof flag, path) > 0)
        layout->mustScroll = flag[0] == 'Y' ? 'Y' : 'N';
    // The limits keep the loops below inside the layout's and the notes' arrays. Entries beyond
    // the maximum are not read at all, though the notes still hold the count the file asked for.
    layout->ballStarts = balls < 0 ? 0 : (balls > kMaxBallStarts ? kMaxBallStarts : balls);
    layout->birdCount = birds < 0 ? 0 : (birds > kMaxBirds ? kMaxBirds : birds);

    // Keys are numbered from 1 and the arrays from 0, so ball 1 goes to ballStart[0]; the birds
    // follow the same rule.
    for (int n = 1; n <= layout->ballStarts; ++n) {
        char keyX[32], keyY[32];
        NumberedKey("BallStartX", n, keyX, sizeof keyX);
        NumberedKey("BallStartY", n, keyY, sizeof keyY);
        readCell(keyX, keyY, &layout->ballStart[n - 1], notes ? &notes->ballStart[n - 1] : nullptr);
    }
    for (int n = 1; n <= layout->birdCount; ++n) {
        BirdPlacement& bird = layout->birds[n - 1];
        char keyX[32], keyY[32], keyType[32];
        NumberedKey("SpinStartX", n, keyX, sizeof keyX);
        NumberedKey("SpinStartY", n, keyY, sizeof keyY);
        readCell(keyX, keyY, &bird.perch, notes ? &notes->birdPerch[n - 1] : nullptr);
        NumberedKey("SpinType", n, keyType, sizeof keyType);
        char type[2];
        platform::GetProfileString(section, keyType, "R", type, sizeof type, path);
        bird.kind = type[0];
        NumberedKey("SpinStopX", n, keyX, sizeof keyX);
        NumberedKey("SpinStopY", n, keyY, sizeof keyY);
        readCell(keyX, keyY, &bird.landing, notes ? &notes->birdLanding[n - 1] : nullptr);
    }
}

// Writes the set's options and one round as a single batch, and returns what closing that batch
// reports. No path leaves between the begin and the end, which must stay paired.
bool WriteRound(const char* path, const LevelSet& set, int level, int round, const RoundLayout& layout)
{
    char section[16];
    SectionName(level, round, section);
    platform::BeginProfileBatch();

    platform::WriteProfileString(kOptions, "Version", "2", path);
    platform::WriteProfileString(kOptions, "MustScroll", set.mustScroll ? "Y" : "N", path);
    platform::WriteProfileString(kOptions, "By", set.author, path);
    platform::WriteProfileString(kOptions, "Name", set.name, path);

    for (int row = 1; row <= kRows; ++row) {
        char key[8];
        LineKey(row, key, sizeof key);
        char text[kColumns + 1];
        for (int x = 0; x < kColumns; ++x) {
            char code = layout.lines[row - 1][x];
            // Blanks (and the terminators of a short row) are written as "A": a line is always 40 cells.
            text[x] = code == ' ' || code == '\0' ? 'A' : code;
        }
        text[kColumns] = '\0';
        platform::WriteProfileString(section, key, text, path);
    }
    // The layout may come from a caller rather than from ReadRound, so the counts are limited
    // again before they index the arrays. The limited counts are also the ones written below, so
    // the file never announces more entries than were written.
    int balls = layout.ballStarts < 0 ? 0 : (layout.ballStarts > kMaxBallStarts ? kMaxBallStarts : layout.ballStarts);
    int birds = layout.birdCount < 0 ? 0 : (layout.birdCount > kMaxBirds ? kMaxBirds : layout.birdCount);
    for (int n = 1; n <= balls; ++n) {
        WriteNumberedInt(section, "BallStartX", n, layout.ballStart[n - 1].x, path);
        WriteNumberedInt(section, "BallStartY", n, layout.ballStart[n - 1].y, path);
    }
    WriteInt(section, "StartWWX", layout.rightIcyStart.x, path);
    WriteInt(section, "StartWWY", layout.rightIcyStart.y, path);
    WriteInt(section, "StartUggX", layout.leftIcyStart.x, path);
    WriteInt(section, "StartUggY", layout.leftIcyStart.y, path);
    WriteInt(section, "StartNibbetX", layout.startNibbet.x, path);
    WriteInt(section, "StartNibbetY", layout.startNibbet.y, path);
    for (int n = 1; n <= birds; ++n) {
        const BirdPlacement& bird = layout.birds[n - 1];
        WriteNumberedInt(section, "SpinStartX", n, bird.perch.x, path);
        WriteNumberedInt(section, "SpinStartY", n, bird.perch.y, path);
        char key[32];
        NumberedKey("SpinType", n, key, sizeof key);
        char type[2] = {bird.kind, '\0'};
        platform::WriteProfileString(section, key, type, path);
        WriteNumberedInt(section, "SpinStopX", n, bird.landing.x, path);
        WriteNumberedInt(section, "SpinStopY", n, bird.landing.y, path);
    }
    // ReadRound stops at these counts. After a round goes from five balls to three, keys left from
    // the fourth and fifth are not read.
    WriteInt(section, "BallStarts", balls, path);
    WriteInt(section, "Spinners", birds, path);
    WriteInt(section, "TesselShape", layout.tesselShape, path);
    WriteInt(section, "Background", layout.background, path);
    WriteInt(section, "BackgroundColor", layout.backgroundColor, path);
    // The round's own scrolling flag is kept where it was given; a round without one gets none.
    if (layout.mustScroll != 0) {
        char flag[2] = {layout.mustScroll, '\0'};
        platform::WriteProfileString(section, "MustScroll", flag, path);
    }

    return platform::EndProfileBatch();
}

// Writes no MustScroll key, so a new blank round follows the set's flag. The zeros mean no
// creature placed and no balls or birds.
void WriteBlankRoundTo(const char* path, int level, int round)
{
    char section[16];
    SectionName(level, round, section);
    platform::BeginProfileBatch();
    for (int row = 1; row <= kRows; ++row) {
        char key[8];
        LineKey(row, key, sizeof key);
        platform::WriteProfileString(section, key, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", path);
    }
    for (const char* key :
         {"StartWWX", "StartWWY", "StartUggX", "StartUggY", "StartNibbetX", "StartNibbetY", "BallStarts", "Spinners"})
        platform::WriteProfileString(section, key, "0", path);
    WriteInt(section, "TesselShape", BlankTesselShape(level, round), path);
    WriteInt(section, "Background", BlankBackground(level, round), path);
    WriteInt(section, "BackgroundColor", BlankBackgroundColor(level, round), path);
    platform::EndProfileBatch();
}

bool WriteNewSetFileTo(const char* path)
{
    // This batch encloses the one WriteBlankRoundTo opens for each round, so the options and all
    // the rounds belong to one outer batch, whose result is returned.
    platform::BeginProfileBatch();
    platform::WriteProfileString(kOptions, "MustScroll", "Y", path);
    platform::WriteProfileString(kOptions, "Name", kDefaultSetName, path);
    platform::WriteProfileString(kOptions, "By", "Your Name", path);
    platform::WriteProfileString(kOptions, "Version", "2", path);
    for (int level = 1; level <= kLevels; ++level)
        for (int round = 1; round <= kRoundsPerLevel; ++round) WriteBlankRoundTo(path, level, round);
    return platform::EndProfileBatch();
}

// Serves one load only; a second call before that load replaces the first layout.
void UseLayoutForNextLoad(const RoundLayout& layout)
{
    g_nextLoad = layout;
    g_nextLoadGiven = true;
}

// The round's own flag wins in both directions: 'N' stops scrolling even in a set that asks for
// it.
bool RoundMustScroll() { return Layout.mustScroll != 0 ? Layout.mustScroll == 'Y' : Set.mustScroll != 0; }

void LoadRound()
{
    if (g_nextLoadGiven) {
        // Cleared at once, so the following load reads the file again. This path returns before
        // ReadHeader, leaving the author, name and scrolling flag in Set as they were.
        g_nextLoadGiven = false;
        Layout = g_nextLoad;
        return;
    }
    // The header is read anew with each round from the file, so Set's author, name and scrolling
    // flag follow whatever file Set.path names; unsaved changes to them are lost here.
    ReadHeader(Set.path, &Set);
    ReadRound(Set.path, Set.currentLevel, Set.currentRound, &Layout, nullptr);
}

// Points Set.path at the file that may be written, so later loads read that same file too. On
// failure Set.path is left unchanged and the callers write nothing.
bool UsePlayerCopyOfSet()
{
    std::string writable = platform::PathForWriting(Set.path);
    // A path longer than the field would be cut and name another file: refused like a failed copy.
    if (writable.empty() || writable.size() > static_cast<std::size_t>(kPathLength)) return false;
    if (writable != Set.path) SetText(Set.path, kPathLength, writable.c_str());
    return true;
}

bool SaveRound()
{
    return UsePlayerCopyOfSet() && WriteRound(Set.path, Set, Set.currentLevel, Set.currentRound, Layout);
}

bool WriteNewSetFile() { return UsePlayerCopyOfSet() && WriteNewSetFileTo(Set.path); }

// Copies every round by loading it from the old file into Layout and saving it to the new one,
// steering LoadRound and SaveRound through Set.
void CopyRoundsFrom(const char* oldPath)
{
    char newPath[kPathLength + 1];
    char oldCopy[kPathLength + 1];
    // The new path is settled once, before the rounds go back and forth between the two files.
    if (!UsePlayerCopyOfSet()) return;
    // Both paths need copies of their own, since Set.path is overwritten twice for each round in
    // the loop.
    SetText(newPath, kPathLength, Set.path);
    SetText(oldCopy, kPathLength, oldPath);
    int level = Set.currentLevel;
    int round = Set.currentRound;
    // One transaction: the new file appears complete or not at all.
    platform::BeginProfileBatch();
    for (int l = 1; l <= kLevels; ++l) {
        for (int r = 1; r <= kRoundsPerLevel; ++r) {
            Set.currentLevel = l;
            Set.currentRound = r;
            SetText(Set.path, kPathLength, oldCopy);
            // Also brings the old file's author, name and scrolling flag into Set, and SaveRound
            // then writes them to the new file with the round.
            LoadRound();
            SetText(Set.path, kPathLength, newPath);
            SaveRound();
        }
    }
    platform::EndProfileBatch();
    // The player's level and round come back, but Layout still holds the last round copied and
    // Set.path names the new file; a LoadRound is needed to have the current round in Layout.
    Set.currentLevel = level;
    Set.currentRound = round;
}

}  // namespace levels
