// The game's binding of the force-feedback library: which libraries are used, the start-up probe, and
// that nothing reaches a library that is missing or incomplete.
#include "game/forcefeedback/forcefeedback.h"

#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/joystick.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace forcefeedback;

// Tests bind a shared library by file name, call the game's force-feedback functions, and compare
// the results with the text a fake library records of the calls it got. ForceFeedbackLibrary is
// the state they share: binding sets it, the helpers look up the fake's own functions through it,
// and releasing makes it null again. So a test binds first, then configures the fake, empties its
// record, and only then probes. The last test uses none of this and checks how library names
// become file names.
class Binding : public ::testing::Test {
protected:
    // The fake library answers for sticks of its own; the joystick layer is told that one is attached,
    // as a machine with a force-feedback stick has.
    void SetUp() override
    {
        // The probe's waits are checked as exact differences of platform::Milliseconds, which a
        // real clock could not give.
        platform::UseSimulatedClock(true);
        platform::SetJoystickScriptForTest(true, platform::JoystickState{});
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so the next test starts with no library bound. Two tests
        // have already released by then, so a second release must do nothing.
        ReleaseForceFeedback();
        platform::ClearJoystickScriptForTest();
        platform::UseSimulatedClock(false);
    }

    // The fake's record of calls since the last look, and its settings.
    std::string TakeCalls()
    {
        auto calls =
            reinterpret_cast<const char* (*)()>(platform::FindEntryPoint(ForceFeedbackLibrary, "FakeIforceCalls"));
        auto clear =
            reinterpret_cast<void (*)()>(platform::FindEntryPoint(ForceFeedbackLibrary, "FakeIforceClearCalls"));
        std::string text = calls != nullptr ? calls() : "(no fake)";
        if (clear != nullptr) clear();
        return text;
    }
    // stickPort is the port where the fake answers, 0 for none; enableRefusals is how many times
    // _EnableForces fails before it succeeds, -1 for always. The fake must be bound first.
    void Configure(int stickPort, int enableRefusals)
    {
        auto port =
            reinterpret_cast<void (*)(int)>(platform::FindEntryPoint(ForceFeedbackLibrary, "FakeIforceSetStickPort"));
        auto refusals = reinterpret_cast<void (*)(int)>(
            platform::FindEntryPoint(ForceFeedbackLibrary, "FakeIforceSetEnableRefusals"));
        ASSERT_NE(port, nullptr);
        port(stickPort);
        refusals(enableRefusals);
    }

    unsigned char block_[kStickBlockSize] = {};
};

TEST_F(Binding, AMissingLibraryLeavesEveryOperationSilent)
{
    EXPECT_EQ(BindForceFeedback("libnot-there-at-all.so"), 0);
    EXPECT_EQ(ForceFeedbackLibrary, nullptr);
    EXPECT_EQ(ProbeStick(block_), 0);
    EXPECT_EQ(Jolt(100, 0, 100), 0);
    EXPECT_EQ(YSpring(50, 100, 100), 0);
    EXPECT_EQ(EnableForces(), 0);
    ReleaseForceFeedback();  // nothing to release, and no harm
}

TEST_F(Binding, ACompleteLibraryIsBoundAndTheProbeStopsAtTheFirstStick)
{
    ASSERT_EQ(BindForceFeedback(FAKE_IFORCE_COMPLETE), 1);
    Configure(2, 2);
    TakeCalls();
    std::uint32_t before = platform::Milliseconds();
    EXPECT_EQ(ProbeStick(block_), 2);
    // Port 1 is empty and is closed before port 2 is tried; port 2 answers, so it stays open and
    // ports 3 and 4 are never set. Two refusals make three _EnableForces calls, the third
    // accepted.
    EXPECT_EQ(TakeCalls(),
              "_SetJoystickPort(1) _InitStick(block) _CloseStick "
              "_SetJoystickPort(2) _InitStick(block) _EnableForces _EnableForces _EnableForces "
              "_EnablePositionReporting(20)");
    // 100 ms after port 1, 50 ms before each repeat of _EnableForces, 200 ms before position reporting.
    EXPECT_EQ(platform::Milliseconds() - before, 100u + 2 * 50u + 200u);
    EXPECT_EQ(Jolt(100, 0, 100), 1);
    EXPECT_EQ(TakeCalls(), "_Jolt(100,0,100)");
}

TEST_F(Binding, TheProbeGivesUpOnALibraryThatNeverEnablesForces)
{
    ASSERT_EQ(BindForceFeedback(FAKE_IFORCE_COMPLETE), 1);
    Configure(1, -1);
    TakeCalls();
    // The port is returned even when forces could not be enabled, so a result above 0 says only
    // that a stick was found.
    EXPECT_EQ(ProbeStick(block_), 1);
    std::string calls = TakeCalls();
    std::size_t enables = 0;
    for (std::size_t at = calls.find("_EnableForces"); at != std::string::npos;
         at = calls.find("_EnableForces", at + 1))
        ++enables;
    // The limit counts every call, the first included, not just the repeats.
    EXPECT_EQ(enables, static_cast<std::size_t>(kEnableForcesTries));
}

TEST_F(Binding, NoStickOnAnyPortClosesEachPort)
{
    ASSERT_EQ(BindForceFeedback(FAKE_IFORCE_COMPLETE), 1);
    Configure(0, 0);
    TakeCalls();
    EXPECT_EQ(ProbeStick(block_), 0);
    EXPECT_EQ(TakeCalls(),
              "_SetJoystickPort(1) _InitStick(block) _CloseStick _SetJoystickPort(2) _InitStick(block) _CloseStick "
              "_SetJoystickPort(3) _InitStick(block) _CloseStick _SetJoystickPort(4) _InitStick(block) _CloseStick");
}

TEST_F(Binding, WithNoJoystickAttachedTheProbeMakesTheSameCallsWithoutPausing)
{
    ASSERT_EQ(BindForceFeedback(FAKE_IFORCE_COMPLETE), 1);
    Configure(0, 0);
    TakeCalls();
    struct Case {
        bool stickAttached;
        std::uint32_t pause;  // what the probe of four empty ports waits
    };
    // Each empty port costs 100 ms with a stick attached, so four cost 400; with none attached the
    // clock must not move at all.
    for (Case c : {Case{true, 4 * 100u}, Case{false, 0u}}) {
        platform::SetJoystickScriptForTest(c.stickAttached, platform::JoystickState{});
        std::uint32_t before = platform::Milliseconds();
        EXPECT_EQ(ProbeStick(block_), 0);
        EXPECT_EQ(platform::Milliseconds() - before, c.pause) << "a stick attached: " << c.stickAttached;
        EXPECT_EQ(TakeCalls(), "_SetJoystickPort(1) _InitStick(block) _CloseStick _SetJoystickPort(2) _InitStick(block) "
                               "_CloseStick _SetJoystickPort(3) _InitStick(block) _CloseStick _SetJoystickPort(4) "
                               "_InitStick(block) _CloseStick");
    }
}

TEST_F(Binding, ALibraryLackingOneNameIsLoadedButNeverCalled)
{
    EXPECT_EQ(BindForceFeedback(FAKE_IFORCE_PARTIAL), 0);
    ASSERT_NE(ForceFeedbackLibrary, nullptr);  // stays loaded until released
    EXPECT_EQ(ProbeStick(block_), 0);
    EXPECT_EQ(Jolt(100, 0, 100), 0);
    EXPECT_EQ(XSpring(0, 100, 100), 0);
    EXPECT_EQ(YSpringClear(), 0);
    EXPECT_EQ(Buffeting(50), 0);
    // Empty rather than "(no fake)": the fake was there to be asked, and none of the calls above
    // reached it.
    EXPECT_EQ(TakeCalls(), "");
    ReleaseForceFeedback();
    EXPECT_EQ(ForceFeedbackLibrary, nullptr);
}

TEST_F(Binding, TheRealLibraryBindsAndFindsNoStickOnAHeadlessMachine)
{
    ASSERT_EQ(BindForceFeedback(REAL_IFORCE), 1);
    EXPECT_EQ(ProbeStick(block_), 0);
    EXPECT_EQ(Jolt(100, 0, 100), 0);  // no stick: the library does nothing
    EXPECT_EQ(CloseStick(), 0);
}

TEST(CodeLibraries, AWindowsLibraryNameStandsForTheSharedObjectOfItsBaseName)
{
    // The ending matches in either case while the base name keeps its own: IFORCE.DLL gives
    // libIFORCE.so. A name with a path, one already in the system's form, or an ending with no
    // base before it comes back unchanged.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"iforce.dll", "libiforce.so"},
        {"IFORCE.DLL", "libIFORCE.so"},
        {"libiforce.so", "libiforce.so"},
        {"/opt/x/iforce.dll", "/opt/x/iforce.dll"},
        {".dll", ".dll"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::CodeLibraryFileName(c.name), c.file) << c.name;
    // On the system's path: libzip.so comes with the build's own dependencies.
    platform::ModuleHandle zip = platform::LoadCodeLibrary("zip.dll");
    EXPECT_NE(zip, nullptr);
    platform::FreeModule(zip);
    EXPECT_EQ(platform::LoadCodeLibrary("surely-missing.dll"), nullptr);
}

}  // namespace
