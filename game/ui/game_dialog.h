// The conventions every dialog of the game follows: just before a dialog opens the display flips to the
// dialog surface (FlipToGdi), and every dialog procedure flips again on every message; on creation the
// procedure calls CentreDialog; every button press first plays the click (PlayClick, only while sound
// effects are on); after the dialog closes the pointer confinement is released; dialogs are owned
// by the main window and the game's loops are suspended meanwhile. RunGameDialog does the parts around the
// dialog.
//
// Game thread only.
#pragma once

#include <string>

#include "platform/dialogs/dialog.h"

namespace ui {

// Shows the dialog surface over the game's picture: called just before a dialog opens and by every dialog
// procedure on each message, so dialogs are seen.
void FlipToGdi();
// The dialogs' sounds are game/audio's, which ranks above the dialogs: audio::InstallDialogSounds fills
// these once at start-up. A hook left null is silent. Voice clips and songs that go with a dialog are its
// caller's to play around it.
struct DialogSoundHooks {
    void (*click)() = nullptr;      // the click of every button (audio::kSlotButton)
    void (*nameLimit)() = nullptr;  // the name entry refused a character: its field is full (audio::kSlotUhOh)
};
extern DialogSoundHooks SoundHooks;

// The click of every button, only while sound effects are on.
void PlayClick();
// A text for a static control shown as it stands: every "&" doubled, so none becomes a mnemonic.
std::string Literal(const char* text);

// Where CentreDialog puts a dialog: the dialog's and the main window's sizes are cut to the screen's;
// a dialog wider or taller than the main window is centred on the screen, otherwise on the main window
// (halves rounded toward zero, the main window's top-left added). Returns the new top-left corner.
void CentrePosition(const platform::Rect& dialog, const platform::Rect& mainWindow, int screenWidth, int screenHeight,
                    int* left, int* top);
// Moves the dialog there (no repaint request) and confines the pointer to the dialog's rectangle.
void CentreDialog(platform::Dialog* dialog);

// FlipToGdi, the modal dialog over the main window, then the pointer confinement released. Returns the
// dialog's result (-1 when it could not be shown; 0 when the game started quitting meanwhile: a close
// request reached the window procedure, which sets frame::QuitRequested, and the dialog end check the
// shell installs at start-up then ends every dialog).
int RunGameDialog(const platform::DialogTemplate& dialogTemplate, platform::DialogProcedure procedure, void* user);

}  // namespace ui
