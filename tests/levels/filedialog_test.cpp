// The file browser of the open and save dialogs, driven through the dialog engine without drawing.
#include "platform/dialogs/filedialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

namespace {

// Checks the file dialog in two ways. The fixture tests open it through test entry points, set its
// controls or press keys directly, and read the outcome from a result struct; the last test runs
// ShowFileDialog itself over a prepared display, fed with posted keyboard messages from a hook
// called with a frame number. In the fixture tests message boxes go to a hook that records them
// here and answers at once, so SetUp clears the list and restores the answer before each test.
std::vector<platform::RecordedMessageBox> g_boxes;
int g_answer = platform::kMessageBoxYes;

// Only Yes/No questions get the answer in g_answer; other boxes get OK. A test that wants "No"
// must therefore set g_answer before the action that raises the question.
int RecordBox(const platform::RecordedMessageBox& box)
{
    g_boxes.push_back(box);
    return box.buttons == platform::MessageBoxButtons::YesNo ? g_answer : platform::kMessageBoxOk;
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_boxes.clear();
        g_answer = platform::kMessageBoxYes;
        platform::SetMessageBoxHook(RecordBox);
        dir = testing_support::MakeTempDir("filedialog");
        // The entries each cover one listing rule: "Sub" and "alpha" sort differently with and
        // without regard to case, "A.TDR" needs a pattern match that ignores case, "sets.tdr.bak"
        // has the extension in the middle, and the dot names must stay out of the list.
        std::filesystem::create_directories(dir / "Sub");
        std::filesystem::create_directories(dir / "alpha");
        std::filesystem::create_directories(dir / ".hidden");
        for (const char* name : {"b.tdr", "A.TDR", "c.txt", "sets.tdr.bak", ".secret.tdr"})
            testing_support::WriteFileText(dir / name, "[Options]\r\n");
        testing_support::WriteFileText(dir / "Sub" / "inner.tdr", "");
    }
    void TearDown() override
    {
        // The dialog was given the address of the fixture's result, so it is closed here while
        // that member still exists.
        if (dialog) platform::CloseFileDialogForTest(dialog);
        platform::SetMessageBoxHook(nullptr);
    }

    // The two kinds differ in their checks: opening demands an existing file, saving asks before
    // it replaces one.
    platform::FileDialogRequest Request(platform::FileDialogKind kind)
    {
        platform::FileDialogRequest request;
        request.kind = kind;
        request.title = kind == platform::FileDialogKind::Open ? "Load a set of Levels:" : "Save New Set of Levels as:";
        request.filter = platform::FilterFromString("TDRX Levels (*.tdr)+*.tdr+");
        request.initialDirectory = dir.string() + "/";
        request.defaultExtension = "tdr";
        request.fileMustExist = kind == platform::FileDialogKind::Open;
        request.overwritePrompt = kind == platform::FileDialogKind::Save;
        return request;
    }
    void Open(platform::FileDialogKind kind) { dialog = platform::OpenFileDialogForTest(Request(kind), &result); }

    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        for (int i = 0; i < platform::GetListItemCount(dialog, platform::kFileDialogList); ++i)
            items.push_back(platform::GetListItemText(dialog, platform::kFileDialogList, i));
        return items;
    }
    // Replaces the whole text of the name field, so nothing left by an earlier attempt or by a
    // selection mixes with the new text.
    void TypeAndAccept(const char* text)
    {
        platform::SetControlText(dialog, platform::kFileDialogName, text);
        platform::ClickControlForTest(dialog, platform::kDialogIdOk);
    }

    std::filesystem::path dir;
    platform::Dialog* dialog = nullptr;
    platform::FileDialogTestResult result;
};

TEST(FileDialogFilter, SeparatorIsTheLastCharacter)
{
    // The text ends in '+', so '+' splits it into a description and a pattern. In the next call
    // the last character is '|', and the ';' between two patterns stays inside one entry.
    EXPECT_EQ(platform::FilterFromString("TDRX Levels (*.tdr)+*.tdr+"),
              (std::vector<std::string>{"TDRX Levels (*.tdr)", "*.tdr"}));
    EXPECT_EQ(platform::FilterFromString("Text|*.txt;*.md|All|*|"),
              (std::vector<std::string>{"Text", "*.txt;*.md", "All", "*"}));
    EXPECT_TRUE(platform::FilterFromString("").empty());
    EXPECT_TRUE(platform::MatchesPattern("LEVELS.TDR", "*.tdr"));
    EXPECT_FALSE(platform::MatchesPattern("levels.tdr.bak", "*.tdr"));
    EXPECT_TRUE(platform::MatchesPattern("a1.tdr", "a?.*"));
}

TEST_F(FileDialogTest, ListsFoldersFirstThenAdmittedFilesSorted)
{
    Open(platform::FileDialogKind::Open);
    EXPECT_EQ(Items(), (std::vector<std::string>{"../", "alpha/", "Sub/", "A.TDR", "b.tdr"}));
    // The folder shown, its start cut off with "..." when it is long.
    std::string label = platform::GetControlText(dialog, platform::kFileDialogFolderLabel);
    // A shortened label is "..." plus the end of the path. A label of 23 characters, for example,
    // must match the last 20 characters of the full path.
    std::string full = dir.string();
    if (label != full) {
        ASSERT_EQ(label.substr(0, 3), "...");
        EXPECT_EQ(full.substr(full.size() - (label.size() - 3)), label.substr(3));
    }
}

TEST_F(FileDialogTest, ChoosingAFileAnswersItsFullPath)
{
    Open(platform::FileDialogKind::Open);
    platform::SetFocusControl(dialog, platform::kFileDialogList);
    // Nothing is selected at first, so this press lands on entry 0. Four more reach entry 4,
    // "b.tdr", after "alpha/", "Sub/" and "A.TDR".
    platform::PressKeyForTest(dialog, platform::kKeyDown);  // "../"
    for (int i = 0; i < 4; ++i) platform::PressKeyForTest(dialog, platform::kKeyDown);
    EXPECT_EQ(platform::GetControlText(dialog, platform::kFileDialogName), "b.tdr");
    platform::PressKeyForTest(dialog, platform::kKeyReturn);
    EXPECT_TRUE(result.ended && result.accepted);
    EXPECT_EQ(result.path, (dir / "b.tdr").string());
}

// One dialog serves all the steps, so each starts from the folder and filter the step before it
// left behind.
TEST_F(FileDialogTest, TypedNamesFoldersAndPatterns)
{
    Open(platform::FileDialogKind::Open);
    TypeAndAccept("Sub");  // a folder opens
    EXPECT_EQ(Items(), (std::vector<std::string>{"../", "inner.tdr"}));
    TypeAndAccept("..");  // and ".." leads back
    EXPECT_EQ(Items().size(), 5u);
    TypeAndAccept("*.txt");  // a pattern becomes the filter
    EXPECT_EQ(Items(), (std::vector<std::string>{"../", "alpha/", "Sub/", "c.txt"}));
    // The filter is "*.txt" by now, yet "b" becomes "b.tdr": the added extension comes from the
    // request, not from the current filter.
    TypeAndAccept("b");  // the default extension is added
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.path, (dir / "b.tdr").string());
}

TEST_F(FileDialogTest, OpenRefusesMissingFilesAndFolders)
{
    Open(platform::FileDialogKind::Open);
    // First a missing file in an existing folder, then a file in a missing folder. Each has its
    // own message, and neither ends the dialog.
    TypeAndAccept("nothing.tdr");
    TypeAndAccept("nowhere/x.tdr");
    EXPECT_FALSE(result.ended);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_NE(g_boxes[0].text.find("File not found"), std::string::npos);
    EXPECT_NE(g_boxes[1].text.find("does not exist"), std::string::npos);
    EXPECT_EQ(g_boxes[0].caption, "Load a set of Levels:");
    platform::ClickControlForTest(dialog, platform::kDialogIdCancel);
    EXPECT_TRUE(result.ended);
    EXPECT_FALSE(result.accepted);
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAFile)
{
    Open(platform::FileDialogKind::Save);
    // After "No" the dialog stays open, which lets the same name be tried again below with "Yes".
    g_answer = platform::kMessageBoxNo;
    TypeAndAccept("b.tdr");
    EXPECT_FALSE(result.ended);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_NE(g_boxes[0].text.find("already exists"), std::string::npos);
    g_answer = platform::kMessageBoxYes;
    TypeAndAccept("b.tdr");
    EXPECT_TRUE(result.accepted);
}

TEST_F(FileDialogTest, SaveTakesAFullPathForANewFileWithoutAsking)
{
    Open(platform::FileDialogKind::Save);
    TypeAndAccept((dir / "Sub" / "fresh").string().c_str());  // a full path; no question for a new file
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.path, (dir / "Sub" / "fresh.tdr").string());
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(FileDialogTest, RefusesPathsLongerThanTheBuffer)
{
    platform::FileDialogRequest request = Request(platform::FileDialogKind::Save);
    // The temporary folder's path varies in length, so the limit is set relative to it. Eight more
    // characters cannot hold the separator and the 27 characters of the name.
    request.maxPathLength = static_cast<int>(dir.string().size()) + 8;
    dialog = platform::OpenFileDialogForTest(request, &result);
    TypeAndAccept("a-name-that-is-far-too-long");
    EXPECT_FALSE(result.ended);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find("too long"), std::string::npos);
}

}  // namespace

// --- The whole dialog over a game frame, driven by scripted keyboard input -----------------------------

namespace whole {

long QuietProcedure(const platform::Message& message) { return platform::DefaultWindowProcedure(message); }

// The frame hook is a plain function with a user pointer, so the lambda travels inside this
// struct. The struct must outlive the time the hook is set.
struct Script {
    std::function<void(platform::Dialog*, int)> step;
};
void ScriptHook(platform::Dialog* top, int frame, void* user) { static_cast<Script*>(user)->step(top, frame); }

// Posts one message per byte, which suits ASCII text only; a multi-byte character would be split.
void PostText(const char* text)
{
    for (const char* c = text; *c; ++c) {
        platform::Message typed;
        typed.kind = platform::MessageKind::Char;
        typed.text[0] = *c;
        platform::PostMessage(typed);
    }
}

void PostKey(int key)
{
    platform::Message down;
    down.kind = platform::MessageKind::KeyDown;
    down.key = key;
    platform::PostMessage(down);
    platform::Message up = down;
    up.kind = platform::MessageKind::KeyUp;
    platform::PostMessage(up);
}

TEST(FileDialogWhole, TypingAFolderThenANameAnswersThePath)
{
    using namespace platform;
    UseSimulatedClock(true, 1000);
    ASSERT_TRUE(CreateMainWindow("Tundrop test", QuietProcedure));
    ASSERT_EQ(CreateDisplay(), kVideoOk);
    ASSERT_EQ(SetExclusiveFullScreen(), kVideoOk);
    ASSERT_EQ(SetDisplayMode(640, 480, 8), kVideoOk);
    ASSERT_EQ(CreatePrimarySurface(1), kVideoOk);
    Surface* back = nullptr;
    ASSERT_EQ(GetBackBuffer(&back), kVideoOk);
    Palette palette;
    // The largest values are 127, 167 and 247, so each sum fits a byte.
    for (int i = 0; i < 256; ++i)
        palette[i] = PaletteEntry{static_cast<std::uint8_t>(i / 2), static_cast<std::uint8_t>(i / 2 + 40),
                                  static_cast<std::uint8_t>(120 + i / 2), 0};
    ASSERT_EQ(CreateDisplayPalette(palette), kVideoOk);
    // i / 640 is the pixel's row. Halved, rows 0 to 479 give indices 0 to 239, a vertical ramp
    // within the 256 palette entries.
    for (std::size_t i = 0; i < back->pixels.size(); ++i) back->pixels[i] = static_cast<std::uint8_t>(i / 640 / 2);
    ASSERT_EQ(Flip(), kVideoOk);

    auto dir = testing_support::MakeTempDir("filedialog-whole");
    std::filesystem::create_directories(dir / "Sets");
    testing_support::WriteFileText(dir / "Sets" / "winter.tdr", "");
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = "Load a set of Levels:";
    request.filter = FilterFromString("TDRX Levels (*.tdr)+*.tdr+");
    // Without the trailing slash that the fixture's request has; the path answered must have the
    // same form either way.
    request.initialDirectory = dir.string();
    request.defaultExtension = "tdr";
    request.fileMustExist = true;

    std::vector<std::uint8_t> shown;
    std::vector<std::string> listed;
    Script script;
    script.step = [&](Dialog* top, int frame) {
        // Typed characters reach the field in the frame after they are posted; Enter is handled at once.
        if (frame == 2) PostText("Sets");
        if (frame == 4) PostKey(kKeyReturn);
        // The list is read two frames after Enter, when it must already show the content of
        // "Sets".
        if (frame == 6) {
            for (int i = 0; i < GetListItemCount(top, kFileDialogList); ++i)
                listed.push_back(GetListItemText(top, kFileDialogList, i));
            PostText("winter");
        }
        // The picture is taken before Enter is posted, since accepting the name closes the dialog.
        if (frame == 8) {
            CaptureShownPicture(&shown);
            PostKey(kKeyReturn);
        }
        // ShowFileDialog returns only when the dialog ends. If the script gets stuck, this ends it
        // so that the checks fail instead of the test hanging.
        if (frame > 100) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    std::string path;
    bool accepted = ShowFileDialog(request, &path);
    // The hook points at the local script, so it is removed before that goes out of scope.
    SetDialogFrameHook(nullptr, nullptr);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(path, (dir / "Sets" / "winter.tdr").string());
    EXPECT_EQ(listed, (std::vector<std::string>{"../", "winter.tdr"}));
    if (!shown.empty()) {
        // The dialog shows the test's temporary folder, a new name in every run: looked at, not compared.
        EXPECT_TRUE(testing_support::WriteScreenshot("file_dialog", shown, 640, 480));
    }
    ReleasePrimarySurface();
    ReleaseDisplayPalette();
    ReleaseDisplay();
    DestroyMainWindow();
    UseSimulatedClock(false);
}

}  // namespace whole
