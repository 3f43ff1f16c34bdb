// The fixture of the screen tests: a headless main window and display with the built graphics library
// and the catalogue loaded, the simulated clock, and a script run at the start of every pass of every
// screen loop (frame::PassObserver) to post input at a given pass or time and to capture frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/video/window.h"

namespace screens_test {

// Every pass of the screen loops calls the script with the pass number (from 0) and the clock.
using Script = std::function<void(int pass, std::uint32_t now)>;

struct Recorded {
    std::vector<std::string> messages;  // "title|text" of every message dialog asked for
    std::vector<std::string> dialogs;   // names of the dialogs opened
};

class ScreenTest : public testing::Test {
public:
    // A dialog frame hook for this test: called with the top dialog at each frame.
    using DialogScript = std::function<void(platform::Dialog* top, int frame)>;

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The script of this test.
    static void Run(Script script);
    static void OnDialog(DialogScript script);

    static void PostKey(platform::MessageKind kind, int key);
    static void PostKeyPress(int key);  // down and up
    // A left click with the pointer at (pointerX, pointerY): the mouse 16 less in each axis.
    static void PostClick(int pointerX, int pointerY);
    static void MovePointer(int pointerX, int pointerY);

    // Compares the picture shown with the golden tests/golden/NAME.png (the first capture of a name only).
    static void Capture(const std::string& name);

    static Recorded recorded;
    static std::uint32_t startTime;
};

}  // namespace screens_test
