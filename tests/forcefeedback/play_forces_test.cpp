// The forces of play reach a bound library with the fixed arguments and in the fixed order: the jolt of a
// hit, the springs and buffeting of a fall, the vibration of a flight on a bird.
#include "game/forcefeedback/forcefeedback.h"
#include "game/frame/run_state.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "platform/storage/libraries.h"
#include "platform/video/keys.h"
#include "tests/play/round_fixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Plays short rounds tick by tick with the fake library bound and compares the calls it recorded,
// in order. Input and round globals are set directly to bring about a fall, a hit or a flight, and
// the record is emptied beforehand, so calls made while the round starts do not count. One test
// binds nothing and checks that play goes on without a library.
class PlayForces : public round_fixture::RoundTest {
protected:
    void TearDown() override
    {
        forcefeedback::ReleaseForceFeedback();
        RoundTest::TearDown();
    }
    // Splits the record at blanks, which works because a call such as _YSpring(5,100,100) holds
    // none. Use it only with the fake bound, as it calls the functions it looks up straight away.
    std::vector<std::string> TakeCalls()
    {
        auto calls = reinterpret_cast<const char* (*)()>(
            platform::FindEntryPoint(forcefeedback::ForceFeedbackLibrary, "FakeIforceCalls"));
        auto clear = reinterpret_cast<void (*)()>(
            platform::FindEntryPoint(forcefeedback::ForceFeedbackLibrary, "FakeIforceClearCalls"));
        std::vector<std::string> list;
        std::istringstream words(calls());
        for (std::string word; words >> word;) list.push_back(word);
        clear();
        return list;
    }
};

TEST_F(PlayForces, AFallPullsTheStickDownHarderEachFrameThenBuffets)
{
    ASSERT_EQ(forcefeedback::BindForceFeedback(FAKE_IFORCE_COMPLETE), 1);
    levels::RoundLayout layout = round_fixture::SmallLayout();
    layout.startNibbet = {1, 10};
    ASSERT_TRUE(Start(layout));
    TakeCalls();
    frame::Input.keyDown = platform::kKeyNumpad3;  // onto row 11, which is empty
    Ticks(15);
    ASSERT_EQ(play::TheGame.lives, 3);

    std::vector<std::string> calls = TakeCalls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls.front(), "_XSpring(0,100,100)");
    std::size_t at = 1;
    int pull = 0;
    // The opening parenthesis in the prefix keeps _YSpringClear out, so the loop ends at the first
    // call after the pulls.
    for (; at < calls.size() && calls[at].rfind("_YSpring(", 0) == 0; ++at) {
        EXPECT_EQ(calls[at], "_YSpring(" + std::to_string(pull) + ",100,100)") << "frame " << at;
        // The expected pull runs 0, 5, 10 and so on, and stays at 100 once there.
        pull = pull < 100 ? pull + 5 : 100;
    }
    EXPECT_GT(at, 2u) << "one pull a frame while he falls";
    std::vector<std::string> rest(calls.begin() + static_cast<long>(at), calls.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"_XSpringClear", "_YSpringClear", "_Buffeting(50)", "_Buffeting(0)"}));
}

TEST_F(PlayForces, AHitJoltsTheStickOnce)
{
    ASSERT_EQ(forcefeedback::BindForceFeedback(FAKE_IFORCE_COMPLETE), 1);
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    TakeCalls();
    play::TheRound.hit = 1;
    Ticks(1);
    EXPECT_EQ(play::TheGame.lives, 3);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"_Jolt(100,0,100)"});
}

TEST_F(PlayForces, WithoutTheLibraryAFallAndAHitPlayTheSame)
{
    ASSERT_EQ(forcefeedback::BindForceFeedback("libnot-there-at-all.so"), 0);
    levels::RoundLayout layout = round_fixture::SmallLayout();
    layout.startNibbet = {1, 10};
    ASSERT_TRUE(Start(layout));
    frame::Input.keyDown = platform::kKeyNumpad3;
    Ticks(15);
    play::TheRound.hit = 1;
    Ticks(1);
    // The fall alone and the hit alone each leave 3 lives in the tests above; both in one round
    // leave 2.
    EXPECT_EQ(play::TheGame.lives, 2);
}

TEST_F(PlayForces, AFlightOnABirdVibratesTheStickUntilItLands)
{
    ASSERT_EQ(forcefeedback::BindForceFeedback(FAKE_IFORCE_COMPLETE), 1);
    levels::RoundLayout layout = round_fixture::SmallLayout();
    levels::SetLayoutCell(layout, 5, 6, ' ');
    layout.birdCount = 1;
    layout.birds[0] = {{5, 6}, 'G', {9, 2}};
    ASSERT_TRUE(Start(layout));
    // Slots count from 1. The countdown is set far above the 215 ticks this test can run.
    for (int s = 1; s <= play::kCreatureSlots; ++s) play::Creatures.slot[s].countdown = 100000;
    play::PlaceNibbet(6, 5);
    TakeCalls();
    frame::Input.keyDown = platform::kKeyNumpad1;  // down-left onto the perch
    Ticks(15);
    // Without this stop, a ride that never began would skip the loop below and pass the check that
    // it has ended.
    ASSERT_TRUE(play::TheRound.riding);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"_YVibration(0,65,6)"});
    // The limit of 200 ticks turns a flight that never lands into a failure on the next line
    // instead of an endless loop.
    for (int tick = 0; tick < 200 && play::TheRound.riding; ++tick) Ticks(1);
    EXPECT_FALSE(play::TheRound.riding);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"_YVibrationClear"});
}

}  // namespace
