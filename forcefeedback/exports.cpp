// The 29 entry points of libiforce.so, with C linkage and nothing else exported (iforce.map).
#include "forcefeedback/forces.h"

// Forwards each C call to the iforce function that does the work, so argument limits, device state
// and error codes stay behind this layer. The X and Y entry points share one implementation and
// differ only in the axis number they pass, 0 for X and 1 for Y. C linkage keeps the names
// unmangled for a lookup by plain name, and default visibility keeps them exported even when the
// build hides symbols.
#define IFORCE_EXPORT extern "C" __attribute__((visibility("default")))

// A null block opens the stick without describing it. Any other block must have room for
// kBlockSize bytes, as its length cannot be checked.
IFORCE_EXPORT int _InitStick(void* block) { return iforce::InitStick(block); }
IFORCE_EXPORT int _GetStickStatus() { return iforce::GetStickStatus(); }
IFORCE_EXPORT int _Echo(int value) { return iforce::Echo(value); }
IFORCE_EXPORT int _IForceAuthenticate() { return iforce::Authenticate(); }
IFORCE_EXPORT int _GetStickError() { return iforce::GetStickError(); }
IFORCE_EXPORT int _EnableForces() { return iforce::EnableForces(); }
IFORCE_EXPORT int _DisableForces() { return iforce::DisableForces(); }
IFORCE_EXPORT int _ClearForces() { return iforce::ClearForces(); }
IFORCE_EXPORT int _CloseStick() { return iforce::CloseStick(); }
IFORCE_EXPORT int _SetJoystickPort(int port) { return iforce::SetJoystickPort(port); }
IFORCE_EXPORT int _Jolt(int strength, int direction, int lengthMs)
{
    return iforce::Jolt(strength, direction, lengthMs);
}
IFORCE_EXPORT int _ButtonReflexJolt(int strength, int direction, int lengthMs)
{
    return iforce::ButtonReflexJolt(strength, direction, lengthMs);
}
IFORCE_EXPORT int _ButtonReflexClear() { return iforce::ButtonReflexClear(); }
// The axis passed here must be the one _XVibrationClear passes, or the clear would end the other
// axis's shake.
IFORCE_EXPORT int _XVibration(int offset, int magnitude, int hertz)
{
    return iforce::Vibration(0, offset, magnitude, hertz);
}
IFORCE_EXPORT int _XVibrationClear() { return iforce::VibrationClear(0); }
IFORCE_EXPORT int _YVibration(int offset, int magnitude, int hertz)
{
    return iforce::Vibration(1, offset, magnitude, hertz);
}
IFORCE_EXPORT int _YVibrationClear() { return iforce::VibrationClear(1); }
IFORCE_EXPORT int _Buffeting(int strength) { return iforce::Buffeting(strength); }
IFORCE_EXPORT int _BuffetingClear() { return iforce::BuffetingClear(); }
IFORCE_EXPORT int _VectorForce(int strength, int direction) { return iforce::VectorForce(strength, direction); }
IFORCE_EXPORT int _VectorForceClear() { return iforce::VectorForceClear(); }
IFORCE_EXPORT int _XYVectorForce(int x, int y) { return iforce::XYVectorForce(x, y); }
IFORCE_EXPORT int _EnablePositionReporting(int rate) { return iforce::EnablePositionReporting(rate); }
IFORCE_EXPORT int _DisablePositionReporting() { return iforce::DisablePositionReporting(); }
IFORCE_EXPORT int _GetStickPosition() { return iforce::GetStickPosition(); }
// Centre is signed, -100 to 100, while stiffness and saturation are held to 0..100.
IFORCE_EXPORT int _XSpring(int centre, int stiffness, int saturation)
{
    return iforce::Spring(0, centre, stiffness, saturation);
}
IFORCE_EXPORT int _XSpringClear() { return iforce::SpringClear(0); }
IFORCE_EXPORT int _YSpring(int centre, int stiffness, int saturation)
{
    return iforce::Spring(1, centre, stiffness, saturation);
}
IFORCE_EXPORT int _YSpringClear() { return iforce::SpringClear(1); }
