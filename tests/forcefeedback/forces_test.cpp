// libiforce.so's entry points over a recording device: which effects are made, moved, run and stopped for
// each entry point, the rumble a stick without effects gets instead, and an unplugged stick.
#include "forcefeedback/forces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::HapticEffect;
using platform::HapticKind;

// The recording device: a stick on port 1 whose kinds and presence the test sets.
struct Recorder {
    // present decides whether open succeeds at all, while attached is what an opened stick answers
    // later, so a test can pull the plug in the middle of a session.
    bool present = true;
    bool attached = true;
    bool haptic = true;
    // A refused create returns -1, leaves no line in the log and uses up no id.
    bool refuseCreate = false;
    std::vector<std::string> log;
    // Ids count up from 0 again in each test, which lets the expected logs name them outright.
    int nextId = 0;
} g_rec;

// Prints just the fields that matter for the effect's kind, and a button only when it is not 0, so
// that a plain push and a button's push read differently in the log.
std::string Describe(const HapticEffect& e)
{
    switch (e.kind) {
    case HapticKind::Constant:
        return "constant level=" + std::to_string(e.level) + " dir=" + std::to_string(e.direction) +
               " len=" + std::to_string(e.lengthMs) + (e.button ? " button=" + std::to_string(e.button) : "");
    case HapticKind::Sine:
        return "sine axis=" + std::to_string(e.axis) + " level=" + std::to_string(e.level) +
               " period=" + std::to_string(e.periodMs);
    case HapticKind::Spring:
        return "spring axis=" + std::to_string(e.axis) + " centre=" + std::to_string(e.centre) +
               " coeff=" + std::to_string(e.coefficient);
    }
    return "?";
}

// The entries are matched to the members of iforce::Device by position alone, so their order must
// follow that struct. The lambdas capture nothing and reach the test's settings through g_rec.
const iforce::Device kRecorder = {
    [](int port, platform::HapticStickInfo* info) {
        g_rec.log.push_back("open " + std::to_string(port));
        // The attempt is logged before this check, so a failed open shows in the log as well.
        if (!g_rec.present || port != 1) return false;
        *info = platform::HapticStickInfo{};
        std::strcpy(info->name, "Test Stick");
        info->haptic = g_rec.haptic;
        info->rumble = true;
        info->kinds = g_rec.haptic ? 7u : 0u;
        return true;
    },
    [] { g_rec.log.push_back("close"); },
    [] { return g_rec.attached; },
    [](HapticKind) { return g_rec.haptic; },
    [](const HapticEffect& e) {
        if (g_rec.refuseCreate) return -1;
        g_rec.log.push_back("create " + std::to_string(g_rec.nextId) + " " + Describe(e));
        // The id is raised after it is returned, so the caller gets the same number that was just
        // logged.
        return g_rec.nextId++;
    },
    [](int id, const HapticEffect& e) {
        g_rec.log.push_back("update " + std::to_string(id) + " " + Describe(e));
        return g_rec.attached;
    },
    [](int id) {
        g_rec.log.push_back("run " + std::to_string(id));
        return g_rec.attached;
    },
    [](int id) {
        g_rec.log.push_back("stop " + std::to_string(id));
        return true;
    },
    [](int id) { g_rec.log.push_back("destroy " + std::to_string(id)); },
    [](int percent) {
        g_rec.log.push_back("gain " + std::to_string(percent));
        return true;
    },
    [](float strength, int lengthMs) {
        // The strength comes as a fraction. Adding 0.5 before the cast rounds to the nearest
        // percent, so 0.65 reads 65 even if the float product lands just below it.
        g_rec.log.push_back("rumble " + std::to_string(static_cast<int>(strength * 100 + 0.5f)) +
                            " len=" + std::to_string(lengthMs));
        return g_rec.attached;
    },
    [](int* x, int* y) {
        *x = 1000;
        *y = 65535;
        return true;
    },
};

class Forces : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops the log, the ids and the switches that the test before left behind.
        g_rec = Recorder{};
        iforce::UseDevice(&kRecorder);
    }
    void TearDown() override { iforce::UseDevice(nullptr); }

    void OpenWithForces()
    {
        ASSERT_EQ(iforce::SetJoystickPort(1), 1);
        ASSERT_EQ(iforce::InitStick(nullptr), 1);
        ASSERT_EQ(iforce::EnableForces(), 1);
        // Forgets the calls made by opening, so a test's first Log() starts with its own effects.
        g_rec.log.clear();
    }
    // Returns the calls as one text, a line each, and empties the log. Each expectation therefore
    // covers only what happened since the last Log().
    std::string Log()
    {
        std::string text;
        for (const std::string& line : g_rec.log) text += line + "\n";
        g_rec.log.clear();
        return text;
    }
};

TEST_F(Forces, InitStickFillsTheBlockAndEffectsWaitForEnableForces)
{
    unsigned char block[iforce::kBlockSize];
    // Filled with a value other than 0, so that the zero checked in the last byte must have been
    // written by InitStick.
    std::memset(block, 0xEE, sizeof block);
    EXPECT_EQ(iforce::SetJoystickPort(5), 0);
    // Choosing a port does not look for a stick: port 2 is accepted although nothing is there, and
    // only InitStick fails.
    EXPECT_EQ(iforce::SetJoystickPort(2), 1);
    EXPECT_EQ(iforce::InitStick(block), 0);  // nothing on port 2
    EXPECT_EQ(iforce::GetStickError(), iforce::kErrorNoStick);
    iforce::SetJoystickPort(1);
    ASSERT_EQ(iforce::InitStick(block), 1);
    EXPECT_EQ(std::memcmp(block, "IFRC", 4), 0);
    EXPECT_EQ(block[iforce::kBlockPort], 1);
    EXPECT_EQ(block[iforce::kBlockFlags], 3);
    EXPECT_STREQ(reinterpret_cast<char*>(block + iforce::kBlockName), "Test Stick");
    EXPECT_EQ(block[iforce::kBlockSize - 1], 0);

    EXPECT_EQ(iforce::GetStickStatus(), 1);
    // The stick is open here but its forces are not on yet, so the jolt is turned away with an
    // error of its own. The status goes from 1 to 3 once they are enabled.
    EXPECT_EQ(iforce::Jolt(100, 0, 100), 0);
    EXPECT_EQ(iforce::GetStickError(), iforce::kErrorForcesOff);
    EXPECT_EQ(iforce::EnableForces(), 1);
    EXPECT_EQ(iforce::GetStickStatus(), 3);
    EXPECT_EQ(iforce::Echo(1234), 1234);
}

TEST_F(Forces, EachEntryPointMakesItsEffect)
{
    OpenWithForces();
    // The hit: a full push for 100 ms, pushed anew by a second hit.
    iforce::Jolt(100, 0, 100);
    // The second hit updates effect 0 and runs it again instead of creating another. Degrees reach
    // the device as hundredths, 90 as 9000, and 100 percent as 32767.
    iforce::Jolt(100, 90, 100);
    EXPECT_EQ(Log(),
              "create 0 constant level=32767 dir=0 len=100\nrun 0\n"
              "update 0 constant level=32767 dir=9000 len=100\nrun 0\n");
    // A bird flight: a 6-a-second shake up and down at 65 percent, until cleared.
    iforce::Vibration(1, 0, 65, 6);
    // 65 percent of 32767 is 21298.55, cut to 21298, and 1000 ms over 6 shakes gives a period of
    // 166. Clearing destroys the effect, so the next one gets a new id.
    iforce::VibrationClear(1);
    EXPECT_EQ(Log(), "create 1 sine axis=1 level=21298 period=166\nrun 1\nstop 1\ndestroy 1\n");
    // A fall: the spring's centre moves with every tick without a new effect.
    iforce::Spring(0, 0, 100, 100);
    iforce::Spring(1, 0, 100, 100);
    // 5 percent of 32767 is 1638.35, cut to 1638. The log shows an update without a second run,
    // because the spring is already running.
    iforce::Spring(1, 5, 100, 100);
    iforce::SpringClear(0);
    iforce::SpringClear(1);
    EXPECT_EQ(Log(),
              "create 2 spring axis=0 centre=0 coeff=32767\nrun 2\n"
              "create 3 spring axis=1 centre=0 coeff=32767\nrun 3\n"
              "update 3 spring axis=1 centre=1638 coeff=32767\n"
              "stop 2\ndestroy 2\nstop 3\ndestroy 3\n");
    // Buffeting: two shakes of periods that do not beat together; 0 ends both.
    iforce::Buffeting(50);
    // Strength 50 is split into 30 percent on axis 1 (9830) and 20 percent on axis 0 (6553).
    // Periods of 143 and 91 ms come back into step only every 1001 ms.
    iforce::Buffeting(0);
    EXPECT_EQ(Log(),
              "create 4 sine axis=1 level=9830 period=143\nrun 4\n"
              "create 5 sine axis=0 level=6553 period=91\nrun 5\n"
              "stop 4\ndestroy 4\nstop 5\ndestroy 5\n");
    // A reflex jolt is left to the stick's button 1.
    iforce::ButtonReflexJolt(40, 180, 50);
    EXPECT_EQ(Log(), "create 6 constant level=13106 dir=18000 len=50 button=1\nrun 6\n");
    // Effects 1 to 5 were destroyed by their own clears, which leaves 0 and 6 for this call to
    // release.
    EXPECT_EQ(iforce::DisableForces(), 1);
    EXPECT_EQ(Log(), "stop 0\ndestroy 0\nstop 6\ndestroy 6\n");  // the jolt kept for the next push, too
}

TEST_F(Forces, AStickWithoutEffectsRumblesAtTheStrongestSteadyForce)
{
    // Must be set before the stick is opened, since open copies it into the stick's info.
    g_rec.haptic = false;
    OpenWithForces();
    iforce::Vibration(1, 0, 65, 6);
    iforce::Spring(1, 50, 100, 100);  // 50 percent
    iforce::Spring(1, 80, 100, 100);  // now 80 percent, above the vibration
    iforce::VibrationClear(1);
    iforce::Jolt(100, 0, 100);  // a pulse over the spring's rumble
    iforce::SpringClear(1);
    // One rumble for each of the six calls. Steady forces are not added up, the strongest one
    // wins: 65, then 65 over 50, 80 over 65, and 80 alone. A length of 0 marks a steady rumble,
    // the jolt carries its own 100 ms, and clearing the last force sends strength 0.
    EXPECT_EQ(Log(),
              "rumble 65 len=0\nrumble 65 len=0\nrumble 80 len=0\nrumble 80 len=0\n"
              "rumble 100 len=100\nrumble 0 len=0\n");
    EXPECT_EQ(iforce::ButtonReflexJolt(100, 0, 100), 0);  // no rumble stands in for a button's push
    EXPECT_EQ(iforce::GetStickError(), iforce::kErrorUnsupported);
}

TEST_F(Forces, AnUnpluggedStickMakesEveryCallAQuietNoOp)
{
    OpenWithForces();
    iforce::Spring(1, 0, 100, 100);
    g_rec.attached = false;
    // Throws away the lines of the spring just made, so that the next check sees only the
    // unplugging.
    Log();
    EXPECT_EQ(iforce::Spring(1, 5, 100, 100), 0);
    EXPECT_EQ(iforce::GetStickError(), iforce::kErrorUnplugged);
    // The first failing call closes the device, with no stop or destroy sent to a stick that is
    // gone.
    EXPECT_EQ(Log(), "close\n");
    const int results[] = {iforce::Jolt(100, 0, 100),  iforce::Vibration(1, 0, 65, 6), iforce::Buffeting(50),
                           iforce::SpringClear(1),     iforce::EnableForces(),         iforce::GetStickStatus(),
                           iforce::GetStickPosition(), iforce::ClearForces(),          iforce::CloseStick()};
    for (int result : results) EXPECT_EQ(result, 0);
    // Even CloseStick adds no line, because the device was closed already.
    EXPECT_EQ(Log(), "");
    // Plugged in again, a new _InitStick finds it.
    g_rec.attached = true;
    // The port chosen earlier still holds, but the forces have to be enabled anew.
    EXPECT_EQ(iforce::InitStick(nullptr), 1);
    EXPECT_EQ(iforce::EnableForces(), 1);
    EXPECT_EQ(iforce::Jolt(100, 0, 100), 1);
}

TEST_F(Forces, ARefusedEffectIsReportedAndTheStickStaysUsable)
{
    OpenWithForces();
    g_rec.refuseCreate = true;
    EXPECT_EQ(iforce::Jolt(100, 0, 100), 0);
    EXPECT_EQ(iforce::GetStickError(), iforce::kErrorRefused);
    g_rec.refuseCreate = false;
    // The same call works without another InitStick, so a refusal neither closes the stick nor
    // turns its forces off.
    EXPECT_EQ(iforce::Jolt(100, 0, 100), 1);
}

TEST_F(Forces, PositionIsReportedOnlyWhenAskedFor)
{
    OpenWithForces();
    EXPECT_EQ(iforce::GetStickPosition(), 0);
    EXPECT_EQ(iforce::EnablePositionReporting(20), 1);
    // x fills the low 16 bits and y the high 16. With y at 65535 the int result is negative, hence
    // the cast before comparing.
    EXPECT_EQ(static_cast<unsigned>(iforce::GetStickPosition()), 1000u | (65535u << 16));
    EXPECT_EQ(iforce::DisablePositionReporting(), 1);
    EXPECT_EQ(iforce::GetStickPosition(), 0);
}

}  // namespace
