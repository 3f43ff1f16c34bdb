#include "game/frame/loop.h"

#include <cstdio>
#include <cstdlib>

#include "game/frame/pump.h"

namespace frame {

long long LoopPasses = 0;

namespace {

// The state on top, waiting for its pass, and the mode it asked for. Set by NextPassAwaiter while the loop
// has it resumed; the loop takes them once the resume returns.
std::coroutine_handle<> g_waiting;
int g_waitingMode = 0;
bool g_waitingOpensMenu = true;

}  // namespace

void StateThrew()
{
    std::fputs("tdr95: a screen state let an exception out\n", stderr);
    std::abort();
}

void NextPassAwaiter::await_suspend(std::coroutine_handle<> state) const noexcept
{
    g_waiting = state;
    g_waitingMode = pointerMode;
    g_waitingOpensMenu = opensMenu;
}

namespace loop_detail {

void RunStarted(const std::function<bool()>& done)
{
    while (!done()) {
        std::coroutine_handle<> state = std::exchange(g_waiting, {});
        if (!state) {
            std::fputs("tdr95: a screen state waited for something other than a pass\n", stderr);
            std::abort();
        }
        // The pass, with the overlays on top of the stack when the pass asks for them (the display's
        // restore, the pause screen, the option window): each runs its own passes to its end before this
        // one goes on.
        int mode = g_waitingMode;
        bool opensMenu = g_waitingOpensMenu;
        bool pause = BeginPass(mode);
        RunDisplayRestore();
        if (pause) RunPauseScreen();
        if (opensMenu) RunOptionWindow();
        EndPass(mode);
        LoopPasses += 1;
        state.resume();
    }
}

}  // namespace loop_detail

void Run(Task<> bottom)
{
    bottom.Start();
    loop_detail::RunStarted([&bottom] { return bottom.Done(); });
}

}  // namespace frame
