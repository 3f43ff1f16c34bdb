// System message boxes: caption, text, icon, and OK or Yes/No buttons. Drawn by our own code over the
// game's picture (through platform/dialogs/dialog once it exists), or in a small window of their own when no main
// window exists yet. Never SDL's own message box, which blocks outside our control under X.
//
// Game thread. Blocks until answered. Headless, a test hook records every box and answers it.
#pragma once

#include <string>

namespace platform {

enum class MessageBoxIcon { None, Information, Warning, Stop, Question };
enum class MessageBoxButtons { Ok, YesNo };

// Results keep their Windows values.
constexpr int kMessageBoxOk = 1;
constexpr int kMessageBoxYes = 6;
constexpr int kMessageBoxNo = 7;

// `ownedByMainWindow`: shown over the game's picture; otherwise in a window of its own.
int ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, MessageBoxButtons buttons,
                   bool ownedByMainWindow);

// Tests: every box is recorded and answered with `answer` instead of being shown.
struct RecordedMessageBox {
    std::string caption;
    std::string text;
    MessageBoxIcon icon;
    MessageBoxButtons buttons;
    bool ownedByMainWindow;
};
using MessageBoxHook = int (*)(const RecordedMessageBox& box);
void SetMessageBoxHook(MessageBoxHook hook);  // null: show for real

}  // namespace platform
