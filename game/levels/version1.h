// Sets of levels of the game's first version: plain text, 8 levels of 4 rounds, each round 7 board rows
// of 16 significant columns and a separator line. They are read whole into Version1 and written out as a
// new set file of the current format; the old file is never written.
//
// Written by: this concern. Read by: this concern (the conversion) and the tests.
#pragma once

#include <cstddef>
#include <string>

#include "game/levels/levelset.h"

namespace levels {

constexpr int kVersion1Rows = 7;           // board rows per round
constexpr int kVersion1RowKept = 19;       // characters of a row that are kept
constexpr int kVersion1Columns = 16;       // characters of a row that mean something
constexpr int kVersion1RowRead = 21;       // characters one read of a board row takes at most
constexpr int kVersion1SeparatorRead = 5;  // characters one read of a separator takes at most
// A version-1 set is at most 32 x (7 x 21 + 5) characters of text; a few times that is read of any file.
constexpr std::size_t kVersion1ReadLimit = 64 * 1024;

// The text of every row, as read, before any conversion starts.
struct Version1Table {
    char rows[kLevels][kRoundsPerLevel][kVersion1Rows][kVersion1RowKept + 1] = {};
};

extern Version1Table Version1;

// Fills `table` from the bytes of a version-1 file, read as text: CR LF as one line end, Ctrl+Z as the
// end of the text, a line longer than one read continuing into the next read, missing lines empty.
void ParseVersion1Set(const char* data, std::size_t size, Version1Table* table);

// Writes the converted round (Set.currentLevel, Set.currentRound) of Version1 into Set.path, using
// Layout as scratch: start cells a round lacks keep the values of the round converted before.
void ConvertVersion1Round();
// Writes the converted header and all 32 rounds of Version1 into Set.path (one transaction); the current
// level and round are restored afterwards.
void WriteConvertedSet();

// The dialog steps (game/levels/set_dialogs.cpp):
// ReadVersion1Set: marks the round in memory as saved, reads the file into Version1 and converts it
// (ConvertVersion1Set). When the file cannot be read: the message "File Not Found" with the path and the
// error sound; nothing is converted. Returns 1 when a converted set became current.
int ReadVersion1Set(const char* path);
// Asks for the new file's name ("Save Converted Set As"); on OK it becomes the current set and is written
// (WriteConvertedSet). On Cancel nothing is written and the current set stays. Returns 1 on OK.
int ConvertVersion1Set();

}  // namespace levels
