#include "game/frame/run_state.h"

namespace frame {

int QuitRequested = 0;
int GameMode = 0;
int EditorMode = 0;
int GameInProgress = 0;

platform::ModuleHandle GraphicsLibrary = nullptr;
platform::ModuleHandle SoundLibrary = nullptr;
platform::InstanceMarker* InstanceMarker = nullptr;

PassInput Input;
int InnerLoopDepth = 0;

CommandHooks Hooks;

void BeginInnerLoop() { InnerLoopDepth += 1; }

void EndInnerLoop()
{
    if (InnerLoopDepth > 0) InnerLoopDepth -= 1;
}

void ResetRunState()
{
    QuitRequested = GameMode = EditorMode = GameInProgress = 0;
    Input = PassInput{};
    InnerLoopDepth = 0;
}

}  // namespace frame
