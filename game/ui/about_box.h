// The About box (dialog 100): the product, its version and the credits; "Return to Tundrop for Windows
// 95" (1) closes it. The caller (the option windows) speaks the voice clip around it.
//
// Game thread only.
#pragma once

#include "platform/dialogs/dialog.h"

namespace ui {

constexpr int kAboutBox = 100;

const platform::DialogTemplate& AboutBoxTemplate();
int AboutBoxProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
// Shows it (ui::RunGameDialog) until its button is pressed.
void ShowAboutBox();

}  // namespace ui
