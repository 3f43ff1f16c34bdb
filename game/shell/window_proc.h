// The main window's procedure: turns mouse and keyboard messages into the input state of shell_state.h
// and carries the command keys. It runs only inside PumpFrame or a modal dialog's loop (platform/video/window
// dispatches to it there).
//
// Actions that belong to concerns built later (the menus, the exit confirmation, the help viewer, the
// score of the running game) are reached through CommandHooks, filled in by those concerns at start-up.
// A hook left null does nothing.
#pragma once

#include "platform/video/window.h"

namespace shell {

long WindowProcedure(const platform::Message& message);

// The key code the game records for a key: Home, End, Page Up, Page Down become the numeric-pad
// diagonals 7, 1, 9, 3; every other code is kept.
int RecordedKeyCode(int key);

struct CommandHooks {
    void (*ConfirmExit)() = nullptr;           // Esc, F12: the exit confirmation; sets QuitRequested on Yes
    void (*OpenMenu)() = nullptr;              // F10, right button, Apps, Alt (called by PumpFrame, see
                                               // MenuRequested): the option window of the state
    void (*OpenHelp)() = nullptr;              // F1: the help file at its contents
    void (*AddToScore)(int points) = nullptr;  // Alt+S: 5000 points for the running game
    void (*EndRunningGame)() = nullptr;        // F2: lives count 0, ends a running game
};
extern CommandHooks Hooks;

}  // namespace shell
