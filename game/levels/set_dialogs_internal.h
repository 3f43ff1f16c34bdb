// Internal to game/levels: the file dialogs of the set actions and their helpers.
#pragma once

#include <string>

namespace levels {

// The open or save dialog of a set file, with the options and filter of the set actions, opened in the
// folder of the current set after the display has been switched for dialogs. True on OK.
bool AskForSetFile(const char* title, bool open, std::string* chosen);
// True when both paths name the same file (or are the same text).
bool SameFile(const char* a, const char* b);
// Empties the file at `path` (inside the caller's batch, so nothing reaches the disk until the new
// content is complete).
void ClearSetFile(const char* path);
// Why a write of the set file at `path` failed, as a sentence for the player's warning ("It could not be
// written: the disk is full").
std::string WhyNotWritten(const std::string& path);

}  // namespace levels
