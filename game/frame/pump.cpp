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
bool (*ReplayedPass)() = nullptr;
void (*PassTaken)(bool dispatched) = nullptr;
int DispatchingPassMessages = 0;

namespace {

constexpr int kMinimisedPollPeriod = 10;  // milliseconds between looks at the queue while minimised

void PollJoystick()
{
    const int present = Input.joystick.present;
    Input.joystick = Joystick{};
    Input.joystick.present = present;
    if (!present) return;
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

// The command keys that act on the running game at once (Alt+S, F2), as the pass's input (a played or a
// recorded one) asks for them.
void CarryOutGameKeys()
{
    if (Input.addPoints != 0 && Hooks.AddToScore != nullptr) Hooks.AddToScore(Input.addPoints);
    if (Input.endGame != 0 && Hooks.EndRunningGame != nullptr) Hooks.EndRunningGame();
    Input.addPoints = 0;
    Input.endGame = 0;
}

}  // namespace

void ApplyJoystickReading(int x, int y, unsigned buttons)
{
    int column = x >> 11;  // 0-31, centre 16; 13-19 is the (asymmetric) dead zone
    int row = y >> 11;
    Joystick& joystick = Input.joystick;
    joystick.left = column <= 12 ? 1 : 0;
    joystick.right = column >= 20 ? 1 : 0;
    joystick.up = row <= 12 ? 1 : 0;
    joystick.down = row >= 20 ? 1 : 0;
    joystick.button1 = (buttons & platform::kJoystickButton1) != 0 ? 1 : 0;
    joystick.button2 = (buttons & platform::kJoystickButton2) != 0 ? 1 : 0;
}

bool BeginPass(int pointerMode)
{
    Input.keyDown = Input.keyDownControl = Input.keyUp = Input.clicked = Input.command = 0;
    if (PassObserver != nullptr) PassObserver();

    // The pointer is ours: the system cursor stays hidden and free.
    platform::ReleasePointerConfinement();
    platform::HideSystemCursor();

    // The joystick, rebuilt every pass (a replay's recorded state instead, with the messages below).
    if (ReplayedPass == nullptr) PollJoystick();

    if (Pass.MovePointer != nullptr) Pass.MovePointer(pointerMode);

    // At most two messages, a mouse message first; never waiting for one. A close asked for by SIGINT or
    // SIGTERM ends the program even if a dialog open at the time took the close command itself.
    DispatchingPassMessages = 1;
    bool dispatched = ReplayedPass != nullptr ? ReplayedPass() : HandleMessages();
    DispatchingPassMessages = 0;
    if (platform::CloseWasSignalled()) QuitRequested = 1;
    if (PassTaken != nullptr) PassTaken(dispatched);
    CarryOutGameKeys();
    if (Pass.HoldInput != nullptr) Pass.HoldInput();
    // The pause is asked for only by a pass that dispatched a message.
    return dispatched && GameMode && (Input.pause || (Input.joystick.present && Input.joystick.button1));
}

void RunPauseScreen()
{
    RunOverlay(&g_pauseRunning, PauseScreen);
    Input.pause = 0;
}

void RunDisplayRestore()
{
    if (Pass.DisplayHeld != nullptr && Pass.DisplayHeld()) RunOverlay(&g_restoreRunning, Pass.RestoreDisplay);
}

void RunOptionWindow()
{
    if (!Input.menu || g_optionWindowRunning) return;  // an F10 taken meanwhile waits for its end
    Input.menu = 0;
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
}

void PumpFrame(int pointerMode)
{
    if (BeginPass(pointerMode)) RunPauseScreen();
    EndPass(pointerMode);
}

}  // namespace frame
