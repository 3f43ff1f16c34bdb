// The set actions with their dialogs answered by hooks: OpenLevelSet's three version cases, creating,
// saving under a new name, converting, and the offer to save the round in memory.
#include "game/levels/set_actions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/version1.h"
#include "game/shell/startup.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/filedialog.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/profile.h"
#include "tests/support/test_support.h"

namespace {

using levels::Layout;
using levels::Set;

// One scripted reply of the file dialog. With ok false it plays Cancel, and path is then not read.
struct Answer {
    bool ok;
    std::string path;
};
// Answers are taken from the front, one for each file dialog, so a test queues them in the order
// the dialogs will open. Converting a set, for example, needs two: the old file to open, then the
// new name.
std::deque<Answer> g_fileAnswers;
// Every request is recorded, also those that end in Cancel, so a test can check a dialog's title
// and options whatever the answer was.
std::vector<platform::FileDialogRequest> g_fileRequests;
// This queue is apart from the file answers: only the order among the questions matters, not how
// they alternate with file dialogs.
std::deque<int> g_yesNoAnswers;
struct Shown {
    std::string text, title;
    bool yesNo;
};
// Questions and plain warnings share this list in the order shown, so a test that counts messages
// must count both kinds.
std::vector<Shown> g_messages;

bool AnswerFile(const platform::FileDialogRequest& request, std::string* path)
{
    g_fileRequests.push_back(request);
    // An empty queue acts as Cancel. Tests rely on this to cancel a dialog without queuing
    // anything.
    if (g_fileAnswers.empty()) return false;
    Answer answer = g_fileAnswers.front();
    g_fileAnswers.pop_front();
    // On Cancel the caller's string is left as it was.
    if (answer.ok) *path = answer.path;
    return answer.ok;
}

int AnswerMessage(const char* text, const char* title, bool yesNo)
{
    g_messages.push_back(Shown{text, title, yesNo});
    // A plain message returns before the queue is touched, so a warning cannot use up an answer
    // meant for the next question.
    if (!yesNo) return 1;
    // An unexpected question is answered No; it still shows up in g_messages, where the count
    // gives it away.
    if (g_yesNoAnswers.empty()) return ui::kNo;
    int answer = g_yesNoAnswers.front();
    g_yesNoAnswers.pop_front();
    return answer;
}

// Gives each test a fresh folder with a small current set, loaded as level 1 round 1, and both
// dialogs replaced by the hooks above. The game's own state is global, so SetUp puts the parts
// these tests use in a known state.
class SetActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queues and logs are globals that outlive a test, so answers left over from the
        // previous one must go before the hooks can use them.
        g_fileAnswers.clear();
        g_fileRequests.clear();
        g_yesNoAnswers.clear();
        g_messages.clear();
        platform::SetFileDialogHook(AnswerFile);
        ui::SetMessageDialogHook(AnswerMessage);
        dir = testing_support::MakeTempDir("set-actions");
        current = (dir / "current.tdr").string();
        // Only a header, no round sections: a round key read from this file with fallback 0 gives
        // 0 until something saves it.
        testing_support::WriteFileText(current, "[Options]\r\nVersion=2\r\nName=Current\r\nBy=Me\r\nMustScroll=N\r\n");
        // The path, level and round go in before LoadRound, which takes no arguments and depends
        // on these globals.
        levels::SetText(Set.path, levels::kPathLength, current.c_str());
        Set.currentLevel = 1;
        Set.currentRound = 1;
        levels::LoadRound();
        frame::EditorMode = 1;
    }
    void TearDown() override
    {
        // Other tests of the same process must not have their dialogs answered from these queues.
        platform::SetFileDialogHook(nullptr);
        ui::SetMessageDialogHook(nullptr);
    }
    // Makes a file in the test's own folder and returns its full path, ready to be queued as a
    // dialog answer or compared with Set.path.
    std::string File(const char* name, const std::string& content)
    {
        std::string path = (dir / name).string();
        testing_support::WriteFileText(path, content);
        return path;
    }

    std::filesystem::path dir;
    std::string current;
};

TEST_F(SetActions, OpenAdoptsAVersion2Set)
{
    std::string other = File("other.tdr", "[Options]\r\nVersion=2\r\nName=Other\r\nBy=You\r\nMustScroll=Y\r\n");
    g_fileAnswers.push_back({true, other});
    levels::OpenLevelSet();
    EXPECT_STREQ(Set.path, other.c_str());
    EXPECT_STREQ(Set.name, "Other");
    // The current set says MustScroll=N and this one Y, so the 1 shows that the header of the
    // opened file was read.
    EXPECT_EQ(Set.mustScroll, 1);
    ASSERT_EQ(g_fileRequests.size(), 1u);
    const platform::FileDialogRequest& request = g_fileRequests[0];
    EXPECT_EQ(request.title, "Load a set of Levels:");
    EXPECT_EQ(request.kind, platform::FileDialogKind::Open);
    EXPECT_EQ(request.filter, (std::vector<std::string>{"TDRX Levels (*.tdr)", "*.tdr"}));
    // The dialog starts in the folder of the current set, with the slash at its end.
    EXPECT_EQ(request.initialDirectory, dir.string() + "/");
    EXPECT_EQ(request.defaultExtension, "tdr");
    EXPECT_TRUE(request.fileMustExist && request.pathMustExist && request.hideReadOnly);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(frame::EditorMode, 1);
}

// Version 3 is one above the 2 that is accepted. The refusal is a plain warning, not a question,
// and both the path and the name of the current set must survive it.
TEST_F(SetActions, OpenRefusesATooNewSet)
{
    std::string newer = File("newer.tdr", "[Options]\r\nVersion=3\r\nName=Future\r\n");
    g_fileAnswers.push_back({true, newer});
    levels::OpenLevelSet();
    EXPECT_STREQ(Set.path, current.c_str());
    EXPECT_STREQ(Set.name, "Current");
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].title, "Warning:");
    EXPECT_EQ(g_messages[0].text, "This Set of Levels requires\n a higher version of\nTundrop");
    EXPECT_FALSE(g_messages[0].yesNo);
}

// Runs four conversions in a row on one fixture; the queues are emptied by each step, while
// g_messages and g_fileRequests keep growing. That is why later steps look at back() instead of an
// index.
TEST_F(SetActions, OpenOffersToConvertAVersion1Set)
{
    std::string old = File("old.txt", "...Q\r\n..1.\r\n");
    // No: nothing changes but the header being read again.
    g_fileAnswers.push_back({true, old});
    g_yesNoAnswers.push_back(ui::kNo);
    levels::OpenLevelSet();
    EXPECT_STREQ(Set.path, current.c_str());
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].text, "This is a Version 1 \nSet of Levels.\nDo you want to convert it?");
    EXPECT_TRUE(g_messages[0].yesNo);

    // Yes, then Cancel on the new name: the previous set stays.
    g_fileAnswers.push_back({true, old});
    g_yesNoAnswers.push_back(ui::kYes);
    // The second file answer is for the save dialog that follows the Yes; the first was used by
    // the open dialog.
    g_fileAnswers.push_back({false, ""});
    levels::OpenLevelSet();
    EXPECT_STREQ(Set.path, current.c_str());
    EXPECT_EQ(g_fileRequests.back().title, "Save Converted Set As");
    EXPECT_TRUE(g_fileRequests.back().overwritePrompt);

    // Yes and a name: the converted set becomes current; the old file is untouched.
    std::string converted = (dir / "converted.tdr").string();
    g_fileAnswers.push_back({true, old});
    g_yesNoAnswers.push_back(ui::kYes);
    g_fileAnswers.push_back({true, converted});
    // A level other than the 1 from SetUp, so the check below can tell that converting keeps the
    // player's position instead of going back to the first level.
    Set.currentLevel = 3;
    levels::OpenLevelSet();
    EXPECT_STREQ(Set.path, converted.c_str());
    EXPECT_EQ(Set.currentLevel, 3);
    // The fallback 0 differs from the expected 4, so this passes only if the conversion wrote the
    // key to the new file.
    EXPECT_EQ(platform::GetProfileInt("Level1Round1", "StartNibbetX", 0, converted.c_str()), 4);
    EXPECT_EQ(testing_support::ReadFileText(old), "...Q\r\n..1.\r\n");

    // Choosing the old file itself as the new name is refused.
    levels::SetText(Set.path, levels::kPathLength, current.c_str());
    g_fileAnswers.push_back({true, old});
    g_yesNoAnswers.push_back(ui::kYes);
    // Both dialogs now give the same path. Set.path was put back to the current set first, as the
    // step before had left it at the converted one.
    g_fileAnswers.push_back({true, old});
    levels::OpenLevelSet();
    EXPECT_STREQ(Set.path, current.c_str());
    EXPECT_EQ(testing_support::ReadFileText(old), "...Q\r\n..1.\r\n");
}

// Nothing is queued, so AnswerFile cancels both dialogs. A return of 0 means no set was opened or
// created.
TEST_F(SetActions, CancelledOpenOrCreateSaysSoAndKeepsTheSet)
{
    EXPECT_EQ(levels::OpenLevelSet(), 0);
    EXPECT_EQ(levels::CreateLevelSet(), 0);
    EXPECT_STREQ(Set.path, current.c_str());
    EXPECT_EQ(g_fileRequests.back().title, "Save New Set of Levels as:");
}

// The old file has a foreign section and a stray round key. Profile writes keep lines they do not
// change, so a create that only wrote its keys over the old file would leave these behind;
// comparing the whole text with a set made from nothing catches that.
TEST_F(SetActions, CreateReplacesAnExistingFileWhole)
{
    std::string target =
        File("target.tdr", "[Options]\r\nVersion=2\r\n[Foreign]\r\nx=1\r\n[Level1Round1]\r\nSpinType7=G\r\n");
    g_fileAnswers.push_back({true, target});
    EXPECT_EQ(levels::CreateLevelSet(), 1);
    EXPECT_STREQ(Set.path, target.c_str());
    std::string fresh = (dir / "fresh.tdr").string();
    ASSERT_TRUE(levels::WriteNewSetFileTo(fresh.c_str()));
    EXPECT_EQ(testing_support::ReadFileText(target), testing_support::ReadFileText(fresh));
}

TEST_F(SetActions, SaveAsCopiesTheFileNotTheRoundInMemory)
{
    // Shape 9 goes to disk and 3 stays in memory only, so the value found in the copy tells which
    // of the two was the source.
    Layout.tesselShape = 9;
    levels::SaveRound();
    Layout.tesselShape = 3;  // unsaved
    std::string copy = (dir / "copy.tdr").string();
    g_fileAnswers.push_back({true, copy});
    Set.currentLevel = 1;
    levels::SaveLevelSetAs();
    EXPECT_STREQ(Set.path, copy.c_str());
    EXPECT_EQ(platform::GetProfileInt("Level1Round1", "TesselShape", 0, copy.c_str()), 9);
    // The set began as a header alone, yet this other round has a value in the copy; a missing key
    // would read as the fallback 0.
    EXPECT_EQ(platform::GetProfileInt("Level8Round4", "TesselShape", 0, copy.c_str()), 1);
    // Cancel changes nothing.
    levels::SaveLevelSetAs();
    // The one queued answer is used up, so the second call was cancelled.
    EXPECT_STREQ(Set.path, copy.c_str());
}

TEST_F(SetActions, ConfirmSaveRoundAsksOnlyForUnsavedWork)
{
    Set.roundSaved = 1;
    levels::ConfirmSaveRound();
    EXPECT_TRUE(g_messages.empty());

    Set.roundSaved = 0;
    Layout.background = 5;
    g_yesNoAnswers.push_back(ui::kNo);
    EXPECT_EQ(levels::ConfirmSaveRound(), ui::kNo);
    // The key was never in the file, so the fallback 0 shows that No wrote nothing.
    EXPECT_EQ(platform::GetProfileInt("Level1Round1", "Background", 0, current.c_str()), 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].text, "Current screen is NOT saved!\n Save it?");
    EXPECT_EQ(g_messages[0].title, "Warning:");
    levels::ConfirmSaveRound();  // a No is the answer for these edits: asked once
    EXPECT_EQ(g_messages.size(), 1u);

    // Marks the round as edited again, which brings the question back. Layout still holds
    // background 5, as No does not drop the edit, and that is the value the Yes saves.
    Set.roundSaved = 0;
    g_yesNoAnswers.push_back(ui::kYes);
    levels::ConfirmSaveRound();
    EXPECT_EQ(Set.roundSaved, 1);
    EXPECT_EQ(platform::GetProfileInt("Level1Round1", "Background", 0, current.c_str()), 5);
}

TEST_F(SetActions, FailedSaveIsReportedAndKeepsTheRoundUnsaved)
{
    // A folder where the set file should be: the write cannot replace it.
    std::string blocked = (dir / "blocked.tdr").string();
    std::filesystem::create_directory(blocked);
    levels::SetText(Set.path, levels::kPathLength, blocked.c_str());
    Set.roundSaved = 0;
    Layout.background = 6;

    EXPECT_FALSE(levels::SaveRound());
    g_yesNoAnswers.push_back(ui::kYes);
    // The return value is the player's answer, not the result of the save: it is kYes although the
    // write failed. Only Set.roundSaved tells that the work is still unsaved.
    EXPECT_EQ(levels::ConfirmSaveRound(), ui::kYes);
    EXPECT_EQ(Set.roundSaved, 0);
    // The question and then the warning. The direct SaveRound call above failed without a message;
    // the warning comes from the callers around it.
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[1].title, "Warning:");
    EXPECT_NE(g_messages[1].text.find(blocked), std::string::npos);
    EXPECT_EQ(Layout.background, 6);  // the edit is still in memory, and asked about again
    g_yesNoAnswers.push_back(ui::kYes);
    EXPECT_EQ(levels::ConfirmSaveRound(), ui::kYes);
    // A second question and a second warning: unlike a No, a failed save does not settle the
    // matter.
    EXPECT_EQ(g_messages.size(), 4u);
    EXPECT_EQ(Set.roundSaved, 0);

    // With a writable path again, the same edit can be saved without being made anew.
    levels::SetText(Set.path, levels::kPathLength, current.c_str());
    EXPECT_TRUE(levels::SaveRoundOrWarn());
    EXPECT_EQ(Set.roundSaved, 1);
}

// On a full disk the Construction Set's saves say so, with the reason, and keep the old files whole: the
// round's edits stay in memory unsaved; "Save as ..." leaves the new file as it was and the old set current.
TEST_F(SetActions, SavesOnAFullDiskSaySoAndKeepTheOldFiles)
{
    Layout.tesselShape = 9;
    // A good save first, so that the file has a round in it that a failed write could damage.
    ASSERT_TRUE(levels::SaveRound());
    const std::string before = testing_support::ReadFileText(current);
    std::string existing = File("existing.tdr", "[Options]\r\nVersion=2\r\nName=Existing\r\n");

    Layout.tesselShape = 4;
    Set.roundSaved = 0;
    // The switch is global, so it is on only around the call under test and off again before any
    // check can end the test early.
    platform::SetFullDiskForTest(1);
    EXPECT_FALSE(levels::SaveRoundOrWarn());
    platform::SetFullDiskForTest(0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].title, "Warning:");
    EXPECT_NE(g_messages[0].text.find("the disk is full"), std::string::npos) << g_messages[0].text;
    EXPECT_EQ(testing_support::ReadFileText(current), before);
    EXPECT_EQ(Set.roundSaved, 0);
    EXPECT_EQ(Layout.tesselShape, 4) << "the edit is still in memory";

    // Two cases: a name not yet in use, where no file may appear, and an existing file, which must
    // keep its text.
    for (const std::string& target : {(dir / "new.tdr").string(), existing}) {
        const bool existed = std::filesystem::exists(target);
        const std::string old = existed ? testing_support::ReadFileText(target) : "";
        // Drops the messages of the previous target, so back() below can only be one from this
        // save.
        g_messages.clear();
        g_fileAnswers.push_back({true, target});
        g_yesNoAnswers.push_back(ui::kYes);  // replace an existing file
        platform::SetFullDiskForTest(1);
        levels::SaveLevelSetAs();
        platform::SetFullDiskForTest(0);
        ASSERT_FALSE(g_messages.empty()) << target;
        EXPECT_EQ(g_messages.back().title, "Warning:");
        EXPECT_NE(g_messages.back().text.find("the disk is full"), std::string::npos) << g_messages.back().text;
        EXPECT_STREQ(Set.path, current.c_str()) << "the old set stays current";
        EXPECT_EQ(std::filesystem::exists(target), existed) << target;
        if (existed) {
            EXPECT_EQ(testing_support::ReadFileText(target), old);
        }
        EXPECT_EQ(testing_support::ReadFileText(current), before);
    }
}

TEST_F(SetActions, MissingVersion1FileIsReported)
{
    std::string missing = (dir / "gone.v1").string();
    // Starts at 0 so that the 1 checked below must have been set by ReadVersion1Set, even though
    // it returns 0 for the missing file.
    Set.roundSaved = 0;
    EXPECT_EQ(levels::ReadVersion1Set(missing.c_str()), 0);
    EXPECT_EQ(Set.roundSaved, 1);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].title, "File Not Found");
    EXPECT_EQ(g_messages[0].text, missing);
    EXPECT_STREQ(Set.path, current.c_str());
}

// The game directory is an installed folder to these tests (XDG_DATA_DIRS, test_main.cpp): its default set
// is never written; the first save makes the player's copy, which the game uses from then on.
TEST_F(SetActions, AnInstalledSetIsSavedToThePlayersCopy)
{
    // Both variables must be set, as a std::string cannot be built from a null pointer, and
    // XDG_DATA_DIRS must name a single folder, since it is used here as a path and not split at
    // colons.
    const std::string installed = std::string(std::getenv("XDG_DATA_DIRS")) + "/tundrop/default.tdr";
    const std::string copy = std::string(std::getenv("XDG_DATA_HOME")) + "/tundrop/default.tdr";
    const std::vector<std::uint8_t> before = testing_support::ReadFileBytes(installed);
    ASSERT_FALSE(before.empty());
    // DefaultSetPath prefers the player's copy once there is one, so a leftover would make the
    // next check fail.
    std::filesystem::remove(copy);  // from an earlier test of this process
    ASSERT_EQ(shell::DefaultSetPath(), installed);

    levels::SetText(Set.path, levels::kPathLength, installed.c_str());
    Set.currentLevel = 2;
    Set.currentRound = 3;
    levels::LoadRound();
    // Another round, read before the save, to compare with the same round in the copy later.
    levels::RoundLayout untouched;
    levels::ReadRound(installed.c_str(), 5, 1, &untouched, nullptr);
    // Steps to the next background and wraps to 1 after the last, so the value stays in 1 to
    // kBackgrounds and differs from the old one as long as there are at least two.
    Layout.background = Layout.background % levels::kBackgrounds + 1;
    const int edited = Layout.background;
    Set.roundSaved = 0;
    EXPECT_TRUE(levels::SaveRoundOrWarn());
    EXPECT_TRUE(g_messages.empty());
    // The save itself moves the current set to the copy; no dialog or message is involved.
    EXPECT_STREQ(Set.path, copy.c_str());
    EXPECT_EQ(testing_support::ReadFileBytes(installed), before);
    EXPECT_EQ(shell::DefaultSetPath(), copy);

    // The copy holds the edit and every other round as installed; a second save stays in it.
    levels::RoundLayout read;
    levels::ReadRound(copy.c_str(), 2, 3, &read, nullptr);
    EXPECT_EQ(read.background, edited);
    levels::ReadRound(copy.c_str(), 5, 1, &read, nullptr);
    EXPECT_EQ(std::memcmp(read.lines, untouched.lines, sizeof read.lines), 0);
    EXPECT_EQ(read.background, untouched.background);
    // Marked unsaved again to force another write, now with Set.path already at the copy.
    Set.roundSaved = 0;
    EXPECT_TRUE(levels::SaveRoundOrWarn());
    EXPECT_STREQ(Set.path, copy.c_str());
    EXPECT_EQ(testing_support::ReadFileBytes(installed), before);
}

TEST_F(SetActions, ANewSetNamedInAnInstalledFolderIsMadeInThePlayersFolder)
{
    const std::string folder = std::string(std::getenv("XDG_DATA_DIRS")) + "/tundrop/";
    const std::string home = std::string(std::getenv("XDG_DATA_HOME")) + "/tundrop/";
    const std::vector<std::uint8_t> before = testing_support::ReadFileBytes(folder + "default.tdr");

    // Created anew, and saved under another name, each named in the installed folder.
    g_fileAnswers.push_back({true, folder + "fresh.tdr"});
    EXPECT_EQ(levels::CreateLevelSet(), 1);
    // The file name is kept and only the folder is swapped for the player's.
    EXPECT_STREQ(Set.path, (home + "fresh.tdr").c_str());
    EXPECT_EQ(platform::GetProfileInt("Options", "Version", 0, Set.path), 2);

    g_fileAnswers.push_back({true, folder + "default.tdr"});  // the overwrite prompt was answered yes
    levels::SaveLevelSetAs();
    // The same swap applies when the chosen name is that of the installed default set, so the yes
    // to overwriting touches only the player's folder.
    EXPECT_STREQ(Set.path, (home + "default.tdr").c_str());
    levels::RoundLayout read;
    levels::ReadRound(Set.path, 1, 1, &read, nullptr);
    EXPECT_EQ(read.tesselShape, levels::BlankTesselShape(1, 1));  // the fresh set's rounds were copied

    // Neither step may leave a trace in the installed folder: no new file, and the default set the
    // same byte for byte.
    EXPECT_FALSE(std::filesystem::exists(folder + "fresh.tdr"));
    EXPECT_EQ(testing_support::ReadFileBytes(folder + "default.tdr"), before);
}

}  // namespace
