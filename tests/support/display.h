// The 640 x 480 x 8 display of the game over a headless main window, for tests that draw, open dialogs or
// capture pictures without the game's own set-up: the simulated clock, the window, the display with one
// back buffer, and a palette with a stand-in game frame (sky, board diamonds, snow) flipped once, so that
// a dialog is seen over a picture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video/window.h"

namespace testing_support {

// A window procedure that does the default handling only.
long QuietWindowProcedure(const platform::Message& message);

// Sets it all up; false (with a test failure) when a step fails. `procedure` null: QuietWindowProcedure.
// `frame` (may be null) receives the stand-in frame as shown.
bool OpenTestDisplay(platform::WindowProcedure procedure = nullptr, std::vector<std::uint8_t>* frame = nullptr);
// Releases the display, the window and the dialog frame hook, and ends the simulated clock.
void CloseTestDisplay();

}  // namespace testing_support
