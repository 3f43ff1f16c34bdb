// Joystick 1, polled: the axes on the 0..65535 scale of the interface the game was designed on (centre
// about 32768) and a bit per button. Built on SDL's joystick layer; the first attached stick is joystick
// 1. A stick plugged in while the game runs is found at the next poll. A gamepad (one SDL's game
// controller layer has a mapping for) reads as such a stick: its left stick and D-pad are the axes, its
// south button button 1 and its east button button 2.
//
// Game thread only. Tests script a stick with SetJoystickScriptForTest instead of real hardware.
#pragma once

namespace platform {

struct JoystickState {
    int x = 32768;         // axis 0, 0 (left) .. 65535 (right)
    int y = 32768;         // axis 1, 0 (up) .. 65535 (down)
    unsigned buttons = 0;  // bit 0 button 1, bit 1 button 2, ...
};

constexpr unsigned kJoystickButton1 = 1u;
constexpr unsigned kJoystickButton2 = 2u;

// Reads joystick 1. False when no stick is attached (then `state` is left centred with no buttons).
bool PollJoystick(JoystickState* state);

// Whether any joystick at all is attached (any of SDL's, not only joystick 1; a scripted stick in tests).
// Start-up asks it before probing the force-feedback ports, whose pauses only a stick needs.
bool AnyJoystickAttached();

// Whether joystick 1, as last polled, is a gamepad read through the game controller layer.
bool JoystickIsGamepad();

// The number of polls made so far (tests check that no call is made without a stick).
int JoystickPollCount();

// Tests: a scripted stick. `present` false answers every poll with "absent"; true answers with `state`.
// ClearJoystickScriptForTest goes back to the real joystick layer.
void SetJoystickScriptForTest(bool present, const JoystickState& state);
void ClearJoystickScriptForTest();

// Closes the stick and the joystick layer (program end).
void CloseJoystick();

}  // namespace platform
