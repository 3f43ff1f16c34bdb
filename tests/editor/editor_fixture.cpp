/*
 * Drives the editor without a person at the screen. Suite set-up opens the display, and each test
 * then starts from emptied scripts, a simulated clock and a newly written set file. The helpers
 * only write input or editor state; nothing reacts until Pass runs the editor loop. Dialogs opened
 * during a pass come back through the hook functions, which log them and take their replies from
 * the queues the test filled beforehand.
 */
#include "tests/editor/editor_fixture.h"

#include <filesystem>

#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/editor/editor.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/shell/window_proc.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/option_windows.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/storage/profile.h"
#include "platform/system/clock.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/support/game_display.h"
#include "tests/support/game_state.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

namespace editor_test {

// Static because the hooks are plain functions with no fixture object to reach; SetUp must
// therefore empty the lists, or one test's entries would show up in the next.
std::string EditorScreen::setPath;
std::string EditorScreen::folder;
std::vector<std::string> EditorScreen::messages;
std::vector<std::string> EditorScreen::dialogs;
std::deque<int> EditorScreen::answers;
std::deque<std::string> EditorScreen::files;
EditorScreen::DialogScript EditorScreen::dialogScript;

namespace {

int AnswerMessage(const char* text, const char* title, bool yesNo)
{
    EditorScreen::messages.push_back(std::string(title) + "|" + text);
    if (!yesNo) return 1;
    // An unscripted question gets No, but it is still logged, so a test can count it.
    if (EditorScreen::answers.empty()) return ui::kNo;
    int answer = EditorScreen::answers.front();
    EditorScreen::answers.pop_front();
    return answer;
}

int AnswerBox(const platform::RecordedMessageBox& box)
{
    EditorScreen::messages.push_back(box.caption + "|" + box.text);
    return platform::kMessageBoxOk;
}

bool AnswerFile(const platform::FileDialogRequest& request, std::string* path)
{
    EditorScreen::dialogs.push_back(std::string("file:") + request.title);
    if (EditorScreen::files.empty()) return false;
    std::string answer = EditorScreen::files.front();
    EditorScreen::files.pop_front();
    // An empty entry is used up as one cancel, so a later entry can still answer the next dialog.
    // On either cancel the caller's path is left untouched.
    if (answer.empty()) return false;
    *path = answer;
    return true;
}

void DialogFrame(platform::Dialog* top, int frame, void*)
{
    const platform::DialogTemplate& t = platform::DialogTemplateOf(top);
    std::string name = t.name.empty() ? std::to_string(t.number) : t.name;
    if (frame == 0) EditorScreen::dialogs.push_back(name);
    // A script takes over completely: it is called on every frame and has to end the dialog
    // itself.
    if (EditorScreen::dialogScript) {
        EditorScreen::dialogScript(top, name, frame);
    } else if (frame == 0) {
        platform::EndDialog(top, 1);
    }
}

}  // namespace

void EditorScreen::SetUpTestSuite()
{
    platform::SetMessageBoxHook(AnswerBox);
    // Read before the display is opened, since afterwards it would exist in every case and the
    // catalogue would never be loaded.
    bool first = !platform::DisplayExists();
    testing_support::OpenGameDisplay("editor test");
    if (first && !HasFatalFailure()) display::LoadCatalogue();
}

void EditorScreen::SetUp()
{
    testing_support::ResetGameState();
    platform::ClearCloseSignalForTest();
    platform::Message m;
    // Removes messages left in the queue by an earlier test, which would otherwise arrive in this
    // one's passes.
    while (platform::PeekMessage(&m, platform::PeekFilter::Any, true)) {}
    messages.clear();
    dialogs.clear();
    answers.clear();
    files.clear();
    dialogScript = nullptr;
    ui::SetMessageDialogHook(AnswerMessage);
    platform::SetDialogFrameHook(DialogFrame, nullptr);
    platform::SetFileDialogHook(AnswerFile);
    platform::UseSimulatedClock(true, 100000);
    frame::NextPassTime = 0;

    folder = testing_support::MakeTempDir("editor").string();
    setPath = folder + "/edited.tdr";
    // A failure here returns from SetUp before the editor hooks and mode are set.
    ASSERT_TRUE(levels::WriteNewSetFileTo(setPath.c_str()));
    levels::SetText(levels::Set.path, levels::kPathLength, setPath.c_str());
    shell::InstallCommandHooks();
    editor::InstallEditorHooks();
    frame::EditorMode = 1;
}

void EditorScreen::TearDown()
{
    ui::SetMessageDialogHook(nullptr);
    platform::SetDialogFrameHook(nullptr, nullptr);
    platform::SetFileDialogHook(nullptr);
    platform::UseSimulatedClock(false);
    // A script may hold references to the test's locals, so it is dropped here.
    dialogScript = nullptr;
    frame::EditorMode = 0;
}

void EditorScreen::Point(int x, int y, bool click)
{
    frame::Input.pointerX = x;
    frame::Input.pointerY = y;
    frame::Input.clicked = click ? 1 : 0;
}

void EditorScreen::ClickCell(int column, int row)
{
    int c = column - editor::State.viewColumn;
    // Uses the view at the time of the call, so scroll first. With the view at column 0, row 1,
    // cell (10, 3) gives x = 305, y = 140. Columns at or left of the view's first all get x = 31.
    int x = c <= 0 ? 31 : 30 * c + 5;
    int y = 38 * (row - editor::State.viewRow) + 64;
    Point(x, y, true);
}

void EditorScreen::Key(int key, bool control)
{
    frame::Input.keyDown = key;
    frame::Input.keyDownControl = control ? 1 : 0;
}

void EditorScreen::Pass(int count)
{
    for (int i = 0; i < count; ++i) frame::Run(editor::EditorPass());
}

void EditorScreen::Capture(const std::string& name) { testing_support::ExpectShownPictureMatchesGolden(name); }

}  // namespace editor_test
