// The run state and the input state of the game thread: plain globals, flags as 0/1 ints. They sit in the
// frame core, below every game folder, because every folder reads them.
//
// Who writes what:
// - the run state (QuitRequested, GameMode, EditorMode, GameInProgress) is written by start-up, the
//   window procedure, the screens and the Construction Set; every loop ends when QuitRequested is set;
// - the pointer, the keys and Clicked are written by the window procedure (shell/window_proc) and the
//   menu commands; consumers clear KeyDownCode, KeyUpCode and Clicked once they have acted on them;
// - the joystick flags are rebuilt by PumpFrame (frame/pump) on every pass;
// - the request flags are set by the command keys and cleared by the loops that honour them.
#pragma once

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

// --- Input state. ------------------------------------------------------------------------------------------
extern int PointerX;  // mouse position in picture pixels plus 16 (all hit tests use these)
extern int PointerY;
extern int Clicked;          // a left button release or double click; cleared by every other message
extern int KeyDownCode;      // virtual-key code of the last key pressed (Home/End/PgUp/PgDn as numpad 7/1/9/3)
extern int KeyDownControl;   // Ctrl was held with the key of KeyDownCode
extern int KeyUpCode;        // virtual-key code of the last key released (folded to 32 unless RawKeys)
extern int RawKeys;          // clear: PumpFrame turns every released key into the space bar (32)
extern int PointerShown;     // PumpFrame shows the pointer sprite 501
extern int JoystickPresent;  // joystick 1 answered a poll; PumpFrame polls it every pass
extern int JoyUp;            // joystick state of the current pass, rebuilt by PumpFrame
extern int JoyDown;
extern int JoyLeft;
extern int JoyRight;
extern int JoyButton1;
extern int JoyButton2;

// --- Requests from the command keys. ----------------------------------------------------------------------
extern int PauseRequested;        // F3, P, Pause, menu "Pause Game": the round loop pauses
extern int ResetRequested;        // F4, menu "Reset Game": end the running game as if the last life were lost
extern int QuickStartRequested;   // F2: start a new game at once
extern int StartGameRequested;    // a game is to start now
extern int FinishRoundRequested;  // Alt+I: complete the current round at once
extern int InputMode;             // 1 = the mouse steers the player, 2 = the joystick; starts at 1
extern int MenuRequested;         // F10, the right button, Apps, Alt: the option window of the state is owed;
                                  // the frame loop pushes it at the end of a screen's pass (see OpenMenu)

// What the command keys do that belongs to folders above: filled in at start-up by those folders (the
// shell's option windows and exit confirmation, the help, the running game's score). Null does nothing.
struct CommandHooks {
    void (*ConfirmExit)() = nullptr;           // Esc, F12: the exit confirmation; sets QuitRequested on Yes
    Task<> (*OpenMenu)() = nullptr;            // F10, right button, Apps, Alt: the option window of the state
                                               // and its action, a state the frame loop runs on top of the
                                               // stack (see MenuRequested and frame::RunOptionWindow)
    void (*OpenHelp)() = nullptr;              // F1: the help file at its contents
    void (*AddToScore)(int points) = nullptr;  // Alt+S: 5000 points for the running game
    void (*EndRunningGame)() = nullptr;        // F2: lives count 0, ends a running game
};
extern CommandHooks Hooks;

// Puts every variable above but the hooks back to its value at program start (tests start from a known
// state).
void ResetRunState();

}  // namespace frame
