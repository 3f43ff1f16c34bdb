// The force-feedback joystick: the outside library "iforce.dll" (on this system libiforce.so, found beside
// the program first, then in the installed game's private library folder, then on the system's library path), bound by looking up its 29 entry points, and the
// operations the game calls on it.
//
// The game never depends on force feedback. Only a library that has all 29 names is used; while it is not
// bound, every operation below does nothing and returns 0, so the start-up probe finds no stick and every
// effect is skipped. The effects are started at fixed points with fixed arguments: the hit and the fall of
// the round loop, a bird flight; what the arguments mean is the library's affair.
//
// Game thread only: start-up binds and probes, the round loop and the birds start effects, the exit closes
// the stick and releases the library. Never called from the music callback.
#pragma once

#include "platform/storage/libraries.h"

namespace forcefeedback {

constexpr const char* kLibraryName = "iforce.dll";
constexpr int kEntryPointCount = 29;
// The names in the order they are looked up; the binding stops at the first one missing.
extern const char* const kEntryPointNames[kEntryPointCount];

extern platform::ModuleHandle ForceFeedbackLibrary;  // the loaded library, or null
extern int ForceFeedbackBound;                       // 1 only when all 29 entry points were found

// Start-up, once: loads the library (`name` for tests; the game passes nothing) and looks the names up.
// Returns ForceFeedbackBound. A library that lacks a name stays loaded, unbound, until it is released.
int BindForceFeedback(const char* name = kLibraryName);
// Program end, after the stick was closed and the rest released: unloads the library, bound or not.
void ReleaseForceFeedback();

// The 64-byte block the library fills when a stick answers; the game never reads it.
constexpr int kStickBlockSize = 64;

// The probe of ports 1 to 4 at start-up: selects each port and initialises the stick there; on the first
// that answers, enables the forces (repeated 50 ms apart until the library says yes, at most
// kEnableForcesTries times: a library that never says yes must not hold start-up, which then goes on
// without forces), waits 200 ms and turns on position reporting at 20. A port that gives no stick is
// closed after 100 ms, or at once when no joystick at all is attached. Returns the port found, or 0.
// Nothing happens while unbound.
constexpr int kEnableForcesTries = 40;
int ProbeStick(unsigned char (&block)[kStickBlockSize]);

// The operations the game calls, under the entry points' names; each forwards while bound, else returns 0.
int InitStick(unsigned char (&block)[kStickBlockSize]);
int EnableForces();
int CloseStick();
int SetJoystickPort(int port);
int Jolt(int a, int b, int c);
int YVibration(int a, int b, int c);
int YVibrationClear();
int Buffeting(int strength);
int EnablePositionReporting(int rate);
int XSpring(int a, int b, int c);
int XSpringClear();
int YSpring(int a, int b, int c);
int YSpringClear();

}  // namespace forcefeedback
