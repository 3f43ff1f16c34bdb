// The frame pump: the once-per-pass call of every loop that shows something. It is the program's only
// message pump and its only clock: it polls the joystick, has the pointer sprite placed, dispatches at
// most two window messages (a mouse message first), parks while the window is minimised, holds passes
// 55 ms apart; no key is rewritten. The caller draws afterwards. Game thread only.
#pragma once

#include <cstdint>

#include "game/frame/input.h"
#include "game/frame/loop.h"

namespace frame {

constexpr int kPassPeriod = 55;     // milliseconds per pass (a tick)
constexpr int kNoPacingMode = -50;  // pointer modes at or below this also skip the pacing (restores: -100)

extern std::uint32_t NextPassTime;  // clock time the next pass may start

// What a pass does for the folders above this one. Each is set by its owner where it is defined (the
// display places the pointer sprite, the song player follows the minimised window), so that every
// program linking that owner has it whatever its start-up; null does nothing.
struct PassHooks {
    void (*MovePointer)(int pointerMode) = nullptr;  // after the joystick poll, before the messages
    void (*FollowMinimise)() = nullptr;              // while parked minimised, and once restored
    void (*HoldInput)() = nullptr;                   // after the messages: what the round keeps of them
    // The display lost its surfaces and a restore could not finish (the display is held elsewhere), and
    // the overlay that tries again once a pass until it does (see RunDisplayRestore).
    bool (*DisplayHeld)() = nullptr;
    Task<> (*RestoreDisplay)() = nullptr;
};
extern constinit PassHooks Pass;

// The pause screen of the round loop: a screen state the frame loop runs on top of the stack, to its end,
// in the pass that asked for it during a game (after the pass's messages, before the rest of the pass).
// Never two at once: a pause asked for while one runs is dropped. Null until the round loop provides it
// (it then stays null only in tests).
extern Task<> (*PauseScreen)();

// Tests: called at the start of every pass, before anything else, so a test can post input at a given
// time or pass of a screen loop and capture what the screen shows. Null in the program.
extern void (*PassObserver)();

// Replays. `ReplayedPass`, when set, stands in for the joystick poll and the window's messages of a pass:
// it leaves Input as a recorded pass left it and returns whether that pass dispatched a message (the
// pause screen is asked for only then). `PassTaken`, when set, is called in every pass right after the
// messages, with that answer: from here the game acts on Input as the pass's record holds it (the command
// keys that act at once, Alt+S and F2, are carried out right after it). Null in normal play.
extern bool (*ReplayedPass)();
extern void (*PassTaken)(bool dispatched);
// 1 while the pass dispatches its window messages (a dialog opened then is the messages' own: a replay,
// which feeds the pass's input instead, never opens it).
extern int DispatchingPassMessages;

// The keys, the click and an option window's command are the pass's own: each pass starts without them,
// and whoever must keep one for a later pass keeps it itself (the round its player's next key, the
// Construction Set a look dialog to open again). The pointer, the joystick and the requests carry on.
//
// One pass. `pointerMode`: 0 the arrow, 1-4 the hop arrows, 6-17 the Construction Set's tools, other
// values leave the pointer sprite as it is; -50 or less also skips the pacing. The frame loop runs its
// passes so; code that is not yet a screen state calls it to wait (a pause asked for then runs as a loop
// of its own inside this pass; tests step code that is no state so). Such a pass never opens the option
// window nor runs the display's restore: an F10 taken in it waits for the next pass of a screen.
void PumpFrame(int pointerMode);

// PumpFrame in its two halves around the overlays, for the frame loop: BeginPass runs the pass up to its
// messages and returns whether they ask for the pause screen; EndPass runs the rest (the parking while
// minimised, the pacing).
bool BeginPass(int pointerMode);
void EndPass(int pointerMode);

// Runs the pause screen to its end when BeginPass asked for it and none is running, and drops the request.
void RunPauseScreen();

// The restore of a lost display as an overlay: while Pass.DisplayHeld says a restore is unfinished, runs
// Pass.RestoreDisplay on top of the stack to its end, so the screen below is not resumed (its game does
// not go on unseen) until its pictures are back. The frame loop calls it after BeginPass.
void RunDisplayRestore();

// The option window as an overlay: when one is owed (Input.menu) and none is on the stack, drops the
// request and runs the window of the state with its action (Hooks.OpenMenu, a state) on top of the stack
// to its end; the screen below is resumed only after it. The frame loop calls it at the end of a screen's
// pass, after the pause, before EndPass. An F10 taken while the window or its action runs waits for the
// screen's next pass, so option windows never open inside each other or inside their actions.
void RunOptionWindow();

// Applies one joystick reading to the Joy flags (axes 0..65535, shifted right by 11: at most 12 is
// left/up, at least 20 right/down).
void ApplyJoystickReading(int x, int y, unsigned buttons);

}  // namespace frame
