// The fixture of the editor's screen tests: a headless main window and display with the built graphics
// library and the catalogue, the simulated clock, a fresh set file, and hooks that answer the message
// dialogs, the file dialogs and every other dialog by script. Passes of the editor's loop are driven one
// at a time (editor::EditorPass) with the pointer and the click set directly.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace editor_test {

class EditorScreen : public testing::Test {
public:
    // Called at each frame of a dialog with the dialog's name (or number) and the frame.
    using DialogScript = std::function<void(platform::Dialog* top, const std::string& name, int frame)>;

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The pointer at (x, y) in PointerX/Y units; `click` sets Clicked for the next pass.
    static void Point(int x, int y, bool click = false);
    // The cell (column, row) with the view where it is now: a click on its centre.
    static void ClickCell(int column, int row);
    static void Key(int key, bool control = false);
    static void Pass(int count = 1);

    // The picture shown against its golden tests/golden/NAME.png (also written to build*/screenshots/).
    static void Capture(const std::string& name);

public:
    static std::string setPath;
    static std::string folder;
    static std::vector<std::string> messages;  // "title|text" of every message and question
    static std::vector<std::string> dialogs;   // the names of the dialogs opened
    static std::deque<int> answers;            // the yes/no answers, in order (No when empty)
    static std::deque<std::string> files;      // the file dialogs' answers ("" cancels)
    static DialogScript dialogScript;          // null: every dialog closes with 1 at once
};

}  // namespace editor_test
