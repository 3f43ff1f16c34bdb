// The file browser of the open and save dialogs, driven through the dialog engine without drawing.
#include "platform/filedialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "tests/support/test_support.h"

namespace {

std::vector<platform::RecordedMessageBox> g_boxes;
int g_answer = platform::kMessageBoxYes;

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
        std::filesystem::create_directories(dir / "Sub");
        std::filesystem::create_directories(dir / "alpha");
        std::filesystem::create_directories(dir / ".hidden");
        for (const char* name : {"b.tdr", "A.TDR", "c.txt", "sets.tdr.bak", ".secret.tdr"})
            testing_support::WriteFileText(dir / name, "[Options]\r\n");
        testing_support::WriteFileText(dir / "Sub" / "inner.tdr", "");
    }
    void TearDown() override
    {
        if (dialog) platform::CloseFileDialogForTest(dialog);
        platform::SetMessageBoxHook(nullptr);
    }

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
    EXPECT_EQ(platform::GetControlText(dialog, platform::kFileDialogFolderLabel), dir.string());
}

TEST_F(FileDialogTest, ChoosingAFileAnswersItsFullPath)
{
    Open(platform::FileDialogKind::Open);
    platform::SetFocusControl(dialog, platform::kFileDialogList);
    platform::PressKeyForTest(dialog, platform::kKeyDown);   // "../"
    for (int i = 0; i < 4; ++i) platform::PressKeyForTest(dialog, platform::kKeyDown);
    EXPECT_EQ(platform::GetControlText(dialog, platform::kFileDialogName), "b.tdr");
    platform::PressKeyForTest(dialog, platform::kKeyReturn);
    EXPECT_TRUE(result.ended && result.accepted);
    EXPECT_EQ(result.path, (dir / "b.tdr").string());
}

TEST_F(FileDialogTest, TypedNamesFoldersAndPatterns)
{
    Open(platform::FileDialogKind::Open);
    TypeAndAccept("Sub");                       // a folder opens
    EXPECT_EQ(Items(), (std::vector<std::string>{"../", "inner.tdr"}));
    TypeAndAccept("..");                        // and ".." leads back
    EXPECT_EQ(Items().size(), 5u);
    TypeAndAccept("*.txt");                     // a pattern becomes the filter
    EXPECT_EQ(Items(), (std::vector<std::string>{"../", "alpha/", "Sub/", "c.txt"}));
    TypeAndAccept("b");                         // the default extension is added
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.path, (dir / "b.tdr").string());
}

TEST_F(FileDialogTest, OpenRefusesMissingFilesAndFolders)
{
    Open(platform::FileDialogKind::Open);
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
    TypeAndAccept((dir / "Sub" / "fresh").string().c_str());   // a full path; no question for a new file
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.path, (dir / "Sub" / "fresh.tdr").string());
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(FileDialogTest, RefusesPathsLongerThanTheBuffer)
{
    platform::FileDialogRequest request = Request(platform::FileDialogKind::Save);
    request.maxPathLength = static_cast<int>(dir.string().size()) + 8;
    dialog = platform::OpenFileDialogForTest(request, &result);
    TypeAndAccept("a-name-that-is-far-too-long");
    EXPECT_FALSE(result.ended);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find("too long"), std::string::npos);
}

}  // namespace
