/*
 * Holds the game thread's shared state and lets ResetRunState set the four run flags to 0 and
 * replace Input with a fresh value.
 */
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

CommandHooks Hooks;

void ResetRunState()
{
    QuitRequested = GameMode = EditorMode = GameInProgress = 0;
    Input = PassInput{};
}

}  // namespace frame
