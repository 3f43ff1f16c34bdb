// The frame pump: the once-per-pass call of every loop that shows something. It is the program's only
// message pump and its only clock: it polls the joystick, has the pointer sprite placed, dispatches at
// most two window messages (a mouse message first), parks while the window is minimised, holds passes
// 55 ms apart and folds released keys into the space bar. The caller draws afterwards. Game thread only.
#pragma once

#include <cstdint>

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
};
extern constinit PassHooks Pass;

// The pause screen of the round loop, run from the pump when a pause is asked for during a game. Null
// until the round loop provides it (it then stays null only in tests).
extern void (*PauseScreen)();

// Tests: called at the start of every pass, before anything else, so a test can post input at a given
// time or pass of a screen loop and capture what the screen shows. Null in the program.
extern void (*PassObserver)();

// Replays. `PassInput`, when set, stands in for the joystick poll and the window's messages of a pass: it
// leaves the input state a recorded pass left and returns whether that pass dispatched a message (the
// pause screen is asked for only then). `PassInputTaken`, when set, is called in every pass right after
// the messages, with that answer: the input state the game acts on from here is the pass's record. Null in
// normal play.
extern bool (*PassInput)();
extern void (*PassInputTaken)(bool dispatched);
// 1 while the pass dispatches its window messages (a dialog opened then is the messages' own: a replay,
// which feeds the pass's input instead, never opens it).
extern int DispatchingPassMessages;

// One pass. `pointerMode`: 0 the arrow, 1-4 the hop arrows, 6-17 the Construction Set's tools, other
// values leave the pointer sprite as it is; -50 or less also skips the pacing.
void PumpFrame(int pointerMode);

// Applies one joystick reading to the Joy flags (axes 0..65535, shifted right by 11: at most 12 is
// left/up, at least 20 right/down).
void ApplyJoystickReading(int x, int y, unsigned buttons);

}  // namespace frame
