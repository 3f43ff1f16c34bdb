// A stand-in for the force-feedback library: exports the 29 entry points (or all but one, with
// FAKE_IFORCE_OMIT_YSPRINGCLEAR) and records every call as text, for the tests of the game's binding.
// The stick answers on one port (FakeIforceSetStickPort, 0: none); _EnableForces answers 0 a given
// number of times first (FakeIforceSetEnableRefusals, -1: for ever).
#include <string>

namespace {

// All calls since the last clear, in order. The tests compare this text as a whole, so its exact
// format matters.
std::string g_calls;
// Until a test sets something else, the stick is on port 2 and two _EnableForces calls are
// refused.
int g_stickPort = 2;
int g_enableRefusals = 2;
// The port last passed to _SetJoystickPort; _InitStick answers according to it.
int g_port = 0;

// Puts one space between calls and none at either end, so a single call reads exactly
// "_Jolt(100,0,100)".
void Record(const std::string& call)
{
    if (!g_calls.empty()) g_calls += ' ';
    g_calls += call;
}

// The overloads write the arguments with commas and no spaces, which leaves the space as the
// separator between calls.
std::string Args(int a) { return "(" + std::to_string(a) + ")"; }
std::string Args(int a, int b) { return "(" + std::to_string(a) + "," + std::to_string(b) + ")"; }
std::string Args(int a, int b, int c)
{
    return "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")";
}

}  // namespace

// extern "C" keeps the names unmangled so that they can be found by their plain text, and default
// visibility exports them even if the build hides symbols.
#define FAKE extern "C" __attribute__((visibility("default")))

// The pointer is good only until the next recorded call or clear, so the caller must copy the text
// first.
FAKE const char* FakeIforceCalls() { return g_calls.c_str(); }
FAKE void FakeIforceClearCalls() { g_calls.clear(); }
FAKE void FakeIforceSetStickPort(int port) { g_stickPort = port; }
// The number is used up by the calls to _EnableForces, so a test sets it again before each probe.
FAKE void FakeIforceSetEnableRefusals(int refusals) { g_enableRefusals = refusals; }

// Only tells a null block from a real one and never reads or writes it. The answer is 1 when the
// selected port is the stick's, so _SetJoystickPort has to come first.
FAKE int _InitStick(void* block)
{
    Record(block != nullptr ? "_InitStick(block)" : "_InitStick(null)");
    return g_port == g_stickPort ? 1 : 0;
}
FAKE int _GetStickStatus()
{
    Record("_GetStickStatus");
    return 1;
}
FAKE int _Echo(int a)
{
    Record("_Echo" + Args(a));
    return a;
}
FAKE int _IForceAuthenticate()
{
    Record("_IForceAuthenticate");
    return 1;
}
FAKE int _GetStickError()
{
    Record("_GetStickError");
    return 0;
}
FAKE int _EnableForces()
{
    Record("_EnableForces");
    // A negative setting is never counted down, so the refusals do not end. A setting of 2 gives
    // 0, 0 and then 1 for every later call.
    if (g_enableRefusals < 0) return 0;
    if (g_enableRefusals > 0) {
        --g_enableRefusals;
        return 0;
    }
    return 1;
}
FAKE int _DisableForces()
{
    Record("_DisableForces");
    return 1;
}
FAKE int _ClearForces()
{
    Record("_ClearForces");
    return 1;
}
FAKE int _CloseStick()
{
    Record("_CloseStick");
    return 1;
}
FAKE int _SetJoystickPort(int port)
{
    Record("_SetJoystickPort" + Args(port));
    // Accepts any port; whether a stick is there shows only in the following _InitStick.
    g_port = port;
    return 1;
}
FAKE int _Jolt(int a, int b, int c)
{
    Record("_Jolt" + Args(a, b, c));
    return 1;
}
FAKE int _ButtonReflexJolt(int a, int b, int c)
{
    Record("_ButtonReflexJolt" + Args(a, b, c));
    return 1;
}
FAKE int _ButtonReflexClear()
{
    Record("_ButtonReflexClear");
    return 1;
}
FAKE int _XVibration(int a, int b, int c)
{
    Record("_XVibration" + Args(a, b, c));
    return 1;
}
FAKE int _XVibrationClear()
{
    Record("_XVibrationClear");
    return 1;
}
FAKE int _YVibration(int a, int b, int c)
{
    Record("_YVibration" + Args(a, b, c));
    return 1;
}
FAKE int _YVibrationClear()
{
    Record("_YVibrationClear");
    return 1;
}
FAKE int _Buffeting(int a)
{
    Record("_Buffeting" + Args(a));
    return 1;
}
FAKE int _BuffetingClear()
{
    Record("_BuffetingClear");
    return 1;
}
FAKE int _VectorForce(int a, int b)
{
    Record("_VectorForce" + Args(a, b));
    return 1;
}
FAKE int _VectorForceClear()
{
    Record("_VectorForceClear");
    return 1;
}
FAKE int _XYVectorForce(int a, int b)
{
    Record("_XYVectorForce" + Args(a, b));
    return 1;
}
FAKE int _EnablePositionReporting(int a)
{
    Record("_EnablePositionReporting" + Args(a));
    return 1;
}
FAKE int _DisablePositionReporting()
{
    Record("_DisablePositionReporting");
    return 1;
}
FAKE int _GetStickPosition()
{
    Record("_GetStickPosition");
    return 0;
}
FAKE int _XSpring(int a, int b, int c)
{
    Record("_XSpring" + Args(a, b, c));
    return 1;
}
FAKE int _XSpringClear()
{
    Record("_XSpringClear");
    return 1;
}
FAKE int _YSpring(int a, int b, int c)
{
    Record("_YSpring" + Args(a, b, c));
    return 1;
}
#ifndef FAKE_IFORCE_OMIT_YSPRINGCLEAR
// Leaving out this one function gives a library that loads and still records calls but lacks one
// of the names the binding asks for.
FAKE int _YSpringClear()
{
    Record("_YSpringClear");
    return 1;
}
#endif
