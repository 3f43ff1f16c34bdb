// The frame loop: a stack of screen states, each pass run where the state on top waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/loop.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"

namespace {

std::vector<std::string> g_log;

void NotePass() { g_log.push_back("pass"); }

frame::Task<bool> Animation(int passes)
{
    for (int i = 0; i < passes; ++i) {
        g_log.push_back("anim " + std::to_string(i));
        co_await frame::NextPass(-100);
    }
    co_return frame::KeyUpCode == 32;
}

frame::Task<> Screen()
{
    g_log.push_back("enter");
    co_await frame::NextPass(-100);
    bool aborted = co_await Animation(2);
    g_log.push_back(aborted ? "aborted" : "played");
    frame::KeyUpCode = 32;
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
    frame::KeyUpCode = 0;
    EXPECT_FALSE(frame::Run(Animation(1)));
    EXPECT_EQ(g_log, (std::vector<std::string>{"anim 0", "pass"}));
    g_log.clear();
    frame::KeyUpCode = 32;
    EXPECT_TRUE(frame::Run(Animation(0)));
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
