#include "game/shell/pump.h"

#include "game/audio/music.h"
#include "game/display/sprites.h"
#include "game/settings/settings.h"
#include "game/shell/shell_state.h"
#include "game/shell/window_proc.h"
#include "platform/system/clock.h"
#include "platform/video/joystick.h"
#include "platform/video/window.h"

namespace shell {

int PointerTick = 0;
std::uint32_t NextPassTime = 0;
int MusicStoppedWhileMinimised = 0;
void (*PauseScreen)() = nullptr;
void (*PassObserver)() = nullptr;
bool (*PassInput)() = nullptr;
void (*PassInputTaken)(bool dispatched) = nullptr;
int DispatchingPassMessages = 0;

namespace {

constexpr int kMinimisedPollPeriod = 10;  // milliseconds between looks at the queue while minimised

struct PointerMode {
    int mode;
    int firstImage;
    int count;  // 3 animated, 1 still
};

constexpr PointerMode kPointerModes[] = {
    {0, 300, 1}, {1, 330, 3},  {2, 339, 3},  {3, 333, 3},  {4, 336, 3},  {6, 346, 3},  {7, 361, 1},  {8, 364, 3},
    {9, 370, 3}, {10, 349, 3}, {11, 355, 3}, {12, 352, 3}, {14, 358, 3}, {15, 367, 3}, {16, 362, 1}, {17, 363, 1},
};

void ShowPointer(int image)
{
    display::ShowSprite(display::kPointerSprite, PointerX, PointerY, image);
    display::Sprites[display::kPointerSprite].Centred = 0;  // anchored at its top-left corner
}

void MovePointer(int pointerMode)
{
    if (!PointerShown) {
        display::Sprites[display::kPointerSprite] = display::SpriteRecord{};
        return;
    }
    PointerTick += 1;
    if (PointerTick > 3) PointerTick = 0;
    int first = 0;
    int count = 0;
    if (!PointerImages(pointerMode, &first, &count)) return;
    if (count == 1) {
        ShowPointer(first);
        return;
    }
    const display::SpriteRecord& pointer = display::Sprites[display::kPointerSprite];
    int image = pointer.Shown ? pointer.ImageNo : 0;
    if (PointerTick == 0) image += 1;
    if (image < first || image >= first + count) image = first;
    ShowPointer(image);
}

void PollJoystick()
{
    JoyUp = JoyDown = JoyLeft = JoyRight = JoyButton1 = JoyButton2 = 0;
    if (!JoystickPresent) return;
    platform::JoystickState state;
    if (platform::PollJoystick(&state)) ApplyJoystickReading(state.x, state.y, state.buttons);
}

void RunPauseIfAsked()
{
    if (GameMode && (PauseRequested || (JoystickPresent && JoyButton1))) {
        if (PauseScreen != nullptr) PauseScreen();
        PauseRequested = 0;
    }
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
// the window back) and the music is stopped, to start again from its beginning when the window returns.
void ParkWhileMinimised()
{
    while (platform::IsMinimised() && !QuitRequested) {
        platform::Message message;
        if (platform::PeekMessage(&message, platform::PeekFilter::Any, true)) platform::DispatchMessage(message);
        if (settings::Settings.midiAllowed && platform::IsMinimised() && !MusicStoppedWhileMinimised) {
            audio::StopMusic();
            MusicStoppedWhileMinimised = 1;
        }
        if (platform::IsMinimised()) platform::SleepMilliseconds(kMinimisedPollPeriod);
    }
    if (MusicStoppedWhileMinimised && !platform::IsMinimised()) {
        MusicStoppedWhileMinimised = 0;
        if (!EditorMode) audio::RestartCurrentSong();
    }
}

}  // namespace

bool PointerImages(int pointerMode, int* firstImage, int* count)
{
    for (const PointerMode& entry : kPointerModes) {
        if (entry.mode != pointerMode) continue;
        if (firstImage != nullptr) *firstImage = entry.firstImage;
        if (count != nullptr) *count = entry.count;
        return true;
    }
    return false;
}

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

void PumpFrame(int pointerMode)
{
    if (PassObserver != nullptr) PassObserver();

    // 1. The pointer is ours: the system cursor stays hidden and free.
    platform::ReleasePointerConfinement();
    platform::HideSystemCursor();

    // 2. The joystick, rebuilt every pass (a replay's recorded state instead: step 4).
    if (PassInput == nullptr) PollJoystick();

    // 3. The pointer sprite.
    MovePointer(pointerMode);

    // 4. At most two messages, a mouse message first; never waiting for one. A close asked for by SIGINT
    //    or SIGTERM ends the program even if a dialog open at the time took the close command itself.
    DispatchingPassMessages = 1;
    bool dispatched = PassInput != nullptr ? PassInput() : HandleMessages();
    DispatchingPassMessages = 0;
    if (platform::CloseWasSignalled()) QuitRequested = 1;
    if (PassInputTaken != nullptr) PassInputTaken(dispatched);
    if (dispatched) RunPauseIfAsked();

    // 4a. An option window asked for by those messages opens here, in the screen's own pass; inside an
    //     option window's action or another inner loop it waits for that pass.
    if (MenuRequested && InnerLoopDepth == 0) {
        MenuRequested = 0;
        if (!QuitRequested && Hooks.OpenMenu != nullptr) Hooks.OpenMenu();
    }

    // 5. Parked while minimised.
    ParkWhileMinimised();

    // 6. Pacing: passes start at least 55 ms apart; a late pass is not made up for. The wait sleeps to the
    //    deadline (the original spun on the clock and took a whole processor).
    if (pointerMode > kNoPacingMode) {
        platform::WaitUntil(NextPassTime);
        NextPassTime = platform::Milliseconds() + kPassPeriod;
    }

    // 7. Key folding: unless raw keys are asked for, every released key reads as the space bar.
    if (!RawKeys && KeyUpCode != 0) KeyUpCode = 32;
    if (JoystickPresent && !RawKeys && JoyButton1) KeyUpCode = 32;
}

}  // namespace shell
