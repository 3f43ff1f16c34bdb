// Small helpers for declaring and running the library's dialogs: control templates in one line, running
// a dialog with no owner window, the library's pictures, focus with the text selected, the field check
// box.
//
// Caller's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialogs/dialog.h"

namespace ranking {

constexpr int kPictureControl = 1100;  // every dialog's picture

platform::DialogTemplate NewTemplate(int number, const char* title, int width, int height);
platform::ControlTemplate Label(const char* text, int x, int y, int width, int height = 16, int id = -1,
                                std::uint32_t style = 0);
platform::ControlTemplate Button(int id, const char* text, int x, int y, int width = 96, int height = 24,
                                 std::uint32_t style = 0);
platform::ControlTemplate EditField(int id, int x, int y, int width, std::uint32_t style = 0);
platform::ControlTemplate ComboField(int id, int x, int y, int width, std::uint32_t style = 0);
platform::ControlTemplate CheckField(int id, const char* text, int x, int y, int width, std::uint32_t style = 0);
platform::ControlTemplate GroupFrame(const char* text, int x, int y, int width, int height);
platform::ControlTemplate PictureField(int x, int y, int size = 72);

// Runs the dialog modally in a window of its own. A dialog that cannot be shown returns as cancelled.
int RunRankingDialog(const platform::DialogTemplate& dialogTemplate, platform::DialogProcedure procedure, void* user);

// Centres the dialog on the screen.
void CentreRankingDialog(platform::Dialog* dialog);
// Shows the library's picture `number` in the dialog's picture control.
void PutPicture(platform::Dialog* dialog, int number);
// Focus on a control with its whole text selected.
void FocusSelected(platform::Dialog* dialog, int id);
// The field check box: "Toptally - Error!", error icon, OK.
void FieldCheckBox(const char* text);

}  // namespace ranking
