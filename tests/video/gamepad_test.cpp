// Gamepads through SDL's game controller layer read as the game's joystick: the left stick and the D-pad
// are its axes, the south button button 1, the east button button 2; a plain joystick reads as before;
// either is found when plugged in at any time and let go when pulled out. SDL's virtual joysticks stand
// for the devices.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/video/joystick.h"
#include "tests/support/virtual_pad.h"

namespace {

using testing_support::VirtualPad;

class Gamepad : public testing::Test {
protected:
    void SetUp() override
    {
        platform::ClearJoystickScriptForTest();
        // If this fails, the test body does not run. SDL counts the initialisations of a
        // subsystem, so this one is paired with the quit in `TearDown`.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        // Closed before the subsystem is quit, while SDL's device handles are still valid.
        platform::CloseJoystick();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Expects a device to be there. The check is non-fatal because gtest's fatal assertions need a
    // function returning void; tests that expect no device call `PollJoystick` directly.
    static platform::JoystickState Poll()
    {
        platform::JoystickState state;
        EXPECT_TRUE(platform::PollJoystick(&state));
        return state;
    }
};

TEST_F(Gamepad, TheLeftStickAndTheDPadSteerAndSouthAndEastAreButtonsOneAndTwo)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.Attach()) << SDL_GetError();
    platform::JoystickState centred = Poll();
    EXPECT_TRUE(platform::JoystickIsGamepad());
    // Axes are read as 0 to 65535, which is SDL's -32768 to 32767 moved up by 32768, so a stick at
    // rest gives 32768.
    EXPECT_EQ(centred.x, 32768);
    EXPECT_EQ(centred.y, 32768);
    EXPECT_EQ(centred.buttons, 0u);

    constexpr int kAxisX = SDL_CONTROLLER_AXIS_LEFTX;
    constexpr int kAxisY = SDL_CONTROLLER_AXIS_LEFTY;
    // Each row is one input and the whole state it must produce, including the axis that should
    // stay centred. An `axis` of -1 leaves the sticks alone. One row sets both inputs to show that
    // the D-pad wins over the stick, and the west button must appear as its own bit, outside
    // buttons 1 and 2.
    const struct {
        const char* what;
        int axis;
        Sint16 value;
        int button;  // -1: none
        int x;
        int y;
        unsigned buttons;
    } cases[] = {
        {"stick left", kAxisX, -32768, -1, 0, 32768, 0},
        {"stick right", kAxisX, 32767, -1, 65535, 32768, 0},
        {"stick up", kAxisY, -32768, -1, 32768, 0, 0},
        {"stick down", kAxisY, 32767, -1, 32768, 65535, 0},
        {"D-pad left", -1, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 32768, 0},
        {"D-pad right", -1, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 65535, 32768, 0},
        {"D-pad up", -1, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, 32768, 0, 0},
        {"D-pad down", -1, 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 32768, 65535, 0},
        {"D-pad left over the stick right", kAxisX, 32767, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 32768, 0},
        {"south", -1, 0, SDL_CONTROLLER_BUTTON_A, 32768, 32768, platform::kJoystickButton1},
        {"east", -1, 0, SDL_CONTROLLER_BUTTON_B, 32768, 32768, platform::kJoystickButton2},
        {"west is neither", -1, 0, SDL_CONTROLLER_BUTTON_X, 32768, 32768, 1u << 2},
    };
    for (const auto& c : cases) {
        // The same pad serves all rows, so the previous row's input has to go first.
        pad.Release();
        if (c.axis >= 0) pad.SetAxis(c.axis, c.value);
        if (c.button >= 0) pad.SetButton(c.button, true);
        platform::JoystickState state = Poll();
        EXPECT_EQ(state.x, c.x) << c.what;
        EXPECT_EQ(state.y, c.y) << c.what;
        EXPECT_EQ(state.buttons, c.buttons) << c.what;
    }
    pad.Release();
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    // Held together, the two buttons must give both bits.
    EXPECT_EQ(Poll().buttons, platform::kJoystickButton1 | platform::kJoystickButton2);
}

TEST_F(Gamepad, APlainJoystickReadsItsFirstAxesAndButtonsAsBefore)
{
    VirtualPad stick(false);
    ASSERT_TRUE(stick.Attach()) << SDL_GetError();
    stick.SetAxis(0, -32768);
    stick.SetAxis(1, 32767);
    // SDL counts buttons from 0, so index 1 is the second button and reads as `kJoystickButton2`.
    stick.SetButton(1, true);
    platform::JoystickState state = Poll();
    EXPECT_FALSE(platform::JoystickIsGamepad());
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 65535);
    EXPECT_EQ(state.buttons, platform::kJoystickButton2);
}

TEST_F(Gamepad, APadPluggedInAtAnyTimeIsFoundAndOnePulledOutLetGo)
{
    platform::JoystickState state;
    EXPECT_FALSE(platform::PollJoystick(&state)) << "nothing plugged in yet";
    EXPECT_FALSE(platform::AnyJoystickAttached());
    {
        // The inner scope is the plugging in and pulling out: the pad goes away when it ends, with
        // its south button still held.
        VirtualPad pad;
        ASSERT_TRUE(pad.Attach()) << SDL_GetError();
        EXPECT_TRUE(platform::AnyJoystickAttached());
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
        EXPECT_EQ(Poll().buttons, platform::kJoystickButton1);
        EXPECT_TRUE(platform::JoystickIsGamepad());
    }
    EXPECT_FALSE(platform::PollJoystick(&state)) << "pulled out";
    // The failed poll must not report the button that was down when the pad went.
    EXPECT_EQ(state.buttons, 0u);
    VirtualPad again;
    ASSERT_TRUE(again.Attach()) << SDL_GetError();
    // A different button from the first pad's, so the expected bit cannot be left over from that
    // one.
    again.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(Poll().buttons, platform::kJoystickButton2) << "plugged in again";
}

}  // namespace
