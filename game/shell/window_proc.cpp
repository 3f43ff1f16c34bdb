#include "game/shell/window_proc.h"

#include "game/audio/sounds.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/dialog.h"
#include "platform/video/joystick.h"
#include "platform/video/keys.h"

namespace shell {

namespace {

constexpr int kPointerOffset = 16;  // frame::Input.pointerX/Y are the mouse position plus 16 in each axis

void PlayClickSound() { audio::PlayEffect(audio::kSlotButton); }

void SetPointer(const platform::Message& message)
{
    frame::Input.pointerX = message.x + kPointerOffset;
    frame::Input.pointerY = message.y + kPointerOffset;
}

// F10, the right button, Apps and Alt ask for the option window of the state; the frame pump opens it in
// the current screen's own pass. One asked for while a dialog is open (Alt over the dialog) is dropped.
void AskForMenu()
{
    if (!frame::QuitRequested && platform::TopDialog() == nullptr) frame::Input.menu = 1;
}

void Call(void (*hook)())
{
    if (hook != nullptr) hook();
}

void JoystickControl()
{
    PlayClickSound();
    frame::Input.joystick.present = 0;
    if (platform::PollJoystick(nullptr)) {
        frame::Input.joystick.present = 1;
        frame::Input.pointerShown = 0;
        frame::Input.inputMode = 2;
        audio::PlayVoice(audio::kSlotJoystick);
        return;
    }
    if (!platform::PollJoystick(nullptr)) {
        ui::ShowMessage("You do not have a Joystick connected.  Connect a Joystick, and Press F5 again.", "Warning:");
    }
}

void MouseControl()
{
    PlayClickSound();
    frame::Input.keyUp = 0;
    frame::Input.inputMode = 1;
    frame::Input.pointerShown = 1;
    audio::PlayVoice(audio::kSlotMouse);
}

long KeyDown(const platform::Message& message)
{
    frame::Input.keyDown = RecordedKeyCode(message.key);
    frame::Input.keyDownControl = message.control ? 1 : 0;
    switch (message.key) {
    case platform::kKeyEscape:
    case platform::kKeyF12:
        PlayClickSound();
        if (!frame::QuitRequested) Call(frame::Hooks.ConfirmExit);
        break;
    case platform::kKeyF1: Call(frame::Hooks.OpenHelp); break;
    case platform::kKeyF5:
        if (frame::GameMode) JoystickControl();
        break;
    case platform::kKeyF6:
        if (frame::GameMode) MouseControl();
        break;
    case platform::kKeyF10: AskForMenu(); break;
    default: break;
    }
    return platform::DefaultWindowProcedure(message);
}

long KeyUp(const platform::Message& message)
{
    frame::Input.keyUp = message.key;
    switch (message.key) {
    // The requests that act on a running game are taken only while one runs; elsewhere they would go
    // stale and act on the next game.
    case platform::kKeyF4:
        if (!frame::GameInProgress) break;
        PlayClickSound();
        frame::Input.reset = 1;
        break;
    case platform::kKeyF3:
    case platform::kKeyPause:
    case 'P':
        if (!frame::GameInProgress) break;
        PlayClickSound();
        frame::Input.pause = 1;
        break;
    case platform::kKeyF2:
        if (frame::EditorMode) break;
        PlayClickSound();
        frame::Input.quickStart = 1;
        if (frame::Hooks.EndRunningGame != nullptr) frame::Input.endGame = 1;
        frame::Input.rawKeys = 1;
        frame::Input.startGame = 1;
        return 0;
    case platform::kKeyApps:
        PlayClickSound();
        AskForMenu();
        break;
    default: break;
    }
    return platform::DefaultWindowProcedure(message);
}

}  // namespace

int RecordedKeyCode(int key)
{
    switch (key) {
    case platform::kKeyHome: return platform::kKeyNumpad7;
    case platform::kKeyEnd: return platform::kKeyNumpad1;
    case platform::kKeyPageUp: return platform::kKeyNumpad9;
    case platform::kKeyPageDown: return platform::kKeyNumpad3;
    default: return key;
    }
}

long WindowProcedure(const platform::Message& message)
{
    using platform::MessageKind;
    // A click is seen by a screen loop only until the next message.
    frame::Input.clicked = 0;
    switch (message.kind) {
    case MessageKind::Paint:
    case MessageKind::EraseBackground: return 1;  // the game draws its own frames
    case MessageKind::Destroy: frame::QuitRequested = 1; return 1;
    case MessageKind::SetCursor: platform::HideSystemCursor(); return 1;
    case MessageKind::MouseMove: SetPointer(message); return 0;
    case MessageKind::LeftButtonUp:
    case MessageKind::LeftButtonDoubleClick:
        frame::Input.clicked = 1;
        SetPointer(message);
        return platform::DefaultWindowProcedure(message);
    case MessageKind::RightButtonUp: AskForMenu(); return platform::DefaultWindowProcedure(message);
    case MessageKind::SystemCommand:
        if (message.command == platform::kSystemCommandKeyMenu) {
            PlayClickSound();
            AskForMenu();
            return 1;
        }
        if (message.command == platform::kSystemCommandToggleWindow) {
            // Alt+Enter is no menu key: it switches the mode at once, and the choice is kept.
            settings::Settings.windowed = platform::IsWindowed() ? 0 : 1;
            platform::SetWindowed(settings::Settings.windowed != 0);
            settings::SaveSettings();
            ui::TellSettingsNotice();
            return 1;
        }
        if (message.command == platform::kSystemCommandClose) {
            PlayClickSound();
            frame::QuitRequested = 1;
            return 1;
        }
        return platform::DefaultWindowProcedure(message);
    case MessageKind::SystemChar:
        if (message.character == 'i') {
            if (frame::GameInProgress) {
                frame::Input.finishRound = 1;
                settings::Settings.cheatUsed = 1;
            }
            return 1;
        }
        if (message.character == 's') {
            if (frame::GameInProgress && frame::Hooks.AddToScore != nullptr) frame::Input.addPoints += 5000;
            return 1;
        }
        return platform::DefaultWindowProcedure(message);
    case MessageKind::KeyDown: return KeyDown(message);
    case MessageKind::KeyUp: return KeyUp(message);
    default: return platform::DefaultWindowProcedure(message);
    }
}

}  // namespace shell
