// Joystick 1 through SDL's joystick layer, or through its game controller layer when the device is a
// gamepad SDL knows (its built-in mapping database, SDL_GAMECONTROLLERCONFIG, and a file
// "gamecontrollerdb.txt" in the game's data folders). Opened on first use and opened again when a device
// comes back or another is plugged in.
//
// A gamepad reads as the joystick the game was designed on: the left stick is the two axes, the D-pad
// pushes them to the end of their travel (it wins over the stick), the south button (A on most pads) is
// button 1 and the east button (B) button 2; its other buttons follow from bit 2 on in SDL's order.
#include "platform/video/joystick.h"

#include <SDL.h>

#include <string>

#include "platform/storage/data_folders.h"

namespace platform {

namespace {

bool g_subsystemTried = false;
bool g_subsystemUp = false;
SDL_Joystick* g_stick = nullptr;
SDL_GameController* g_pad = nullptr;  // the game controller of g_stick when it is a gamepad
int g_pollCount = 0;
bool g_scripted = false;
bool g_scriptPresent = false;
JoystickState g_scriptState;

// Maps -32768 to 0, the middle 0 to 32768 and 32767 to 65535.
int AxisTo16Bit(Sint16 value) { return static_cast<int>(value) + 32768; }

bool StartSubsystem()
{
    if (!g_subsystemTried) {
        g_subsystemTried = true;
        // The game controller layer starts the joystick layer with it.
        g_subsystemUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (g_subsystemUp) {
            std::string mappings = FindDataFile("gamecontrollerdb.txt");
            if (!mappings.empty()) SDL_GameControllerAddMappingsFromFile(mappings.c_str());
        }
    }
    return g_subsystemUp;
}

void CloseDevice()
{
    if (g_pad != nullptr) {
        SDL_GameControllerClose(g_pad);  // closes its joystick too
    } else if (g_stick != nullptr) {
        SDL_JoystickClose(g_stick);
    }
    g_pad = nullptr;
    g_stick = nullptr;
}

bool OpenStick()
{
    if (!StartSubsystem()) return false;
    SDL_JoystickUpdate();  // also finds devices plugged in or pulled out since the last poll
    if (g_stick != nullptr && !SDL_JoystickGetAttached(g_stick)) CloseDevice();
    if (g_stick == nullptr && SDL_NumJoysticks() > 0) {
        if (SDL_IsGameController(0)) {
            g_pad = SDL_GameControllerOpen(0);
            if (g_pad != nullptr) g_stick = SDL_GameControllerGetJoystick(g_pad);
        }
        if (g_stick == nullptr) g_stick = SDL_JoystickOpen(0);
    }
    return g_stick != nullptr;
}

JoystickState ReadGamepad(SDL_GameController* pad)
{
    JoystickState reading;
    reading.x = AxisTo16Bit(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    reading.y = AxisTo16Bit(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    auto pressed = [pad](SDL_GameControllerButton button) { return SDL_GameControllerGetButton(pad, button) != 0; };
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) reading.x = 0;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) reading.x = 65535;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_UP)) reading.y = 0;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) reading.y = 65535;
    if (pressed(SDL_CONTROLLER_BUTTON_A)) reading.buttons |= kJoystickButton1;
    if (pressed(SDL_CONTROLLER_BUTTON_B)) reading.buttons |= kJoystickButton2;
    unsigned bit = 2;
    for (int button = SDL_CONTROLLER_BUTTON_X; button < SDL_CONTROLLER_BUTTON_MAX && bit < 32; ++button) {
        auto which = static_cast<SDL_GameControllerButton>(button);
        if (which >= SDL_CONTROLLER_BUTTON_DPAD_UP && which <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) continue;
        if (pressed(which)) reading.buttons |= 1u << bit;
        ++bit;
    }
    return reading;
}

JoystickState ReadJoystick(SDL_Joystick* stick)
{
    JoystickState reading;
    if (SDL_JoystickNumAxes(stick) > 0) reading.x = AxisTo16Bit(SDL_JoystickGetAxis(stick, 0));
    if (SDL_JoystickNumAxes(stick) > 1) reading.y = AxisTo16Bit(SDL_JoystickGetAxis(stick, 1));
    int buttons = SDL_JoystickNumButtons(stick);
    for (int i = 0; i < buttons && i < 32; ++i) {
        if (SDL_JoystickGetButton(stick, i) != 0) reading.buttons |= 1u << i;
    }
    return reading;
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
        reading = g_pad != nullptr ? ReadGamepad(g_pad) : ReadJoystick(g_stick);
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

bool JoystickIsGamepad() { return !g_scripted && g_pad != nullptr; }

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
    CloseDevice();
    if (g_subsystemUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_subsystemUp = false;
    g_subsystemTried = false;
}

}  // namespace platform
