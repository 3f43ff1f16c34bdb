// A gamepad made of SDL's virtual joysticks, for tests: attached and detached at will, its axes and
// buttons set from the test, its rumble motors recorded. `mapped` gives it a game controller mapping
// whose raw buttons and axes are not in the game controller layer's order (south is raw button 3, the
// left stick raw axes 1 and 0), as on many real pads: only the mapping tells them. Without it it is a
// plain joystick of as many axes and buttons.
#pragma once

#include <SDL.h>

#include <string>

namespace testing_support {

class VirtualPad {
public:
    explicit VirtualPad(bool mapped = true) : mapped_(mapped) {}
    ~VirtualPad() { Detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plugs it in (SDL's joystick layer must be up). False when SDL refuses.
    bool Attach()
    {
        if (stick_ != nullptr) return true;
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // Of no known type: SDL makes a mapping of its own for a virtual "game controller", and the
        // mapping below is to be the one that counts.
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.vendor_id = mapped_ ? 0x1234 : 0;
        desc.product_id = mapped_ ? 0x5678 : 0;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = mapped_ ? "Test Gamepad" : "Test Stick";
        desc.userdata = this;
        desc.Rumble = [](void* user, Uint16 low, Uint16 high) -> int {
            auto* pad = static_cast<VirtualPad*>(user);
            pad->low_ = low;
            pad->high_ = high;
            ++pad->rumbles_;
            return 0;
        };
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return false;
        if (mapped_) {
            char guid[64];
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
            std::string mapping = std::string(guid) +
                                  ",Test Gamepad,a:b3,b:b2,x:b1,y:b0,back:b4,guide:b5,start:b6,leftstick:b7,"
                                  "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,"
                                  "dpleft:b13,dpright:b14,leftx:a1,lefty:a0,rightx:a2,righty:a3,"
                                  "lefttrigger:a4,righttrigger:a5,";
            if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) return false;
        }
        instance_ = SDL_JoystickGetDeviceInstanceID(index);
        stick_ = SDL_JoystickOpen(index);
        return stick_ != nullptr;
    }
    void Detach()
    {
        if (stick_ == nullptr) return;
        SDL_JoystickClose(stick_);
        stick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
        }
    }

    // Values reach the game at its next poll (SDL_JoystickUpdate). Axes are SDL's -32768..32767. For a
    // mapped pad an axis is SDL_CONTROLLER_AXIS_* and a button SDL_CONTROLLER_BUTTON_*, put on the raw
    // ones of the mapping above; for a plain stick they are its raw numbers.
    void SetAxis(int axis, Sint16 value)
    {
        if (mapped_ && axis < 2) axis = 1 - axis;
        SDL_JoystickSetVirtualAxis(stick_, axis, value);
    }
    void SetButton(int button, bool down)
    {
        if (mapped_ && button < 4) button = 3 - button;
        SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0);
    }
    void Release()
    {
        for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) SetAxis(axis, 0);
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) SetButton(button, false);
    }

    // The rumble motors as last set, and how many times they were.
    int LowMotor() const { return low_; }
    int HighMotor() const { return high_; }
    int Rumbles() const { return rumbles_; }

private:
    bool mapped_;
    SDL_Joystick* stick_ = nullptr;
    SDL_JoystickID instance_ = -1;
    int low_ = 0;
    int high_ = 0;
    int rumbles_ = 0;
};

}  // namespace testing_support
