// The frame loop: a stack of screen states, each pass run where the state on top waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/loop.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "platform/video/window.h"

namespace {

std::vector<std::string> g_log;

void NotePass() { g_log.push_back("pass"); }

frame::Task<bool> Animation(int passes)
{
    for (int i = 0; i < passes; ++i) {
        g_log.push_back("anim " + std::to_string(i));
        co_await frame::NextPass(-100);
    }
    co_return frame::Input.keyUp == 32;
}

frame::Task<> Screen()
{
    g_log.push_back("enter");
    co_await frame::NextPass(-100);
    bool aborted = co_await Animation(2);
    g_log.push_back(aborted ? "aborted" : "played");
    frame::Input.keyUp = 32;
    aborted = co_await Animation(0);  // a state that never waits ends within its caller's pass
    g_log.push_back(aborted ? "aborted" : "played");
    g_log.push_back("exit");
}

struct FrameLoop : testing::Test {
    void SetUp() override
    {
        frame::ResetRunState();
        g_log.clear();
        frame::PassObserver = NotePass;
    }
    void TearDown() override
    {
        frame::PassObserver = nullptr;
        frame::ResetRunState();
    }
};

TEST_F(FrameLoop, RunsOnePassWhereTheStateOnTopWaitsAndResumesItAfterwards)
{
    long long before = frame::LoopPasses;
    frame::Run(Screen());
    const std::vector<std::string> expected = {"enter", "pass",   "anim 0",  "pass", "anim 1",
                                               "pass",  "played", "aborted", "exit"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(frame::LoopPasses - before, 3);
}

TEST_F(FrameLoop, GivesTheBottomStatesResultAndRunsNothingForAStateThatNeverWaits)
{
    frame::Input.keyUp = 0;
    EXPECT_FALSE(frame::Run(Animation(1)));
    EXPECT_EQ(g_log, (std::vector<std::string>{"anim 0", "pass"}));
    g_log.clear();
    frame::Input.keyUp = 32;
    EXPECT_TRUE(frame::Run(Animation(0)));
    EXPECT_TRUE(g_log.empty());
}

// A pass that dispatches a message and asks for the pause, as the P key does during a game.
void AskForPause()
{
    platform::Message paint;
    paint.kind = platform::MessageKind::Paint;
    platform::PostMessage(paint);
    frame::Input.pause = 1;
}

int g_pauses = 0;

frame::Task<> Pause()
{
    g_pauses += 1;
    g_log.push_back("pause");
    for (int i = 0; i < 2; ++i) {
        AskForPause();  // asked again while it runs: never a second pause on top
        co_await frame::NextPass(-100);
        g_log.push_back(frame::Input.pause ? "pause pass, asked" : "pause pass");
    }
}

frame::Task<> Round()
{
    g_log.push_back("tick");
    AskForPause();
    co_await frame::NextPass(-100);
    g_log.push_back("tick");
}

TEST_F(FrameLoop, RunsThePauseOnTopOfTheStackInThePassThatAskedAndNeverTwice)
{
    g_pauses = 0;
    frame::GameMode = 1;
    frame::PauseScreen = Pause;
    frame::Run(Round());
    frame::PauseScreen = nullptr;
    platform::Message left;
    while (platform::PeekMessage(&left, platform::PeekFilter::Any, true)) {}

    EXPECT_EQ(g_pauses, 1);
    // The round's pass: its messages, then the whole pause (its own two passes, where the request it
    // raised again is dropped), then the round goes on.
    const std::vector<std::string> expected = {"tick",       "pass", "pause",      "pass",
                                               "pause pass", "pass", "pause pass", "tick"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(frame::Input.pause, 0);
}

}  // namespace
