// Force-feedback devices: the haptic device of a joystick through SDL's haptic layer (constant, sine and
// spring effects, simple rumble), or only the joystick's rumble motors where the stick has no haptic
// device. Used by the force-feedback library libiforce.so, never by the game itself.
//
// One stick at a time. "Port" n is the n-th attached joystick that can give force feedback (a haptic
// device or rumble motors), in SDL's order. Calls made while no stick is open, or after it was unplugged,
// fail quietly and return false (or -1). Any thread, but one at a time (the library calls from the
// game's thread only).
#pragma once

namespace platform {

enum class HapticKind {
    Constant,  // a steady push: `level` towards `direction`
    Sine,      // a periodic push along `axis`: `level` (magnitude), `offset`, `periodMs`
    Spring,    // a centring spring on `axis`: `coefficient`, `saturation`, `centre`
};

// One effect. Levels, offsets and centres are -32767..32767, coefficients 0..32767, saturations 0..65535.
struct HapticEffect {
    HapticKind kind = HapticKind::Constant;
    int axis = 0;       // Sine, Spring: 0 the X axis, 1 the Y axis
    bool polar = true;  // Constant: `direction` in hundredths of a degree (0 away from the player,
    int direction = 0;  // 9000 to the right); else along the vector (`dx`, `dy`)
    int dx = 0;
    int dy = 0;
    int level = 0;
    int offset = 0;
    int periodMs = 100;
    int coefficient = 0;
    int saturation = 0;
    int centre = 0;
    int lengthMs = 0;  // 0: until stopped
    int button = 0;    // 1-based button that starts the effect (0: runs when run)
};

struct HapticStickInfo {
    char name[48] = {};   // the device's name, cut to fit
    bool haptic = false;  // full effects through the haptic device
    bool rumble = false;  // simple rumble (through the haptic device or the joystick's motors)
    unsigned kinds = 0;   // bit (1 << HapticKind) for each kind the device plays
};

// Opens port `port` (1-based). False when there is no such stick.
bool OpenHapticStick(int port, HapticStickInfo* info);
void CloseHapticStick();
// The open stick is still attached.
bool HapticStickAttached();
bool HapticSupports(HapticKind kind);
// Effects of the open stick: an identity >= 0, or -1.
int CreateHapticEffect(const HapticEffect& effect);
bool UpdateHapticEffect(int id, const HapticEffect& effect);
bool RunHapticEffect(int id);
bool StopHapticEffect(int id);
void DestroyHapticEffect(int id);
// Overall strength 0..100 where the device has the control; true also when it has none.
bool SetHapticGain(int percent);
// Simple rumble at `strength` 0..1 for `lengthMs` (0: until changed); strength 0 stops it.
bool PlayHapticRumble(float strength, int lengthMs);
// The stick's axes X and Y, 0..65535.
bool ReadHapticStickPosition(int* x, int* y);

}  // namespace platform
