/*
 * Runs the game's modal dialogs and holds the helpers their procedures share. RunGameDialog flips
 * the display, runs the dialog and then frees the pointer; in between, the dialog's procedure is
 * expected to call CentreDialog, which moves the dialog and confines the pointer to it. The
 * position itself is worked out in CentrePosition from plain numbers, without touching a window.
 */
#include "game/ui/game_dialog.h"

#include <algorithm>
#include <string>

#include "platform/video/video.h"
#include "platform/video/window.h"

namespace ui {

void FlipToGdi() { platform::FlipToDialogSurface(); }

DialogSoundHooks SoundHooks;

void PlayClick()
{
    if (SoundHooks.click != nullptr) SoundHooks.click();
}

std::string Literal(const char* text)
{
    // "A & B" comes out as "A && B", which a static control draws as "A & B". Bytes of multi-byte
    // UTF-8 characters pass through unchanged, since none of them equals '&'.
    std::string shown;
    for (const char* p = text; *p != '\0'; ++p) {
        shown += *p;
        if (*p == '&') shown += '&';
    }
    return shown;
}

void CentrePosition(const platform::Rect& dialog, const platform::Rect& mainWindow, int screenWidth, int screenHeight,
                    int* left, int* top)
{
    int dialogWidth = std::min(dialog.right - dialog.left, screenWidth);
    int dialogHeight = std::min(dialog.bottom - dialog.top, screenHeight);
    int mainWidth = std::min(mainWindow.right - mainWindow.left, screenWidth);
    int mainHeight = std::min(mainWindow.bottom - mainWindow.top, screenHeight);
    // An empty main window has size 0, so a dialog of any size takes this branch. Otherwise a
    // dialog 340 wide over a main window 640 wide at left 100 gets 100 + (640 - 340) / 2 = 250.
    if (dialogWidth > mainWidth || dialogHeight > mainHeight) {
        *left = (screenWidth - dialogWidth) / 2;
        *top = (screenHeight - dialogHeight) / 2;
    } else {
        *left = mainWindow.left + (mainWidth - dialogWidth) / 2;
        *top = mainWindow.top + (mainHeight - dialogHeight) / 2;
    }
}

void CentreDialog(platform::Dialog* dialog)
{
    platform::Rect rect = platform::GetDialogRect(dialog);
    platform::Rect mainWindow;
    platform::GetMainWindowRect(&mainWindow);  // none: an empty rectangle, so the screen centres it
    int left = 0;
    int top = 0;
    CentrePosition(rect, mainWindow, platform::ScreenWidth(), platform::ScreenHeight(), &left, &top);
    platform::MoveDialog(dialog, left, top);
    platform::ConfinePointer(left, top, left + (rect.right - rect.left), top + (rect.bottom - rect.top));
}

int RunGameDialog(const platform::DialogTemplate& dialogTemplate, platform::DialogProcedure procedure, void* user)
{
    ui::FlipToGdi();
    int result = platform::RunModalDialog(dialogTemplate, procedure, user, platform::DialogOwner::MainWindow);
    // Undoes the ConfinePointer of CentreDialog; without it the pointer would stay locked to the
    // rectangle of a dialog that is gone.
    platform::ReleasePointerConfinement();
    return result;
}

}  // namespace ui
