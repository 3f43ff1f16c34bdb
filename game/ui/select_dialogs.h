// The level and round choices, dialogs "SELECTLEVEL" and "SELECTROUND": a radio button per level (ids
// 101-108, "Level 1".."Level 8") or round (101-104), the prompt (109), OK (1) and Cancel (100). The
// field chosen changes with each radio button at once; OK keeps it, Cancel puts back the value it had
// when the dialog opened. Escape does nothing (no control has the cancel identity). The main menu uses
// the level choice for the starting level, the Construction Set both to pick what to edit.
//
// Game thread only.
#pragma once

#include "platform/dialogs/dialog.h"

namespace ui {

constexpr int kFirstChoice = 101;
constexpr int kSelectPrompt = 109;
constexpr int kSelectCancel = 100;

// The prompt of the level choice: "Select Level to Edit:" for the Construction Set, else the game's.
const char* LevelPrompt(bool editing);

// The choice over `field` (kept within range on opening); returns the dialog's result (1 OK, 100
// Cancel, -1 not shown, 0 quitting). The field is restored on every result but OK.
int SelectLevel(int* field, bool editing);
int SelectRound(int* field);

// The templates and the shared procedure (`user` is the SelectState), for tests.
struct SelectState {
    int* field = nullptr;
    int remembered = 0;
    int choices = 0;
    const char* prompt = "";
};
platform::DialogTemplate SelectTemplate(bool levels, const char* prompt);
int SelectProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

}  // namespace ui
