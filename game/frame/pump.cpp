#include "game/frame/pump.h"

#include "game/frame/run_state.h"
#include "platform/system/clock.h"
#include "platform/video/joystick.h"
#include "platform/video/window.h"

namespace frame {

std::uint32_t NextPassTime = 0;
constinit PassHooks Pass;
Task<> (*PauseScreen)() = nullptr;
void (*PassObserver)() = nullptr;
bool (*PassInput)() = nullptr;
void (*PassInputTaken)(bool dispatched) = nullptr;
int DispatchingPassMessages = 0;

namespace {

constexpr int kMinimisedPollPeriod = 10;  // milliseconds between looks at the queue while minimised

void PollJoystick()
{
    JoyUp = JoyDown = JoyLeft = JoyRight = JoyButton1 = JoyButton2 = 0;
    if (!JoystickPresent) return;
    platform::JoystickState state;
    if (platform::PollJoystick(&state)) ApplyJoystickReading(state.x, state.y, state.buttons);
}

int g_pauseRunning = 0;         // the pause screen is on the stack
int g_optionWindowRunning = 0;  // an option window or its action is on the stack
int g_restoreRunning = 0;       // the display's restore is on the stack

// Runs an overlay to its end on top of the stack, unless one of its kind is there already (`*running`).
void RunOverlay(int* running, Task<> (*overlay)())
{
    if (*running || overlay == nullptr) return;
    *running = 1;
    Run(overlay());
    *running = 0;
}

// True when a message of any kind was dispatched after the mouse's.
bool HandleMessages()
{
    platform::Message message;
    if (platform::PeekMessage(&message, platform::PeekFilter::MouseOnly, true)) platform::DispatchMessage(message);
    if (!platform::PeekMessage(&message, platform::PeekFilter::Any, true)) return false;
    platform::DispatchMessage(message);
    return true;
}

// Parks the program while the window is minimised: the queue is still served (so the player can bring
// the window back) and the music follows the window (stopped, to start again from its beginning when the
// window returns).
void ParkWhileMinimised()
{
    while (platform::IsMinimised() && !QuitRequested) {
        platform::Message message;
        if (platform::PeekMessage(&message, platform::PeekFilter::Any, true)) platform::DispatchMessage(message);
        if (Pass.FollowMinimise != nullptr) Pass.FollowMinimise();
        if (platform::IsMinimised()) platform::SleepMilliseconds(kMinimisedPollPeriod);
    }
    if (!platform::IsMinimised() && Pass.FollowMinimise != nullptr) Pass.FollowMinimise();
}

}  // namespace

void ApplyJoystickReading(int x, int y, unsigned buttons)
{
    int column = x >> 11;  // 0-31, centre 16; 13-19 is the (asymmetric) dead zone
    int row = y >> 11;
    JoyLeft = column <= 12 ? 1 : 0;
    JoyRight = column >= 20 ? 1 : 0;
    JoyUp = row <= 12 ? 1 : 0;
    JoyDown = row >= 20 ? 1 : 0;
    JoyButton1 = (buttons & platform::kJoystickButton1) != 0 ? 1 : 0;
    JoyButton2 = (buttons & platform::kJoystickButton2) != 0 ? 1 : 0;
}

bool BeginPass(int pointerMode)
{
    if (PassObserver != nullptr) PassObserver();

    // The pointer is ours: the system cursor stays hidden and free.
    platform::ReleasePointerConfinement();
    platform::HideSystemCursor();

    // The joystick, rebuilt every pass (a replay's recorded state instead, with the messages below).
    if (PassInput == nullptr) PollJoystick();

    if (Pass.MovePointer != nullptr) Pass.MovePointer(pointerMode);

    // At most two messages, a mouse message first; never waiting for one. A close asked for by SIGINT or
    // SIGTERM ends the program even if a dialog open at the time took the close command itself.
    DispatchingPassMessages = 1;
    bool dispatched = PassInput != nullptr ? PassInput() : HandleMessages();
    DispatchingPassMessages = 0;
    if (platform::CloseWasSignalled()) QuitRequested = 1;
    if (PassInputTaken != nullptr) PassInputTaken(dispatched);
    // The pause is asked for only by a pass that dispatched a message.
    return dispatched && GameMode && (PauseRequested || (JoystickPresent && JoyButton1));
}

void RunPauseScreen()
{
    RunOverlay(&g_pauseRunning, PauseScreen);
    PauseRequested = 0;
}

void RunDisplayRestore()
{
    if (Pass.DisplayHeld != nullptr && Pass.DisplayHeld()) RunOverlay(&g_restoreRunning, Pass.RestoreDisplay);
}

void RunOptionWindow()
{
    if (!MenuRequested || g_optionWindowRunning) return;  // an F10 taken meanwhile waits for its end
    MenuRequested = 0;
    if (!QuitRequested) RunOverlay(&g_optionWindowRunning, Hooks.OpenMenu);
}

void EndPass(int pointerMode)
{
    ParkWhileMinimised();

    // Pacing: passes start at least 55 ms apart; a late pass is not made up for. The wait sleeps to the
    // deadline rather than spinning on the clock.
    if (pointerMode > kNoPacingMode) {
        platform::WaitUntil(NextPassTime);
        NextPassTime = platform::Milliseconds() + kPassPeriod;
    }

    // Key folding: unless raw keys are asked for, every released key reads as the space bar.
    if (!RawKeys && KeyUpCode != 0) KeyUpCode = 32;
    if (JoystickPresent && !RawKeys && JoyButton1) KeyUpCode = 32;
}

void PumpFrame(int pointerMode)
{
    if (BeginPass(pointerMode)) RunPauseScreen();
    EndPass(pointerMode);
}

}  // namespace frame
