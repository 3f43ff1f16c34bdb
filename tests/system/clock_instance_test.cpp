// The clock (simulated and real deadlines), the single-instance marker and the scripted joystick.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/system/clock.h"
#include "platform/system/instance.h"
#include "platform/video/joystick.h"

namespace {

// Sets (or, given null, removes) an environment variable for the life of a scope.
class EnvironmentValue {
public:
    // Keeps only the pointer to the name, so the string must outlive the object, as the literals
    // passed in this file do.
    EnvironmentValue(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        // An unset variable and one set to an empty string are told apart here, so that the
        // destructor removes the first and sets the second back to empty.
        hadValue_ = old != nullptr;
        // Copied before the change below: the text getenv points to may be overwritten or freed by
        // setenv or unsetenv.
        if (hadValue_) saved_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (hadValue_)
            setenv(name_, saved_.c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the old value back a second time, at its own later end, over whatever had
    // been set since.
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    bool hadValue_ = false;
    std::string saved_;
};

TEST(SimulatedClock, WaitsReturnAtOnceAndAdvanceExactly)
{
    platform::UseSimulatedClock(true, 1000);
    platform::WaitUntil(1055);
    EXPECT_EQ(platform::Milliseconds(), 1055u);
    platform::WaitUntil(1000);  // already passed: nothing happens
    EXPECT_EQ(platform::Milliseconds(), 1055u);
    platform::SleepMilliseconds(45);
    EXPECT_EQ(platform::Milliseconds(), 1100u);
    platform::AdvanceSimulatedClock(7);
    EXPECT_EQ(platform::Milliseconds(), 1107u);
    // The simulated clock is shared by the whole process, and RealClock asserts that it is off.
    // The checks above are EXPECT, so a failure still gets here.
    platform::UseSimulatedClock(false);
}

TEST(SimulatedClock, DeadlinesCompareAcrossTheWrap)
{
    platform::UseSimulatedClock(true, 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10.
    platform::WaitUntil(0x10u);  // 32 ms ahead across the wrap
    EXPECT_EQ(platform::Milliseconds(), 0x10u);
    // 0xFFFFFFF8 - 0x10 is 0xFFFFFFE8, which is -24 as a signed number: 24 ms ago. A plain
    // unsigned comparison would take it for a deadline far ahead.
    platform::WaitUntil(0xFFFFFFF8u);  // behind across the wrap: no wait
    EXPECT_EQ(platform::Milliseconds(), 0x10u);
    platform::UseSimulatedClock(false);
}

TEST(RealClock, WaitUntilReturnsAtTheDeadlineNotBefore)
{
    ASSERT_FALSE(platform::ClockIsSimulated());
    for (int i = 0; i < 5; ++i) {
        std::uint32_t deadline = platform::Milliseconds() + 7;
        platform::WaitUntil(deadline);
        // The signed difference accepts a late return and fails an early one, even when the
        // deadline has wrapped past zero.
        EXPECT_GE(static_cast<std::int32_t>(platform::Milliseconds() - deadline), 0);
    }
}

TEST(InstanceMarker, SecondAttemptFindsTheFirstUntilItCloses)
{
    platform::InstanceMarker* first = nullptr;
    ASSERT_EQ(platform::CreateInstanceMarker("tdr95-test", &first), platform::InstanceResult::Created);
    ASSERT_NE(first, nullptr);

    platform::InstanceMarker* second = nullptr;
    EXPECT_EQ(platform::CreateInstanceMarker("tdr95-test", &second), platform::InstanceResult::AlreadyRunning);
    // A refused attempt leaves the pointer null, so there is nothing to close before `second` is
    // used again.
    EXPECT_EQ(second, nullptr);

    platform::CloseInstanceMarker(first);
    EXPECT_EQ(platform::CreateInstanceMarker("tdr95-test", &second), platform::InstanceResult::Created);
    platform::CloseInstanceMarker(second);
}

TEST(InstanceMarker, AnotherProcessSeesTheMarker)
{
    platform::InstanceMarker* marker = nullptr;
    ASSERT_EQ(platform::CreateInstanceMarker("tdr95-proc", &marker), platform::InstanceResult::Created);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InstanceMarker* other = nullptr;
        platform::InstanceResult result = platform::CreateInstanceMarker("tdr95-proc", &other);
        // The exit status is the child's only report. _exit ends it without going back into the
        // test runner, whose main would delete the temporary directory the parent still uses.
        _exit(result == platform::InstanceResult::AlreadyRunning ? 0 : 1);
    }
    int status = 0;
    // The marker is closed only after this wait, so it is surely held while the child tries.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    platform::CloseInstanceMarker(marker);
}

TEST(InstanceMarker, BadNamesMakeNoMarker)
{
    platform::InstanceMarker* marker = nullptr;
    EXPECT_EQ(platform::CreateInstanceMarker("../escape", &marker), platform::InstanceResult::Unavailable);
    EXPECT_EQ(platform::CreateInstanceMarker("", &marker), platform::InstanceResult::Unavailable);
    EXPECT_EQ(marker, nullptr);
}

// One copy per user and display: a copy on another display is not "already running"; the same display
// named with its screen number is the same display.
TEST(InstanceMarker, IsHeldPerDisplay)
{
    struct Case {
        const char* x;
        const char* wayland;
        platform::InstanceResult whileFirstHeld;
    };
    const Case cases[] = {
        {":7", nullptr, platform::InstanceResult::AlreadyRunning},
        {":7.0", nullptr, platform::InstanceResult::AlreadyRunning},
        {":8", nullptr, platform::InstanceResult::Created},
        {"otherhost:7", nullptr, platform::InstanceResult::Created},
        {nullptr, "wayland-1", platform::InstanceResult::Created},
        {nullptr, nullptr, platform::InstanceResult::Created},
    };
    platform::InstanceMarker* first = nullptr;
    {
        // These two last only for the block; `first` stays held after the variables are put back,
        // while each case sets its own.
        EnvironmentValue x("DISPLAY", ":7");
        EnvironmentValue wayland("WAYLAND_DISPLAY", nullptr);
        ASSERT_EQ(platform::CreateInstanceMarker("tdr95-display", &first), platform::InstanceResult::Created);
    }
    for (const Case& c : cases) {
        EnvironmentValue x("DISPLAY", c.x);
        EnvironmentValue wayland("WAYLAND_DISPLAY", c.wayland);
        platform::InstanceMarker* other = nullptr;
        EXPECT_EQ(platform::CreateInstanceMarker("tdr95-display", &other), c.whileFirstHeld)
            << "DISPLAY=" << (c.x ? c.x : "(none)") << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(none)");
        // Closed within the pass, so that only `first` is held when the next case runs.
        platform::CloseInstanceMarker(other);
    }
    platform::CloseInstanceMarker(first);
}

TEST(InstanceMarker, FallsBackToTmpWithoutARuntimeDirectory)
{
    // With neither display set, the lock file's name is just the marker name and the user id, as
    // the unlink below expects.
    EnvironmentValue x("DISPLAY", nullptr);
    EnvironmentValue wayland("WAYLAND_DISPLAY", nullptr);
    // Needs the variable to be set, since a std::string cannot be made from null; the test main
    // sets it before any test runs.
    std::string saved = std::getenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    // /tmp is shared with other processes, unlike the private runtime directory, so the process id
    // keeps parallel runs apart.
    std::string name = "tdr95-fallback-" + std::to_string(getpid());
    platform::InstanceMarker* first = nullptr;
    platform::InstanceMarker* second = nullptr;
    // EXPECT, not ASSERT: a failure must still reach the lines that remove the file and restore
    // the variable.
    EXPECT_EQ(platform::CreateInstanceMarker(name.c_str(), &first), platform::InstanceResult::Created);
    EXPECT_EQ(platform::CreateInstanceMarker(name.c_str(), &second), platform::InstanceResult::AlreadyRunning);
    platform::CloseInstanceMarker(first);
    // For process 4321 and user 1000 this is /tmp/tdr95-fallback-4321-1000.lock. It lies outside
    // the temporary root that the main removes.
    unlink(("/tmp/" + name + "-" + std::to_string(getuid()) + ".lock").c_str());
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(Joystick, ScriptedStickAnswersAndAbsentStickFails)
{
    platform::JoystickState held;
    held.x = 100;
    held.y = 65535;
    held.buttons = platform::kJoystickButton2;
    platform::SetJoystickScriptForTest(true, held);
    platform::JoystickState read;
    ASSERT_TRUE(platform::PollJoystick(&read));
    EXPECT_EQ(read.x, 100);
    EXPECT_EQ(read.y, 65535);
    EXPECT_EQ(read.buttons, platform::kJoystickButton2);

    // The same held values are passed with the stick absent, and must not show through.
    platform::SetJoystickScriptForTest(false, held);
    EXPECT_FALSE(platform::PollJoystick(&read));
    // `read` still had x = 100 from the first poll, so this shows that a failed poll writes the
    // centre of 0..65535 rather than leaving the old state.
    EXPECT_EQ(read.x, 32768);
    EXPECT_EQ(read.buttons, 0u);
    platform::ClearJoystickScriptForTest();
}

TEST(Joystick, NoStickHeadless)
{
    // A failed ASSERT in the test above returns before its own clearing, which would leave the
    // script in force here.
    platform::ClearJoystickScriptForTest();
    platform::JoystickState read;
    EXPECT_FALSE(platform::PollJoystick(&read));
    platform::CloseJoystick();
}

}  // namespace
