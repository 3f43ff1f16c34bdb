// Binding of the force-feedback library and the forwarding operations.
#include "game/forcefeedback/forcefeedback.h"

#include "platform/system/clock.h"
#include "platform/video/joystick.h"

namespace forcefeedback {

// The order is fixed: the EntryPoint values below are positions in this list, so a name inserted
// or moved shifts the calls onto other functions.
const char* const kEntryPointNames[kEntryPointCount] = {
    "_InitStick",
    "_GetStickStatus",
    "_Echo",
    "_IForceAuthenticate",
    "_GetStickError",
    "_EnableForces",
    "_DisableForces",
    "_ClearForces",
    "_CloseStick",
    "_SetJoystickPort",
    "_Jolt",
    "_ButtonReflexJolt",
    "_ButtonReflexClear",
    "_XVibration",
    "_XVibrationClear",
    "_YVibration",
    "_YVibrationClear",
    "_Buffeting",
    "_BuffetingClear",
    "_VectorForce",
    "_VectorForceClear",
    "_XYVectorForce",
    "_EnablePositionReporting",
    "_DisablePositionReporting",
    "_GetStickPosition",
    "_XSpring",
    "_XSpringClear",
    "_YSpring",
    "_YSpringClear",
};

platform::ModuleHandle ForceFeedbackLibrary = nullptr;
// The guard of every forwarded call; the table below may be called through only while this is 1.
int ForceFeedbackBound = 0;

namespace {

// Positions in kEntryPointNames of the entry points the game calls.
enum EntryPoint {
    kInitStick = 0,
    kEnableForces = 5,
    kCloseStick = 8,
    kSetJoystickPort = 9,
    kJolt = 10,
    kYVibration = 15,
    kYVibrationClear = 16,
    kBuffeting = 17,
    kEnablePositionReporting = 22,
    kXSpring = 25,
    kXSpringClear = 26,
    kYSpring = 27,
    kYSpringClear = 28,
};

using Call0 = int (*)();
using Call1 = int (*)(int);
using Call3 = int (*)(int, int, int);
using CallBlock = int (*)(void*);

// Outside BindForceFeedback it is either completely filled or all null, in the order of
// kEntryPointNames.
void* g_entryPoints[kEntryPointCount] = {};

// The cast is unchecked: Function must match the entry's real signature, and the pointer is null
// while unbound, so callers test ForceFeedbackBound first.
template <typename Function>
Function Entry(EntryPoint which)
{
    return reinterpret_cast<Function>(g_entryPoints[which]);
}

// The 0 for an unbound library looks the same as a 0 returned by the library itself.
int Forward0(EntryPoint which) { return ForceFeedbackBound ? Entry<Call0>(which)() : 0; }
int Forward1(EntryPoint which, int a) { return ForceFeedbackBound ? Entry<Call1>(which)(a) : 0; }
int Forward3(EntryPoint which, int a, int b, int c) { return ForceFeedbackBound ? Entry<Call3>(which)(a, b, c) : 0; }

}  // namespace

int BindForceFeedback(const char* name)
{
    ForceFeedbackBound = 0;
    // A library that is already loaded is kept, and `name` is then ignored; the names are looked
    // up in it again.
    if (ForceFeedbackLibrary == nullptr) ForceFeedbackLibrary = platform::LoadCodeLibrary(name);
    if (ForceFeedbackLibrary == nullptr) return 0;
    for (int i = 0; i < kEntryPointCount; ++i) {
        g_entryPoints[i] = platform::FindEntryPoint(ForceFeedbackLibrary, kEntryPointNames[i]);
        if (g_entryPoints[i] == nullptr) {
            // A library without every name is not used at all; it stays loaded until released.
            for (void*& entry : g_entryPoints) entry = nullptr;
            return 0;
        }
    }
    // Set only after the whole loop, so no call can go through a half-filled table.
    ForceFeedbackBound = 1;
    return 1;
}

// The flag and the pointers go before the library is unloaded, as they would point into code that
// is gone. A second call finds a null handle and frees nothing.
void ReleaseForceFeedback()
{
    ForceFeedbackBound = 0;
    for (void*& entry : g_entryPoints) entry = nullptr;
    if (ForceFeedbackLibrary != nullptr) platform::FreeModule(ForceFeedbackLibrary);
    ForceFeedbackLibrary = nullptr;
}

int ProbeStick(unsigned char (&block)[kStickBlockSize])
{
    if (!ForceFeedbackBound) return 0;
    // The pause after a port that gave no stick is for a stick that is slow to answer: with no joystick
    // attached at all there is none to wait for, and start-up does not pay 400 ms for nothing.
    const bool anyStick = platform::AnyJoystickAttached();
    for (int port = 1; port <= 4; ++port) {
        // The port must be selected first, because InitStick is not told which one to try.
        SetJoystickPort(port);
        if (InitStick(block) != 0) {
            // EnableForces runs before the count is tested, so it is called at most 40 times with
            // 39 pauses between, about 1950 ms at worst. The probe goes on in either case.
            for (int tries = 1; EnableForces() == 0 && tries < kEnableForcesTries; ++tries)
                platform::SleepMilliseconds(50);
            platform::SleepMilliseconds(200);
            EnablePositionReporting(20);
            return port;
        }
        if (anyStick) platform::SleepMilliseconds(100);
        // Closes the port that did not answer before the next is selected. The stick that is found
        // stays open for the caller to close.
        CloseStick();
    }
    return 0;
}

// Calls its entry directly, since the Forward helpers pass only ints. The array reference makes
// the compiler reject a block of another size.
int InitStick(unsigned char (&block)[kStickBlockSize])
{
    return ForceFeedbackBound ? Entry<CallBlock>(kInitStick)(block) : 0;
}
int EnableForces() { return Forward0(kEnableForces); }
int CloseStick() { return Forward0(kCloseStick); }
int SetJoystickPort(int port) { return Forward1(kSetJoystickPort, port); }
int Jolt(int a, int b, int c) { return Forward3(kJolt, a, b, c); }
int YVibration(int a, int b, int c) { return Forward3(kYVibration, a, b, c); }
int YVibrationClear() { return Forward0(kYVibrationClear); }
int Buffeting(int strength) { return Forward1(kBuffeting, strength); }
int EnablePositionReporting(int rate) { return Forward1(kEnablePositionReporting, rate); }
int XSpring(int a, int b, int c) { return Forward3(kXSpring, a, b, c); }
int XSpringClear() { return Forward0(kXSpringClear); }
int YSpring(int a, int b, int c) { return Forward3(kYSpring, a, b, c); }
int YSpringClear() { return Forward0(kYSpringClear); }

}  // namespace forcefeedback
