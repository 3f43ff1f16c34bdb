// Version-1 sets: the text reader and the conversion into the current format.
#include "game/levels/version1.h"

#include <cstdio>
#include <cstring>

#include "game/levels/profile_keys.h"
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
    const char* path = Set.path;
    char section[16];
    SectionName(level, round, section);

    RoundLayout& scratch = Layout;
    scratch.ballStarts = 0;
    int birds = 0;
    for (int y = 1; y <= kVersion1Rows; ++y) {
        char line[kColumns + 1];
        std::memset(line, 'A', kColumns);
        line[kColumns] = '\0';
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
        char key[8];
        std::snprintf(key, sizeof key, "Line%02d", y);
        platform::WriteProfileString(section, key, line, path);
    }
    for (int y = kVersion1Rows + 1; y <= kRows; ++y) {
        char key[8];
        std::snprintf(key, sizeof key, "Line%02d", y);
        platform::WriteProfileString(section, key, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", path);
    }
    for (int n = 1; n <= scratch.ballStarts; ++n) {
        WriteNumberedInt(section, "BallStartX", n, scratch.ballStart[n - 1].x, path);
        WriteNumberedInt(section, "BallStartY", n, scratch.ballStart[n - 1].y, path);
    }
    WriteInt(section, "StartWWX", scratch.rightIcyStart.x, path);
    WriteInt(section, "StartWWY", scratch.rightIcyStart.y, path);
    WriteInt(section, "StartUggX", scratch.leftIcyStart.x, path);
    WriteInt(section, "StartUggY", scratch.leftIcyStart.y, path);
    WriteInt(section, "StartNibbetX", scratch.startNibbet.x, path);
    WriteInt(section, "StartNibbetY", scratch.startNibbet.y, path);
    for (int j = 1; j <= birds; ++j) {
        BirdPlacement& bird = scratch.birds[j - 1];
        bird.kind = 'R';
        bird.landing = scratch.startNibbet;  // every converted bird lands on Nibbet's start tessel
        WriteNumberedInt(section, "SpinStartX", j, bird.perch.x, path);
        WriteNumberedInt(section, "SpinStartY", j, bird.perch.y, path);
        char key[32];
        std::snprintf(key, sizeof key, "SpinType%c", static_cast<char>('0' + j));
        platform::WriteProfileString(section, key, "R", path);
        WriteNumberedInt(section, "SpinStopX", j, bird.landing.x, path);
        WriteNumberedInt(section, "SpinStopY", j, bird.landing.y, path);
    }
    scratch.birdCount = birds;
    WriteInt(section, "BallStarts", scratch.ballStarts, path);
    WriteInt(section, "Spinners", birds, path);
    WriteInt(section, "TesselShape", BlankTesselShape(level, round), path);
    WriteInt(section, "Background", BlankBackground(level, round), path);
    WriteInt(section, "BackgroundColor", BlankBackgroundColor(level, round), path);
}

void WriteConvertedSet()
{
    int level = Set.currentLevel;
    int round = Set.currentRound;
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
