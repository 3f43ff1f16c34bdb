// The main window's procedure: turns mouse and keyboard messages into the input state of frame/run_state.h
// and carries the command keys. It runs only inside frame::PumpFrame or a modal dialog's loop (platform/video/window
// dispatches to it there).
//
// Actions that belong to other folders (the menus, the exit confirmation, the help viewer, the
// score of the running game) are reached through frame::Hooks, filled in by those concerns at start-up.
// A hook left null does nothing.
#pragma once

#include "platform/video/window.h"

namespace shell {

long WindowProcedure(const platform::Message& message);

// The key code the game records for a key: Home, End, Page Up, Page Down become the numeric-pad
// diagonals 7, 1, 9, 3; every other code is kept.
int RecordedKeyCode(int key);

}  // namespace shell
