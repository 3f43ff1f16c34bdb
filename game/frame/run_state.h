// The run state of the game thread: plain globals, flags as 0/1 ints. They sit in the
// frame core, below every game folder, because every folder reads them.
//
// Who writes what:
// - the run state (QuitRequested, GameMode, EditorMode, GameInProgress) is written by start-up, the
//   window procedure, the screens and the Construction Set; every loop ends when QuitRequested is set;
// - the input of the passes (the pointer, the keys, the joystick, the requests) is one value, frame::Input
//   (frame/input.h).
#pragma once

#include "game/frame/input.h"
#include "game/frame/loop.h"
#include "platform/storage/libraries.h"
#include "platform/system/instance.h"

namespace frame {

// --- Run state. ------------------------------------------------------------------------------------------
extern int QuitRequested;   // the user quits; every loop ends when it is set
extern int GameMode;        // the game front end (title, menu, games) is active
extern int EditorMode;      // the Construction Set is active
extern int GameInProgress;  // a game (not the title or menu) is running; set by the front end

// --- Things start-up acquires and shutdown releases. -------------------------------------------------------
extern platform::ModuleHandle GraphicsLibrary;    // "TDRgr95.zip", or null
extern platform::ModuleHandle SoundLibrary;       // "tdrsnd95.zip", or null
extern platform::InstanceMarker* InstanceMarker;  // the single-instance marker "tdr95", or null

// The songs' folder (musicFolder) and the current song live with the song player: audio/music.h.

// What the command keys do that belongs to folders above: filled in at start-up by those folders (the
// shell's option windows and exit confirmation, the help, the running game's score). Null does nothing.
struct CommandHooks {
    void (*ConfirmExit)() = nullptr;           // Esc, F12: the exit confirmation; sets QuitRequested on Yes
    Task<> (*OpenMenu)() = nullptr;            // F10, right button, Apps, Alt: the option window of the state
                                               // and its action, a state the frame loop runs on top of the
                                               // stack (see PassInput::menu and frame::RunOptionWindow)
    void (*OpenHelp)() = nullptr;              // F1: the help file at its contents
    void (*AddToScore)(int points) = nullptr;  // Alt+S: 5000 points for the running game
    void (*EndRunningGame)() = nullptr;        // F2: lives count 0, ends a running game
};
extern CommandHooks Hooks;

// Puts every variable above but the hooks, and Input, back to their values at program start (tests start
// from a known state).
void ResetRunState();

}  // namespace frame
