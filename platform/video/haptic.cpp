// Force-feedback sticks through SDL: the joystick is opened for its identity, its attachment and its axes;
// its haptic device, when it has one, for the effects; otherwise only its rumble motors.
#include "platform/video/haptic.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// g_haptic is opened from g_stick and never outlives it, and at most one of the two rumble flags
// is true. OpenHapticStick sets these four and CloseHapticStick resets them.
SDL_Joystick* g_stick = nullptr;
SDL_Haptic* g_haptic = nullptr;
bool g_hapticRumble = false;  // rumble through the haptic device's simple-rumble effect
bool g_stickRumble = false;   // rumble through the joystick's own motors
// Stays true when a stick is closed, so the subsystems are started once and then kept.
bool g_subsystemsUp = false;

bool StartSubsystems()
{
    if (!g_subsystemsUp) {
        // Counted by SDL: the game's own joystick layer keeps its use of the joystick subsystem.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            // Gives back the joystick use just counted, so that a later attempt starts from a
            // balanced count.
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
            return false;
        }
        g_subsystemsUp = true;
    }
    // Lets SDL notice sticks plugged in or removed since the last call, before the caller counts
    // them.
    SDL_JoystickUpdate();
    return true;
}

// Translates SDL's feature bits into bits numbered by HapticKind: a device with constant and
// spring effects but no sine gives 1 + 4 = 5.
unsigned KindsOf(SDL_Haptic* haptic)
{
    unsigned features = SDL_HapticQuery(haptic);
    unsigned kinds = 0;
    if (features & SDL_HAPTIC_CONSTANT) kinds |= 1u << static_cast<int>(HapticKind::Constant);
    if (features & SDL_HAPTIC_SINE) kinds |= 1u << static_cast<int>(HapticKind::Sine);
    if (features & SDL_HAPTIC_SPRING) kinds |= 1u << static_cast<int>(HapticKind::Spring);
    return kinds;
}

// Clamped before narrowing: 40000 cast straight to 16 bits would become -25536, a push the
// opposite way, where this gives 32767.
Sint16 Level(int value) { return static_cast<Sint16>(std::clamp(value, -32767, 32767)); }
Uint16 Unsigned(int value, int most) { return static_cast<Uint16>(std::clamp(value, 0, most)); }

SDL_HapticEffect ToSdl(const HapticEffect& effect)
{
    SDL_HapticEffect sdl;
    // SDL_HapticEffect is a union of all effect types. Zeroing it whole gives the fields not set
    // below, such as delay and envelope, a defined 0.
    std::memset(&sdl, 0, sizeof sdl);
    Uint32 length = effect.lengthMs > 0 ? static_cast<Uint32>(effect.lengthMs) : SDL_HAPTIC_INFINITY;
    Uint16 button = Unsigned(effect.button, 32);
    switch (effect.kind) {
    case HapticKind::Constant:
        sdl.type = SDL_HAPTIC_CONSTANT;
        if (effect.polar) {
            sdl.constant.direction.type = SDL_HAPTIC_POLAR;
            // The remainder keeps the sign of a negative angle, hence the added turn: -9000
            // becomes 27000, and 45000 becomes 9000.
            sdl.constant.direction.dir[0] = ((effect.direction % 36000) + 36000) % 36000;
        } else {
            sdl.constant.direction.type = SDL_HAPTIC_CARTESIAN;
            sdl.constant.direction.dir[0] = effect.dx;
            sdl.constant.direction.dir[1] = effect.dy;
        }
        sdl.constant.length = length;
        sdl.constant.button = button;
        sdl.constant.level = Level(effect.level);
        break;
    case HapticKind::Sine:
        sdl.type = SDL_HAPTIC_SINE;
        sdl.periodic.direction.type = SDL_HAPTIC_CARTESIAN;
        // A unit vector along the chosen axis; the strength is carried by the magnitude. Any axis
        // value other than 0 means Y.
        sdl.periodic.direction.dir[0] = effect.axis == 0 ? 1 : 0;
        sdl.periodic.direction.dir[1] = effect.axis == 0 ? 0 : 1;
        sdl.periodic.length = length;
        sdl.periodic.button = button;
        sdl.periodic.period = Unsigned(effect.periodMs, 65535);
        sdl.periodic.magnitude = Level(effect.level);
        sdl.periodic.offset = Level(effect.offset);
        break;
    case HapticKind::Spring: {
        sdl.type = SDL_HAPTIC_SPRING;
        sdl.condition.direction.type = SDL_HAPTIC_CARTESIAN;
        sdl.condition.length = length;
        sdl.condition.button = button;
        // Only the chosen axis is filled in; the zeros left for the other one give it no spring
        // force. Equal right and left values make the pull the same on both sides of the centre.
        int at = effect.axis == 0 ? 0 : 1;
        sdl.condition.right_sat[at] = Unsigned(effect.saturation, 65535);
        sdl.condition.left_sat[at] = Unsigned(effect.saturation, 65535);
        sdl.condition.right_coeff[at] = Level(effect.coefficient);
        sdl.condition.left_coeff[at] = Level(effect.coefficient);
        sdl.condition.center[at] = Level(effect.centre);
        break;
    }
    }
    return sdl;
}

}  // namespace

bool OpenHapticStick(int port, HapticStickInfo* info)
{
    // The previous stick is given up first, even if the new port then turns out not to exist.
    CloseHapticStick();
    if (port < 1 || !StartSubsystems()) return false;
    int found = 0;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        SDL_Joystick* stick = SDL_JoystickOpen(index);
        if (stick == nullptr) continue;
        bool haptic = SDL_JoystickIsHaptic(stick) == SDL_TRUE;
        bool rumble = SDL_JoystickHasRumble(stick) == SDL_TRUE;
        // A stick without feedback stops at the first test and does not raise `found`, so ports
        // count only able sticks. With a plain stick, a haptic wheel and a rumble pad attached,
        // port 2 is the pad.
        if ((!haptic && !rumble) || ++found != port) {
            SDL_JoystickClose(stick);
            continue;
        }
        g_stick = stick;
        if (haptic) g_haptic = SDL_HapticOpenFromJoystick(stick);
        // SDL plays simple rumble only after SDL_HapticRumbleInit has succeeded, so the flag needs
        // both calls.
        if (g_haptic != nullptr)
            g_hapticRumble = SDL_HapticRumbleSupported(g_haptic) == SDL_TRUE && SDL_HapticRumbleInit(g_haptic) == 0;
        // The joystick's own motors are the fallback when the haptic device did not open or cannot
        // do simple rumble.
        g_stickRumble = !g_hapticRumble && rumble;
        // The stick claimed a haptic device that would not open, and it has no motors either.
        // g_stick is already set, so CloseHapticStick does the clean-up.
        if (g_haptic == nullptr && !g_stickRumble) {
            CloseHapticStick();
            return false;
        }
        if (info != nullptr) {
            *info = HapticStickInfo{};
            const char* name = SDL_JoystickName(stick);
            // Copies at most 47 bytes; the freshly zeroed info supplies the terminator for a
            // longer name.
            std::strncpy(info->name, name != nullptr ? name : "", sizeof info->name - 1);
            info->haptic = g_haptic != nullptr;
            info->rumble = g_hapticRumble || g_stickRumble;
            info->kinds = g_haptic != nullptr ? KindsOf(g_haptic) : 0;
        }
        return true;
    }
    return false;
}

void CloseHapticStick()
{
    // The haptic device goes before the joystick it was opened from.
    if (g_haptic != nullptr) SDL_HapticClose(g_haptic);
    if (g_stick != nullptr) SDL_JoystickClose(g_stick);
    g_haptic = nullptr;
    g_stick = nullptr;
    g_hapticRumble = false;
    g_stickRumble = false;
}

bool HapticStickAttached()
{
    if (g_stick == nullptr) return false;
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(g_stick) == SDL_TRUE;
}

bool HapticSupports(HapticKind kind)
{
    return g_haptic != nullptr && (KindsOf(g_haptic) & (1u << static_cast<int>(kind))) != 0;
}

// The id belongs to the device now open. Closing the stick destroys its effects, so ids must not
// be carried over to the next one.
int CreateHapticEffect(const HapticEffect& effect)
{
    if (g_haptic == nullptr) return -1;
    SDL_HapticEffect sdl = ToSdl(effect);
    return SDL_HapticNewEffect(g_haptic, &sdl);
}

bool UpdateHapticEffect(int id, const HapticEffect& effect)
{
    if (g_haptic == nullptr || id < 0) return false;
    SDL_HapticEffect sdl = ToSdl(effect);
    return SDL_HapticUpdateEffect(g_haptic, id, &sdl) == 0;
}

// One iteration: the effect plays for its own length, which for an endless effect means until it
// is stopped.
bool RunHapticEffect(int id) { return g_haptic != nullptr && id >= 0 && SDL_HapticRunEffect(g_haptic, id, 1) == 0; }

bool StopHapticEffect(int id) { return g_haptic != nullptr && id >= 0 && SDL_HapticStopEffect(g_haptic, id) == 0; }

void DestroyHapticEffect(int id)
{
    if (g_haptic != nullptr && id >= 0) SDL_HapticDestroyEffect(g_haptic, id);
}

bool SetHapticGain(int percent)
{
    // A stick with rumble motors only has no gain control, which counts as success; without any
    // stick the answer is false.
    if (g_haptic == nullptr) return g_stick != nullptr;
    if ((SDL_HapticQuery(g_haptic) & SDL_HAPTIC_GAIN) == 0) return true;
    return SDL_HapticSetGain(g_haptic, std::clamp(percent, 0, 100)) == 0;
}

bool PlayHapticRumble(float strength, int lengthMs)
{
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (g_hapticRumble) {
        if (strength <= 0.0f) return SDL_HapticRumbleStop(g_haptic) == 0;
        Uint32 length = lengthMs > 0 ? static_cast<Uint32>(lengthMs) : SDL_HAPTIC_INFINITY;
        return SDL_HapticRumblePlay(g_haptic, strength, length) == 0;
    }
    if (g_stickRumble) {
        // Both motors get the same strength, scaled to 16 bits and rounded down: 0.5 gives 32767.
        Uint16 motor = static_cast<Uint16>(strength * 65535.0f);
        // The joystick's motors take a length; "until changed" is held for a long while and renewed by
        // every change the library makes.
        Uint32 length = lengthMs > 0 ? static_cast<Uint32>(lengthMs) : 60000u;
        return SDL_JoystickRumble(g_stick, motor, motor, length) == 0;
    }
    return false;
}

// Shifts SDL's signed axes to start at 0: -32768 becomes 0, the middle 0 becomes 32768 and 32767
// becomes 65535. Both pointers must be valid; they are left unwritten when no stick is open.
bool ReadHapticStickPosition(int* x, int* y)
{
    if (g_stick == nullptr) return false;
    SDL_JoystickUpdate();
    *x = static_cast<int>(SDL_JoystickGetAxis(g_stick, 0)) + 32768;
    *y = static_cast<int>(SDL_JoystickGetAxis(g_stick, 1)) + 32768;
    return true;
}

}  // namespace platform
