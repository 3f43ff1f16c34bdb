// What the option windows and the exit confirmation do. Their dialogs are game/ui's and only answer which
// button was pressed; carrying the answer out reaches the run state, the level set, the voices and the
// Construction Set, so it is the shell's, beside the command keys that ask for it.
//
// Nesting: an option window never opens inside another one or inside its action. The window procedure
// only asks for a window (frame::Input.menu); the frame loop pushes the window with its action, one
// state, on top of the screen at the end of a screen's pass and never while one is on the stack
// (frame::RunOptionWindow), so an F10 taken during the action waits for the screen's next pass.
//
// Game thread only.
#pragma once

#include "game/frame/loop.h"

namespace shell {

// The window of the current state: 109 while a game is in progress, else 111 in the Construction Set,
// else 138 in the game front end, else 101 (the choice screen).
int OptionWindowForState();

// F10 and the rest, the overlay state frame::Hooks.OpenMenu gives: unless quitting, the window of the
// state (one modal dialog), one presented frame, then the action.
frame::Task<> OpenOptionWindow();
// The action of one button of a window (1 and 2, "Close This Window", do nothing): a state, since the
// Construction Set's actions show their round with a dissolve.
frame::Task<> CarryOutOptionButton(int window, int button);

// "Graphics && Sound" (1002): the chooser, then the settings dialog chosen, then SaveSettings.
void GraphicsAndSound();

// Tests: the window is answered by the hook (with the window's number) instead of being shown.
using OptionWindowHook = int (*)(int window);
void SetOptionWindowHook(OptionWindowHook hook);

// The exit confirmation (130) with the program's icon; on "&Yes" in the Construction Set with the round
// unsaved it asks whether to save it (and saves it on Yes), then sets frame::QuitRequested. "&No" does nothing.
// Returns 1 or 2.
int ConfirmExit();

// Fills frame::Hooks with the option windows, the exit confirmation and the help, and has every dialog end once
// frame::QuitRequested is set; start-up calls it once. (The running game's hooks, its score and its end, are the
// game's own.)
void InstallCommandHooks();

}  // namespace shell
