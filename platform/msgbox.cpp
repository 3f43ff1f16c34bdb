// System message boxes. A test hook answers them headless; otherwise they are drawn by the dialog
// engine (platform/dialog) over the game's picture or in a window of their own.
#include "platform/msgbox.h"

#include <cstdio>

namespace platform {

namespace {
MessageBoxHook g_hook = nullptr;  // tests: records and answers every box
}

void SetMessageBoxHook(MessageBoxHook hook) { g_hook = hook; }

int ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, MessageBoxButtons buttons,
                   bool ownedByMainWindow)
{
    if (g_hook != nullptr) {
        RecordedMessageBox box{caption != nullptr ? caption : "", text != nullptr ? text : "", icon, buttons,
                               ownedByMainWindow};
        return g_hook(box);
    }
    // First version until the dialog engine draws it: tell the player on the terminal and take the
    // first answer.
    std::fprintf(stderr, "%s\n%s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    return buttons == MessageBoxButtons::YesNo ? kMessageBoxYes : kMessageBoxOk;
}

}  // namespace platform
