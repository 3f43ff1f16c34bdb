#include "game/frame/run_state.h"

namespace frame {

int QuitRequested = 0;
int GameMode = 0;
int EditorMode = 0;
int GameInProgress = 0;

platform::ModuleHandle GraphicsLibrary = nullptr;
platform::ModuleHandle SoundLibrary = nullptr;
platform::InstanceMarker* InstanceMarker = nullptr;

int PointerX = 0;
int PointerY = 0;
int Clicked = 0;
int KeyDownCode = 0;
int KeyDownControl = 0;
int KeyUpCode = 0;
int RawKeys = 0;
int PointerShown = 0;
int JoystickPresent = 0;
int JoyUp = 0;
int JoyDown = 0;
int JoyLeft = 0;
int JoyRight = 0;
int JoyButton1 = 0;
int JoyButton2 = 0;

int PauseRequested = 0;
int ResetRequested = 0;
int QuickStartRequested = 0;
int StartGameRequested = 0;
int FinishRoundRequested = 0;
int InputMode = 1;
int MenuRequested = 0;

CommandHooks Hooks;

void ResetRunState()
{
    QuitRequested = GameMode = EditorMode = GameInProgress = 0;
    PointerX = PointerY = Clicked = KeyDownCode = KeyDownControl = KeyUpCode = RawKeys = PointerShown = 0;
    JoystickPresent = JoyUp = JoyDown = JoyLeft = JoyRight = JoyButton1 = JoyButton2 = 0;
    PauseRequested = ResetRequested = QuickStartRequested = StartGameRequested = FinishRoundRequested = 0;
    InputMode = 1;
    MenuRequested = 0;
}

}  // namespace frame
