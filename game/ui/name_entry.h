// The name entry of a new high score, dialog "NEWTOPTALLY": the field (200) starts as "Nibbet", wholly
// selected so typing replaces it, takes at most 20 characters (bytes of UTF-8, so every name fits its
// stored entry) and sounds SoundHooks.nameLimit when typing meets the limit; OK plays the click and
// returns the name. Escape does nothing: a name is always entered. The caller (the end of a game) plays
// the voice clip around it and then calls InsertScore.
//
// Game thread only.
#pragma once

#include <string>

#include "platform/dialogs/dialog.h"

namespace ui {

constexpr int kNameField = 200;

const platform::DialogTemplate& NameEntryTemplate();
int NameEntryProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

// Runs the dialog (RunGameDialog) and returns the name typed, at most kEnteredNameLength bytes. A dialog
// that cannot be shown gives the default name.
std::string EnterHighScoreName();

}  // namespace ui
