// Scripted input for tests: messages posted to the main window's queue, as the platform layer makes
// them from SDL events, so the window procedure, dialogs and screens take them as the player's.
#pragma once

#include "platform/video/window.h"

namespace testing_support {

// A key press: KeyDown then KeyUp of the virtual-key code (platform/video/keys.h).
void PostKey(int key);
void PostKeyDown(int key, bool shift = false, bool control = false);
void PostKeyUp(int key);
// Typed text: one Char message per UTF-8 character.
void PostText(const char* text);
// Alt+letter: the system character message.
void PostSystemChar(char letter);
// The pointer moved to (x, y) of the 640 x 480 picture, then a left click there (down, up).
void PostMouseMove(int x, int y);
void PostClick(int x, int y);

}  // namespace testing_support
