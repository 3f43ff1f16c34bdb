// The two dialogs every concern uses for warnings and questions: the message dialog (110) and the yes/no
// dialog (139). They follow the conventions of game/ui/game_dialog.h.
//
// Game thread only. Tests answer the two dialogs through SetMessageDialogHook instead of running them.
#pragma once

#include "game/ui/game_dialog.h"
#include "platform/dialogs/dialog.h"

namespace ui {

constexpr int kMessageDialog = 110;
constexpr int kYesNoDialog = 139;
constexpr int kMessageTitleStatic = 1014;  // both dialogs: the title text
constexpr int kMessageTextStatic = 1015;   // both dialogs: the message text
constexpr int kYes = 6;
constexpr int kNo = 7;

// The two message buffers, shared by both dialogs; texts longer than a buffer are cut.
struct MessageBuffers {
    char title[256] = {};
    char text[1024] = {};
};
extern MessageBuffers Messages;  // filled by ShowMessage / AskYesNo, or by callers that open the dialogs

// The message dialog with the text and title; returns when "OK" is pressed (only OK closes it).
void ShowMessage(const char* text, const char* title);
// The yes/no dialog: kYes or kNo; only the two buttons close it. Hides the system pointer afterwards.
int AskYesNo(const char* text, const char* title);
// The settings notice (settings::TakeSettingsNotice: a damaged file, a save that failed), when there is
// one, in the message dialog titled "Settings". At start-up, and after every save the player caused.
void TellSettingsNotice();

// The two dialogs as declared, laid out for the text now in Messages (fill the buffers first), and
// their procedures (for callers that fill Messages themselves).
const platform::DialogTemplate& MessageDialogTemplate();
const platform::DialogTemplate& YesNoDialogTemplate();
int MessageDialogProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
int YesNoDialogProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

// Tests: ShowMessage and AskYesNo call the hook (with the buffers filled) instead of opening the dialogs;
// `yesNo` tells which one was asked; AskYesNo returns the hook's answer. Null: the real dialogs.
using MessageDialogHook = int (*)(const char* text, const char* title, bool yesNo);
void SetMessageDialogHook(MessageDialogHook hook);

}  // namespace ui
