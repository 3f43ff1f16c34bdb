// The game's main window and display as start-up leaves them, for the screen and editor tests: the game's
// window procedure, the program's pictures registered before the display (which takes its palette from
// them), and the resource libraries of the game directory (found through the data search path).
// Header-only, so that only test programs linking the game include it. Made once per process; later calls
// only put the window procedure back.
#pragma once

#include <gtest/gtest.h>

#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/frame/run_state.h"
#include "game/shell/window_proc.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/support/test_support.h"

namespace testing_support {

inline void OpenGameDisplay(const char* windowTitle)
{
    if (!platform::MainWindowExists()) {
        ASSERT_TRUE(platform::CreateMainWindow(windowTitle, shell::WindowProcedure));
    }
    platform::SetWindowProcedure(shell::WindowProcedure);
    if (!platform::DisplayExists()) {
        // Without the palette picture the display keeps its fallback colour cube and every picture
        // converts against the wrong colours.
        display::RegisterProgramPictures();
        ASSERT_TRUE(display::SetUpDisplay());
        display::LoadResourceLibraries();
        ASSERT_NE(frame::GraphicsLibrary, nullptr);
    }
}

}  // namespace testing_support
