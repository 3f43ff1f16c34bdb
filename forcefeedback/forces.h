// libiforce.so, the force-feedback library the game binds: its 29 entry points over a force-feedback
// stick, and the device seam below them.
//
// What each entry point does (arguments are whole numbers; percentages are held to 0..100):
//   _SetJoystickPort(port)          the port 1..4 the next _InitStick opens (port n: the n-th joystick
//                                   that gives force feedback)
//   _InitStick(block)               opens the stick; fills the 64-byte block (see kBlock*); 1, or 0 when
//                                   there is no such stick
//   _EnableForces() / _DisableForces()  forces on (gain 100) / off (every effect stopped); effects play
//                                   only while forces are on
//   _ClearForces()                  stops and forgets every effect
//   _CloseStick()                   _ClearForces and closes the stick
//   _GetStickStatus()               bit 0 a stick is open, bit 1 forces are on
//   _GetStickError()                the last error (kError*)
//   _Echo(v)                        v: the library answers
//   _IForceAuthenticate()           1: nothing to authenticate here
//   _Jolt(strength, direction, ms)  a short push: a constant force towards `direction` degrees (0 away
//                                   from the player, 90 to the right) for `ms` milliseconds
//   _ButtonReflexJolt(strength, direction, ms) the same push, started by the stick itself whenever
//                                   button 1 is pressed; _ButtonReflexClear() ends it
//   _XVibration / _YVibration(offset, magnitude, hertz)  a sine shake along the axis, `magnitude` percent,
//                                   `hertz` cycles a second, shifted by `offset` percent; ..Clear() ends it
//   _Buffeting(strength)            an irregular shake (two sines of 7 and 11 cycles a second, which
//                                   repeat only once a second); 0 or _BuffetingClear() ends it
//   _VectorForce(strength, direction) a steady push; _XYVectorForce(x, y) the same along a vector of
//                                   percentages; _VectorForceClear() ends either
//   _XSpring / _YSpring(centre, stiffness, saturation) a spring that pulls the axis towards `centre`
//                                   percent of its travel (positive: right / towards the player);
//                                   called again it moves the same spring; ..Clear() ends it
//   _EnablePositionReporting(rate) / _DisablePositionReporting()  allow _GetStickPosition
//   _GetStickPosition()             X in bits 0..15 and Y in bits 16..31 (each 0..65535), or 0
// A stick without an effect kind gets simple rumble instead: the vibrations and buffeting at their
// strength, a jolt as a pulse of its length, a spring at stiffness x |centre| (a fall's spring rumbles
// harder as its centre moves). Once the stick is unplugged every call does nothing and returns 0 until a
// new _InitStick.
#pragma once

#include "platform/video/haptic.h"

namespace iforce {

// The device below the library: SDL's haptic layer in the library, a recorder in tests.
struct Device {
    bool (*open)(int port, platform::HapticStickInfo* info);
    void (*close)();
    bool (*attached)();
    bool (*supports)(platform::HapticKind kind);
    int (*create)(const platform::HapticEffect& effect);
    bool (*update)(int id, const platform::HapticEffect& effect);
    bool (*run)(int id);
    bool (*stop)(int id);
    void (*destroy)(int id);
    bool (*gain)(int percent);
    bool (*rumble)(float strength, int lengthMs);
    bool (*position)(int* x, int* y);
};

// Tests: puts another device below the library (null: SDL's again). Closes any open stick first.
void UseDevice(const Device* device);

enum Error {
    kErrorNone = 0,
    kErrorNoStick = 1,      // no stick is open, or none on the port
    kErrorUnplugged = 2,    // the stick went away
    kErrorUnsupported = 3,  // the stick has neither the effect nor rumble
    kErrorRefused = 4,      // the device refused the effect
    kErrorForcesOff = 5,    // forces are not enabled
    kErrorBadArgument = 6,
};

// The block of _InitStick: "IFRC", the port, then flags (bit 0 haptic effects, bit 1 rumble), the kinds
// the device plays (bit per platform::HapticKind) and the device's name, NUL-terminated.
constexpr int kBlockSize = 64;
constexpr int kBlockPort = 4;
constexpr int kBlockFlags = 5;
constexpr int kBlockKinds = 6;
constexpr int kBlockName = 8;

int InitStick(void* block);
int GetStickStatus();
int Echo(int value);
int Authenticate();
int GetStickError();
int EnableForces();
int DisableForces();
int ClearForces();
int CloseStick();
int SetJoystickPort(int port);
int Jolt(int strength, int direction, int lengthMs);
int ButtonReflexJolt(int strength, int direction, int lengthMs);
int ButtonReflexClear();
int Vibration(int axis, int offset, int magnitude, int hertz);
int VibrationClear(int axis);
int Buffeting(int strength);
int BuffetingClear();
int VectorForce(int strength, int direction);
int XYVectorForce(int x, int y);
int VectorForceClear();
int EnablePositionReporting(int rate);
int DisablePositionReporting();
int GetStickPosition();
int Spring(int axis, int centre, int stiffness, int saturation);
int SpringClear(int axis);

}  // namespace iforce
