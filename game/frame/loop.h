// The one frame loop and the screen states it runs.
//
// A screen state is straight-line code that waits for the next pass: a coroutine returning `Task` that
// says `co_await frame::NextPass(pointerMode)` where it waits for the next pass, and
// `co_await Other()` to run another state to its end on top of it (a screen's animation, the menu after
// the title). The states awaiting each other are the stack of screen states: the innermost one is on top
// and is the one the loop resumes. `Run` is the loop: it starts the bottom state, and whenever the state
// on top waits it runs one pass (the frame pump's, with the mode asked for) and resumes it, until the
// bottom state ends. The overlays, the pause and the option window, are states the loop itself pushes on
// top at the end of the pass that asks for them (frame/pump: RunPauseScreen, RunOptionWindow); the state
// below resumes once they end. The order within a state is always the code
// before the wait, the pass, the code after it.
//
// Why coroutines rather than Enter/Tick/Draw/Exit objects: every screen and animation of the game is a
// sequence (fade in, wait for a key or a time, play a voice, fade out) whose local variables live across
// passes; as a coroutine it reads as that sequence, and each wait is one line. A state machine would
// scatter each sequence over a switch and a record of its locals.
//
// Traps: a state's parameters are copied into its frame only when passed by value; never pass a reference
// or a pointer to a caller's local that may end before the state does. A Task does nothing until it is
// awaited or run (it is [[nodiscard]], so a call that forgets the co_await does not build). g++ 12 traps
// at run time on a co_await inside a condition (`if (co_await Step())`): take the result into a variable
// first. Game thread only; no exceptions leave a state (they end the program).
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace frame {

// What a state gives its caller when it ends: nothing, or a value (a screen's "aborted").
template <typename T>
struct StateResult {
    T value{};
    void return_value(T result) { value = std::move(result); }
    T Take() { return std::move(value); }
};
template <>
struct StateResult<void> {
    void return_void() {}
    void Take() {}
};

// Ends the program: a state let an exception out (game code throws none).
[[noreturn]] void StateThrew();

template <typename T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : StateResult<T> {
        std::coroutine_handle<> below;  // the state awaiting this one, resumed when it ends

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept
            {
                std::coroutine_handle<> below = self.promise().below;
                return below ? below : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() { StateThrew(); }
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task()
    {
        if (handle_) handle_.destroy();
    }

    // Awaiting a state runs it on top of the awaiting one until it ends, and gives its result.
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> below) noexcept
    {
        handle_.promise().below = below;
        return handle_;
    }
    T await_resume() { return handle_.promise().Take(); }

    bool Done() const { return !handle_ || handle_.done(); }
    void Start() { handle_.resume(); }

private:
    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

// The wait for the next pass of the loop, with the pointer mode of that pass (see PumpFrame).
struct NextPassAwaiter {
    int pointerMode;
    bool opensMenu;  // the option window owed may be pushed at the end of the pass
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> state) const noexcept;
    void await_resume() const noexcept {}
};
// A screen's pass: an option window owed is pushed on top at its end.
inline NextPassAwaiter NextPass(int pointerMode) { return NextPassAwaiter{pointerMode, true}; }
// The pass of an animation that is part of something else (the dissolve, inside a level switch or an
// option window's action): it opens no option window, so that none opens inside it; an F10 taken in it
// waits for the next screen's pass.
inline NextPassAwaiter NextInnerPass(int pointerMode) { return NextPassAwaiter{pointerMode, false}; }

// The frame loop: runs `bottom` and every state on top of it to the end, one pass per wait.
void Run(Task<> bottom);
// The same for a state with a result, which it returns.
template <typename T>
T Run(Task<T> bottom);

namespace loop_detail {
// The loop's passes until `bottom` is done (it has been started).
void RunStarted(const std::function<bool()>& done);
}  // namespace loop_detail

template <typename T>
T Run(Task<T> bottom)
{
    bottom.Start();
    loop_detail::RunStarted([&bottom] { return bottom.Done(); });
    return bottom.await_resume();
}

// Passes the loop has run since the program started (tests step screens by it).
extern long long LoopPasses;

}  // namespace frame
