// The library's effects: one slot per kind of force the entry points start, each an effect of the device
// when it plays that kind, or a share of the simple rumble when it does not.
#include "forcefeedback/forces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace iforce {

namespace {

// Turns requests for forces into effects of one stick, reached through a table of function
// pointers, with all state in file-wide variables. A request is clamped, built into an effect and
// passed to Play, which creates or updates the slot's effect or falls back to rumble; Clear undoes
// this for one slot. InitStick must come first, and EnableForces before a force can play. Refusals
// record a code in g_error and return 0, and a vanished stick resets the state through Lost. The
// table is filled by position, so its order must follow the fields of Device.
const Device kSdlDevice = {
    platform::OpenHapticStick, platform::CloseHapticStick,   platform::HapticStickAttached,
    platform::HapticSupports,  platform::CreateHapticEffect, platform::UpdateHapticEffect,
    platform::RunHapticEffect, platform::StopHapticEffect,   platform::DestroyHapticEffect,
    platform::SetHapticGain,   platform::PlayHapticRumble,   platform::ReadHapticStickPosition,
};

// Buffeting takes two slots because its two sines run at once. kSlots must stay last: it sizes
// g_slots and bounds the loops.
enum Slot { kJolt, kReflex, kVibrationX, kVibrationY, kBuffetSlow, kBuffetFast, kVector, kSpringX, kSpringY, kSlots };

// The default value is an empty slot. Assigning it only forgets the effect, so a live one has to
// be destroyed first or go with the closing device.
struct SlotState {
    int id = -1;          // the device's effect, or -1
    float rumble = 0.0f;  // this slot's share of the rumble fallback, 0..1
};

const Device* g_device = &kSdlDevice;
// Read only when a stick is opened; it outlives CloseStick, so a reopen uses the same port.
int g_port = 1;
bool g_open = false;
bool g_enabled = false;
int g_error = kErrorNone;
int g_reportRate = 0;
platform::HapticStickInfo g_info;
SlotState g_slots[kSlots];

int Percent(int value) { return std::clamp(value, 0, 100); }
int SignedPercent(int value) { return std::clamp(value, -100, 100); }
// Scales percent to the signed 16-bit range, truncating towards zero: 50 gives 16383 and -100
// gives -32767. Callers clamp first.
int Level(int percent) { return percent * 32767 / 100; }

// Returns 0 so that a caller can record the error and leave in one statement.
int Fail(int error)
{
    g_error = error;
    return 0;
}

// The stick is gone: nothing more is sent to it until the next _InitStick.
int Lost()
{
    for (SlotState& slot : g_slots) slot = SlotState{};
    if (g_open) g_device->close();
    g_open = false;
    g_enabled = false;
    return Fail(kErrorUnplugged);
}

// Has a side effect: the call that notices the unplugging closes the stick and records
// kErrorUnplugged. Later calls find g_open false, and Ready then records kErrorNoStick.
bool Attached()
{
    if (!g_open) return false;
    if (g_device->attached()) return true;
    Lost();
    return false;
}

// A stick is open, still there, and (unless `evenWhenOff`) its forces are on.
bool Ready(bool evenWhenOff = false)
{
    if (!g_open) return Fail(kErrorNoStick) != 0;
    if (!Attached()) return false;
    if (!evenWhenOff && !g_enabled) return Fail(kErrorForcesOff) != 0;
    return true;
}

// After a call the device refused: unplugged, or a refusal of this effect.
int Refused() { return g_device->attached() ? Fail(kErrorRefused) : Lost(); }

// Takes the strongest share, not the sum: 0.3 and 0.6 rumble at 0.6. The jolt is left out because
// it is a timed pulse, not a steady share.
float SteadyRumble()
{
    float strength = 0.0f;
    for (int slot = 0; slot < kSlots; ++slot)
        if (slot != kJolt) strength = std::max(strength, g_slots[slot].rumble);
    return strength;
}

int ApplyRumble() { return g_device->rumble(SteadyRumble(), 0) ? 1 : Refused(); }

// Starts or moves the effect of a slot. A running effect is moved in place (a spring called every tick);
// `restart` runs it again (a jolt is a new push each time).
int Play(Slot slot, const platform::HapticEffect& effect, float rumble, bool restart)
{
    if (!Ready()) return 0;
    SlotState& state = g_slots[slot];
    if (g_device->supports(effect.kind)) {
        if (state.id >= 0) {
            if (!g_device->update(state.id, effect)) return Refused();
            if (restart && !g_device->run(state.id)) return Refused();
            g_error = kErrorNone;
            return 1;
        }
        state.id = g_device->create(effect);
        // A negative id leaves the slot empty, so the next call tries to create the effect again.
        if (state.id < 0) return Refused();
        if (!g_device->run(state.id)) return Refused();
        g_error = kErrorNone;
        return 1;
    }
    // Rumble would start at once instead of at the button press, so a button effect has no
    // fallback.
    if (!g_info.rumble || effect.button != 0) return Fail(kErrorUnsupported);
    // Stored before ApplyRumble, which works out the strength from the slots.
    state.rumble = std::clamp(rumble, 0.0f, 1.0f);
    return ApplyRumble();
}

// Works with forces off too, and an empty slot counts as success.
int Clear(Slot slot)
{
    if (!Ready(true)) return 0;
    SlotState& state = g_slots[slot];
    if (state.id >= 0) {
        g_device->stop(state.id);
        g_device->destroy(state.id);
        state.id = -1;
    }
    if (state.rumble > 0.0f) {
        // Zeroed first so that the remaining shares decide: with 0.8 cleared and 0.3 left, the
        // motor drops to 0.3.
        state.rumble = 0.0f;
        return ApplyRumble();
    }
    return 1;
}

void ClearAll()
{
    for (int slot = 0; slot < kSlots; ++slot) Clear(static_cast<Slot>(slot));
}

platform::HapticEffect Push(int strength, int direction, int lengthMs)
{
    platform::HapticEffect effect;
    effect.kind = platform::HapticKind::Constant;
    // Wraps any angle into 0..359 and converts it to hundredths of a degree: -90 becomes 270, then
    // 27000. The second modulo is needed because C++ remainders keep the sign.
    effect.direction = ((direction % 360) + 360) % 360 * 100;
    effect.level = Level(Percent(strength));
    effect.lengthMs = lengthMs;
    return effect;
}

platform::HapticEffect Shake(int axis, int offset, int magnitude, int periodMs)
{
    platform::HapticEffect effect;
    effect.kind = platform::HapticKind::Sine;
    effect.axis = axis;
    effect.offset = Level(SignedPercent(offset));
    effect.level = Level(Percent(magnitude));
    effect.periodMs = periodMs;
    return effect;
}

Slot VibrationSlot(int axis) { return axis == 0 ? kVibrationX : kVibrationY; }
Slot SpringSlot(int axis) { return axis == 0 ? kSpringX : kSpringY; }

}  // namespace

// The old device must be closed before the pointer changes, or the close would go to the new one.
void UseDevice(const Device* device)
{
    CloseStick();
    g_device = device != nullptr ? device : &kSdlDevice;
    g_port = 1;
    g_error = kErrorNone;
    g_reportRate = 0;
}

int InitStick(void* block)
{
    if (g_open) CloseStick();
    // Cleared before opening so that details of an earlier stick cannot linger.
    g_info = platform::HapticStickInfo{};
    if (!g_device->open(g_port, &g_info)) return Fail(kErrorNoStick);
    g_open = true;
    g_enabled = false;
    g_error = kErrorNone;
    if (block != nullptr) {
        auto* bytes = static_cast<unsigned char*>(block);
        std::memset(bytes, 0, kBlockSize);
        std::memcpy(bytes, "IFRC", 4);
        bytes[kBlockPort] = static_cast<unsigned char>(g_port);
        bytes[kBlockFlags] = static_cast<unsigned char>((g_info.haptic ? 1 : 0) | (g_info.rumble ? 2 : 0));
        bytes[kBlockKinds] = static_cast<unsigned char>(g_info.kinds);
        // Copies at most 55 characters; the last byte stays zero from the memset and ends a longer
        // name.
        std::strncpy(reinterpret_cast<char*>(bytes + kBlockName), g_info.name, kBlockSize - kBlockName - 1);
    }
    return 1;
}

int GetStickStatus()
{
    if (!Attached()) return 0;
    return 1 | (g_enabled ? 2 : 0);
}

int Echo(int value) { return value; }
int Authenticate() { return 1; }
int GetStickError() { return g_error; }

int EnableForces()
{
    if (!Ready(true)) return 0;
    // A refused gain is tolerated while the stick is still attached; only its loss makes the call
    // fail.
    if (!g_device->gain(100) && !g_device->attached()) return Lost();
    g_enabled = true;
    g_error = kErrorNone;
    return 1;
}

// The effects are forgotten, not paused, so enabling forces again brings none back.
int DisableForces()
{
    if (!Ready(true)) return 0;
    ClearAll();
    g_enabled = false;
    return 1;
}

int ClearForces()
{
    if (!Ready(true)) return 0;
    ClearAll();
    return 1;
}

int CloseStick()
{
    if (!g_open) return 0;
    if (g_device->attached()) ClearAll();
    for (SlotState& slot : g_slots) slot = SlotState{};
    g_device->close();
    g_open = false;
    g_enabled = false;
    g_reportRate = 0;
    return 1;
}

// Needs no open stick, and an open one stays on its port until the next InitStick.
int SetJoystickPort(int port)
{
    if (port < 1 || port > 4) return Fail(kErrorBadArgument);
    g_port = port;
    return 1;
}

int Jolt(int strength, int direction, int lengthMs)
{
    int length = std::clamp(lengthMs, 1, 10000);
    if (!Ready()) return 0;
    // Handled here and not by Play's fallback, which would store a steady share and never end the
    // pulse.
    if (g_device->supports(platform::HapticKind::Constant))
        return Play(kJolt, Push(strength, direction, length), 0.0f, true);
    if (!g_info.rumble) return Fail(kErrorUnsupported);
    // A pulse over whatever rumbles steadily; the steady rumble comes back with the next change.
    float pulse = std::max(Percent(strength) / 100.0f, SteadyRumble());
    return g_device->rumble(pulse, length) ? 1 : Refused();
}

int ButtonReflexJolt(int strength, int direction, int lengthMs)
{
    platform::HapticEffect effect = Push(strength, direction, std::clamp(lengthMs, 1, 10000));
    effect.button = 1;
    return Play(kReflex, effect, 0.0f, false);
}

int ButtonReflexClear() { return Clear(kReflex); }

int Vibration(int axis, int offset, int magnitude, int hertz)
{
    // Whole milliseconds, so 60 hertz gives 16. The clamp prevents a division by zero and keeps
    // the period at 2 or more.
    int period = 1000 / std::clamp(hertz, 1, 500);
    return Play(VibrationSlot(axis), Shake(axis, offset, magnitude, period), Percent(magnitude) / 100.0f, false);
}

int VibrationClear(int axis) { return Clear(VibrationSlot(axis)); }

int Buffeting(int strength)
{
    if (strength <= 0) return BuffetingClear();
    int percent = Percent(strength);
    // Two shakes whose periods (143 and 91 ms) meet again only after a second: no beat the hand can learn.
    if (Play(kBuffetSlow, Shake(1, 0, percent * 6 / 10, 143), percent / 100.0f, false) == 0) return 0;
    if (g_slots[kBuffetSlow].id < 0) return 1;  // rumbling instead: one share is enough
    // Strength 50 gives the slow shake 30 percent on axis 1 and this one 20 percent on axis 0.
    return Play(kBuffetFast, Shake(0, 0, percent * 4 / 10, 91), 0.0f, false);
}

int BuffetingClear()
{
    // Both clears run before the results are combined, so a failure of the first cannot skip the
    // second.
    int slow = Clear(kBuffetSlow);
    int fast = Clear(kBuffetFast);
    return slow != 0 && fast != 0 ? 1 : 0;
}

int VectorForce(int strength, int direction)
{
    return Play(kVector, Push(strength, direction, 0), Percent(strength) / 100.0f, false);
}

int XYVectorForce(int x, int y)
{
    // The vector's length, capped at 100: (60, 80) gives 100, and (100, 100) gives 141, held to
    // 100.
    int strength = std::min(100, static_cast<int>(std::lround(std::hypot(SignedPercent(x), SignedPercent(y)))));
    platform::HapticEffect effect;
    effect.kind = platform::HapticKind::Constant;
    effect.polar = false;
    effect.dx = SignedPercent(x);
    effect.dy = SignedPercent(y);
    effect.level = Level(strength);
    return Play(kVector, effect, strength / 100.0f, false);
}

int VectorForceClear() { return Clear(kVector); }

// The rate is stored, but GetStickPosition only tests whether it is zero.
int EnablePositionReporting(int rate)
{
    if (!Ready(true)) return 0;
    if (rate <= 0) return Fail(kErrorBadArgument);
    g_reportRate = rate;
    return 1;
}

int DisablePositionReporting()
{
    if (!Ready(true)) return 0;
    g_reportRate = 0;
    return 1;
}

int GetStickPosition()
{
    if (!Ready(true) || g_reportRate == 0) return 0;
    int x = 0;
    int y = 0;
    if (!g_device->position(&x, &y)) return Refused();
    // X 1000 and Y 2 pack to 132072. A Y above 32767 sets the top bit, so a negative result is a
    // valid position.
    unsigned packed =
        static_cast<unsigned>(std::clamp(x, 0, 65535)) | (static_cast<unsigned>(std::clamp(y, 0, 65535)) << 16);
    return static_cast<int>(packed);
}

int Spring(int axis, int centre, int stiffness, int saturation)
{
    platform::HapticEffect effect;
    effect.kind = platform::HapticKind::Spring;
    effect.axis = axis;
    effect.centre = Level(SignedPercent(centre));
    effect.coefficient = Level(Percent(stiffness));
    effect.saturation = Percent(saturation) * 65535 / 100;
    // Stiffness 50 with centre -80 gives 0.4; a centred spring gives no rumble.
    float rumble = Percent(stiffness) * std::abs(SignedPercent(centre)) / 10000.0f;
    return Play(SpringSlot(axis), effect, rumble, false);
}

int SpringClear(int axis) { return Clear(SpringSlot(axis)); }

}  // namespace iforce
