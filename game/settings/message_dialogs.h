// The conventions every dialog of the game follows, CentreDialog, and the two dialogs every concern uses
// for warnings and questions: the message dialog (110) and the yes/no dialog (139).
//
// The conventions: just before a dialog opens the display flips to the dialog surface (FlipToGdi), and
// every dialog procedure flips again on every message; on creation the procedure calls CentreDialog; every
// button press first plays the click (audio::PlayEffect of slot 36, only while sound effects are on); after
// the dialog closes the pointer confinement is released; dialogs are owned by the main window and the
// game's loops are suspended meanwhile. RunGameDialog does the parts around the dialog.
//
// Game thread only. Tests answer the two dialogs through SetMessageDialogHook instead of running them.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace settings {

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

// The click of every button (slot 36), only while sound effects are on.
void PlayClick();
// A text for a static control shown as it stands: every "&" doubled, so none becomes a mnemonic.
std::string Literal(const char* text);

// Where CentreDialog puts a dialog: the dialog's and the main window's sizes are cut to the screen's;
// a dialog wider or taller than the main window is centred on the screen, otherwise on the main window
// (halves rounded toward zero, the main window's top-left added). Returns the new top-left corner.
void CentrePosition(const platform::Rect& dialog, const platform::Rect& mainWindow, int screenWidth,
                    int screenHeight, int* left, int* top);
// Moves the dialog there (no repaint request) and confines the pointer to the dialog's rectangle.
void CentreDialog(platform::Dialog* dialog);

// FlipToGdi, the modal dialog over the main window, then the pointer confinement released. Returns the
// dialog's result (-1 when it could not be shown; 0 when the game started quitting meanwhile: a close
// request reached the window procedure, which sets shell::QuitRequested, and every dialog then ends).
int RunGameDialog(const platform::DialogTemplate& dialogTemplate, platform::DialogProcedure procedure, void* user);

// The message dialog with the text and title; returns when "OK" is pressed (only OK closes it).
void ShowMessage(const char* text, const char* title);
// The yes/no dialog: kYes or kNo; only the two buttons close it. Hides the system pointer afterwards.
int AskYesNo(const char* text, const char* title);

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

}  // namespace settings
