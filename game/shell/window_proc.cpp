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

constexpr int kPointerOffset = 16;  // frame::PointerX/Y are the mouse position plus 16 in each axis

void PlayClickSound() { audio::PlayEffect(audio::kSlotButton); }

void SetPointer(const platform::Message& message)
{
    frame::PointerX = message.x + kPointerOffset;
    frame::PointerY = message.y + kPointerOffset;
}

void SendKeyDown(int key)
{
    platform::Message message;
    message.kind = platform::MessageKind::KeyDown;
    message.key = key;
    platform::SendMessage(message);
}

void Call(void (*hook)())
{
    if (hook != nullptr) hook();
}

void JoystickControl()
{
    PlayClickSound();
    frame::JoystickPresent = 0;
    if (platform::PollJoystick(nullptr)) {
        frame::JoystickPresent = 1;
        frame::PointerShown = 0;
        frame::InputMode = 2;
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
    frame::KeyUpCode = 0;
    frame::InputMode = 1;
    frame::PointerShown = 1;
    audio::PlayVoice(audio::kSlotMouse);
}

long KeyDown(const platform::Message& message)
{
    frame::KeyDownCode = RecordedKeyCode(message.key);
    frame::KeyDownControl = message.control ? 1 : 0;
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
    case platform::kKeyF10:
        // Asked for only: the frame pump opens it in the current screen's own pass. An F10 that reaches
        // us while a dialog is open (a synthetic one, from Alt over the dialog) is dropped.
        if (!frame::QuitRequested && platform::TopDialog() == nullptr) frame::MenuRequested = 1;
        break;
    default: break;
    }
    return platform::DefaultWindowProcedure(message);
}

long KeyUp(const platform::Message& message)
{
    frame::KeyUpCode = message.key;
    switch (message.key) {
    // The requests that act on a running game are taken only while one runs; elsewhere they would go
    // stale and act on the next game.
    case platform::kKeyF4:
        if (!frame::GameInProgress) break;
        PlayClickSound();
        frame::ResetRequested = 1;
        break;
    case platform::kKeyF3:
    case platform::kKeyPause:
    case 'P':
        if (!frame::GameInProgress) break;
        PlayClickSound();
        frame::PauseRequested = 1;
        break;
    case platform::kKeyF2:
        if (frame::EditorMode) break;
        PlayClickSound();
        frame::QuickStartRequested = 1;
        if (frame::Hooks.EndRunningGame != nullptr) frame::Hooks.EndRunningGame();
        frame::RawKeys = 1;
        frame::KeyUpCode = 32;
        frame::StartGameRequested = 1;
        return 0;
    case platform::kKeyApps:
        PlayClickSound();
        SendKeyDown(platform::kKeyF10);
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
    frame::Clicked = 0;
    switch (message.kind) {
    case MessageKind::Paint:
    case MessageKind::EraseBackground: return 1;  // the game draws its own frames
    case MessageKind::Destroy: frame::QuitRequested = 1; return 1;
    case MessageKind::SetCursor: platform::HideSystemCursor(); return 1;
    case MessageKind::MouseMove: SetPointer(message); return 0;
    case MessageKind::LeftButtonUp:
    case MessageKind::LeftButtonDoubleClick:
        frame::Clicked = 1;
        SetPointer(message);
        return platform::DefaultWindowProcedure(message);
    case MessageKind::RightButtonUp: SendKeyDown(platform::kKeyF10); return platform::DefaultWindowProcedure(message);
    case MessageKind::SystemCommand:
        if (message.command == platform::kSystemCommandKeyMenu) {
            PlayClickSound();
            SendKeyDown(platform::kKeyF10);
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
                frame::FinishRoundRequested = 1;
                settings::Settings.cheatUsed = 1;
            }
            return 1;
        }
        if (message.character == 's') {
            if (frame::GameInProgress && frame::Hooks.AddToScore != nullptr) frame::Hooks.AddToScore(5000);
            return 1;
        }
        return platform::DefaultWindowProcedure(message);
    case MessageKind::KeyDown: return KeyDown(message);
    case MessageKind::KeyUp: return KeyUp(message);
    default: return platform::DefaultWindowProcedure(message);
    }
}

}  // namespace shell
