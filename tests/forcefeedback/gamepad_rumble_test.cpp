// The force-feedback library's rumble reaches a gamepad: libiforce.so over SDL's haptic layer finds a pad
// with rumble motors (an SDL virtual joystick under a game controller mapping) as a stick on port 1, and
// its jolts, vibrations, buffeting and springs set the pad's motors; clearing them stops the motors, and
// a pad pulled out ends the stick.
#include "forcefeedback/forces.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "tests/support/virtual_pad.h"

namespace {

using testing_support::VirtualPad;

class GamepadRumble : public testing::Test {
protected:
    void SetUp() override
    {
        iforce::UseDevice(nullptr);  // SDL's haptic layer, as in the shipped library
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        iforce::CloseStick();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    unsigned char block_[iforce::kBlockSize] = {};
};

TEST_F(GamepadRumble, TheLibrarysEffectsRumbleAGamepadsMotors)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.Attach()) << SDL_GetError();
    ASSERT_EQ(iforce::SetJoystickPort(1), 1);
    ASSERT_EQ(iforce::InitStick(block_), 1) << "the pad is a stick on port 1";
    EXPECT_EQ(block_[iforce::kBlockFlags] & 2, 2) << "rumble";
    ASSERT_EQ(iforce::EnableForces(), 1);

    const struct {
        const char* what;
        int (*start)();
        int (*stop)();
    } cases[] = {
        {"jolt", [] { return iforce::Jolt(100, 0, 100); }, [] { return iforce::ClearForces(); }},
        {"vibration", [] { return iforce::Vibration(1, 0, 65, 6); }, [] { return iforce::VibrationClear(1); }},
        {"buffeting", [] { return iforce::Buffeting(50); }, [] { return iforce::Buffeting(0); }},
        {"spring", [] { return iforce::Spring(1, 50, 100, 100); }, [] { return iforce::SpringClear(1); }},
    };
    for (const auto& c : cases) {
        int before = pad.Rumbles();
        EXPECT_EQ(c.start(), 1) << c.what;
        EXPECT_GT(pad.Rumbles(), before) << c.what;
        EXPECT_GT(pad.LowMotor(), 0) << c.what;
        EXPECT_GT(pad.HighMotor(), 0) << c.what;
        c.stop();
        if (std::string(c.what) != "jolt") {  // a jolt is a pulse of its own length
            EXPECT_EQ(pad.LowMotor(), 0) << c.what << " cleared";
        }
    }

    pad.Detach();
    EXPECT_EQ(iforce::Jolt(100, 0, 100), 0) << "pulled out";
    EXPECT_EQ(iforce::GetStickError(), iforce::kErrorUnplugged);
}

TEST_F(GamepadRumble, WithoutAPadThePortsGiveNoStick)
{
    for (int port = 1; port <= 4; ++port) {
        iforce::SetJoystickPort(port);
        EXPECT_EQ(iforce::InitStick(block_), 0) << port;
    }
}

}  // namespace
