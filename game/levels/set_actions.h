// The set-level actions of the game and the Construction Set, with their file dialogs and questions:
// choosing a new set file, creating a set, opening one (with the too-new and version-1 cases), saving a
// set under a new name, and offering to save the round in memory.
//
// Called by: the Construction Set and its dialogs (game/editor), the option dialogs (game/settings), the
// exit confirmation. Game thread; each blocks while its dialog is open.
#pragma once

namespace levels {

// String 1 of the program's string table: the file dialogs' filter, its last character the separator.
constexpr const char* kSetFileFilter = "TDRX Levels (*.tdr)+*.tdr+";

// The save-file dialog with `title`, in the folder of the current set. On OK the chosen path becomes
// Set.path and the result is 1; on Cancel the path is unchanged and the result is 0.
int ChooseNewSetFile(const char* title);

// "New Set of Levels" / "Create New Set": asks for the file ("Save New Set of Levels as:") and writes a
// blank set there (an existing file the player agreed to replace is replaced whole). Returns 0 on Cancel
// (the Construction Set's start then does not enter it), else 1. Does not load a round: callers set level
// and round to 1 and LoadRound.
int CreateLevelSet();

// "Load a set of Levels": the open-file dialog, then by the file's Version: above 2 refused with a warning;
// 1 offered for conversion (ReadVersion1Set); anything else adopted as the current set (header read).
// Returns 0 when the player cancelled the file dialog (the Construction Set's start then does not enter
// it), else 1. The rounds are loaded by the caller.
int OpenLevelSet();

// "Save as ...": asks for a new file ("Save New Set of Levels as:") and copies the 32 rounds of the
// current file into it (from the file, not from memory); the new file stays current, level and round are
// restored, and Layout holds the last round copied. Cancel changes nothing. When the new file cannot be
// written (a full disk) it is left as it was, the "Warning:" message says why, and the old file stays the
// current set.
void SaveLevelSetAs();

// When the round in memory is not saved: asks "Current screen is NOT saved!\n Save it?" and on Yes saves
// it (SaveRoundOrWarn); a No drops the edits, so the round then counts as saved and is not asked about
// again (the exit confirmation and the editor's end would otherwise both ask). Returns the answer
// (ui::kYes or kNo), or 0 when the round was saved and nothing was asked.
int ConfirmSaveRound();

// SaveRound; on success sets roundSaved. A failed write shows the "Warning:" message with the file and
// what to do, and leaves roundSaved as it was, so the edits stay in memory and are offered again.
bool SaveRoundOrWarn();

}  // namespace levels
