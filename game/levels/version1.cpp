// Version-1 sets: the text reader and the conversion into the current format.
#include "game/levels/version1.h"

#include <cstdio>
#include <cstring>

#include "game/levels/profile_keys.h"
#include "game/levels/round_io.h"
#include "platform/storage/profile.h"

namespace levels {

Version1Table Version1;

namespace {

// The old game read its file in text mode, a bounded number of characters at a time: this cursor does
// the same over the bytes (CR LF is one "\n", Ctrl+Z ends the text).
struct TextReader {
    const char* data;
    std::size_t size;
    std::size_t at = 0;

    // Reads up to `limit` characters, stopping after a line end. Returns the characters read.
    std::size_t ReadLine(char* out, std::size_t limit)
    {
        std::size_t count = 0;
        while (count < limit && at < size) {
            char c = data[at];
            if (c == '\x1a') {
                at = size;
                break;
            }
            if (c == '\r' && at + 1 < size && data[at + 1] == '\n') {
                ++at;
                continue;  // the CR of a CR LF pair is not seen in text mode
            }
            ++at;
            out[count++] = c;
            if (c == '\n') break;
        }
        return count;
    }
};

}  // namespace

void ParseVersion1Set(const char* data, std::size_t size, Version1Table* table)
{
    *table = Version1Table{};
    TextReader reader{data ? data : "", data ? size : 0};
    char text[kVersion1RowRead + 1];
    for (int level = 0; level < kLevels; ++level) {
        for (int round = 0; round < kRoundsPerLevel; ++round) {
            for (int row = 0; row < kVersion1Rows; ++row) {
                std::size_t count = reader.ReadLine(text, kVersion1RowRead);
                // Only the first 19 characters are kept; a NUL byte ends the row as it ended the old string.
                std::size_t kept = count < kVersion1RowKept ? count : kVersion1RowKept;
                char* out = table->rows[level][round][row];
                std::size_t i = 0;
                for (; i < kept && text[i] != '\0'; ++i) out[i] = text[i];
                out[i] = '\0';
            }
            reader.ReadLine(text, kVersion1SeparatorRead);
        }
    }
}

void ConvertVersion1Round()
{
    const int level = Set.currentLevel;
    const int round = Set.currentRound;
    if (level < 1 || level > kLevels || round < 1 || round > kRoundsPerLevel) return;

    // The marks fill the round in memory; the set's own round writer then writes it, so that a converted
    // section has exactly the keys and key order of a saved one.
    RoundLayout& scratch = Layout;
    scratch.ballStarts = 0;
    int birds = 0;
    for (int y = 1; y <= kRows; ++y) {
        char* line = scratch.lines[y - 1];
        std::memset(line, ' ', kColumns);
        line[kColumns] = '\0';
        if (y > kVersion1Rows) continue;
        const char* row = Version1.rows[level - 1][round - 1][y - 1];
        for (int c = 0; c < kVersion1Columns && row[c] != '\0'; ++c) {
            char mark = row[c];
            if (mark == '.' || mark == '+' || mark == '/') {
                line[c] = mark;
            } else if (mark == 'Q') {
                scratch.startNibbet = Cell{c + 1, y};
            } else if (mark == 'U') {
                scratch.leftIcyStart = Cell{c - 1, y};
            } else if (mark == 'W') {
                scratch.rightIcyStart = Cell{c - 1, y};
            } else if (mark == '*') {
                // A round holds at most ten birds; further marks are ignored.
                if (birds < kMaxBirds) {
                    ++birds;
                    scratch.birds[birds - 1].perch = Cell{c, y};
                }
            } else if (mark >= '1' && mark <= '9') {
                int n = mark - '0';
                scratch.ballStart[n - 1] = Cell{c - 1, y};
                if (n > scratch.ballStarts) scratch.ballStarts = n;
            }
        }
    }
    for (int j = 1; j <= birds; ++j) {
        scratch.birds[j - 1].kind = 'R';
        scratch.birds[j - 1].landing = scratch.startNibbet;  // every converted bird lands on Nibbet's start
    }
    scratch.birdCount = birds;
    scratch.tesselShape = BlankTesselShape(level, round);
    scratch.background = BlankBackground(level, round);
    scratch.backgroundColor = BlankBackgroundColor(level, round);

    LevelSet header;
    header.mustScroll = 0;
    SetText(header.name, kTextLength, "Version 1 Levels");
    SetText(header.author, kTextLength, kDefaultAuthor);
    WriteRound(Set.path, header, level, round, scratch);
}

void WriteConvertedSet()
{
    int level = Set.currentLevel;
    int round = Set.currentRound;
    if (!UsePlayerCopyOfSet()) return;
    platform::BeginProfileBatch();
    platform::WriteProfileString("Options", "MustScroll", "N", Set.path);
    platform::WriteProfileString("Options", "By", kDefaultAuthor, Set.path);
    platform::WriteProfileString("Options", "Name", "Version 1 Levels", Set.path);
    platform::WriteProfileString("Options", "Version", "2", Set.path);
    for (int l = 1; l <= kLevels; ++l) {
        for (int r = 1; r <= kRoundsPerLevel; ++r) {
            Set.currentLevel = l;
            Set.currentRound = r;
            ConvertVersion1Round();
        }
    }
    platform::EndProfileBatch();
    Set.currentLevel = level;
    Set.currentRound = round;
}

}  // namespace levels
