// Joystick 1 through SDL's joystick layer, opened on first use and re-opened when a stick comes back.
#include "platform/video/joystick.h"

#include <SDL.h>

namespace platform {

namespace {

bool g_subsystemTried = false;
bool g_subsystemUp = false;
SDL_Joystick* g_stick = nullptr;
int g_pollCount = 0;
bool g_scripted = false;
bool g_scriptPresent = false;
JoystickState g_scriptState;

int AxisTo16Bit(Sint16 value) { return static_cast<int>(value) + 32768; }

bool StartSubsystem()
{
    if (!g_subsystemTried) {
        g_subsystemTried = true;
        g_subsystemUp = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    return g_subsystemUp;
}

bool OpenStick()
{
    if (!StartSubsystem()) return false;
    SDL_JoystickUpdate();
    if (g_stick != nullptr && !SDL_JoystickGetAttached(g_stick)) {
        SDL_JoystickClose(g_stick);
        g_stick = nullptr;
    }
    if (g_stick == nullptr && SDL_NumJoysticks() > 0) g_stick = SDL_JoystickOpen(0);
    return g_stick != nullptr;
}

}  // namespace

bool PollJoystick(JoystickState* state)
{
    ++g_pollCount;
    JoystickState reading;
    bool present = false;
    if (g_scripted) {
        present = g_scriptPresent;
        if (present) reading = g_scriptState;
    } else if (OpenStick()) {
        present = true;
        if (SDL_JoystickNumAxes(g_stick) > 0) reading.x = AxisTo16Bit(SDL_JoystickGetAxis(g_stick, 0));
        if (SDL_JoystickNumAxes(g_stick) > 1) reading.y = AxisTo16Bit(SDL_JoystickGetAxis(g_stick, 1));
        int buttons = SDL_JoystickNumButtons(g_stick);
        for (int i = 0; i < buttons && i < 32; ++i) {
            if (SDL_JoystickGetButton(g_stick, i) != 0) reading.buttons |= 1u << i;
        }
    }
    if (state != nullptr) *state = present ? reading : JoystickState{};
    return present;
}

bool AnyJoystickAttached()
{
    if (g_scripted) return g_scriptPresent;
    if (!StartSubsystem()) return false;
    SDL_JoystickUpdate();
    return SDL_NumJoysticks() > 0;
}

int JoystickPollCount() { return g_pollCount; }

void SetJoystickScriptForTest(bool present, const JoystickState& state)
{
    g_scripted = true;
    g_scriptPresent = present;
    g_scriptState = state;
}

void ClearJoystickScriptForTest() { g_scripted = false; }

void CloseJoystick()
{
    if (g_stick != nullptr) SDL_JoystickClose(g_stick);
    g_stick = nullptr;
    if (g_subsystemUp) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    g_subsystemUp = false;
    g_subsystemTried = false;
}

}  // namespace platform
