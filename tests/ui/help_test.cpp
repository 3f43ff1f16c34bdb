// The help: the shipped help file (every topic reachable, every link leading somewhere), the reader of
// the format, the index and the finder, the viewer's pages and links, and the message for a file that is
// missing or damaged.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/frame/run_state.h"
#include "game/ui/help.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/help.h"
#include "platform/dialogs/msgbox.h"
#include "platform/video/keys.h"
#include "tests/support/test_support.h"

namespace {

using platform::HelpFile;

HelpFile Parse(const std::string& text)
{
    HelpFile file;
    std::string error;
    EXPECT_TRUE(platform::ParseHelpText(text, &file, &error)) << error;
    return file;
}

const char* const kSmallFile =
    "TUNDROP HELP 1\n"
    "; a comment\n"
    "= start Welcome\n"
    "% hello\n"
    "Nibbet hops over the ice.\n"
    "@ birds The birds\n"
    "@ nowhere A lost link\n"
    "= birds Carrier Birds\n"
    "% Birdy, pelican, welcome\n"
    "# Kinds\n"
    "- A Birdy flies once and is gone for good after its single flight over the board.\n"
    "@ start\n"
    "= start Repeated identity\n"
    "= icys The Icys\n"
    "Left Icy travels right. Snowfall is not a snow ball.\n";

std::vector<std::string> Texts(const std::vector<platform::HelpLine>& lines)
{
    std::vector<std::string> texts;
    for (const platform::HelpLine& line : lines) texts.push_back(line.text);
    return texts;
}

TEST(HelpFile, TopicsLinesAndLinks)
{
    HelpFile file = Parse(kSmallFile);
    ASSERT_EQ(file.topics.size(), 3u);  // the repeated identity keeps the first topic
    EXPECT_EQ(file.topics[0].title, "Welcome");
    EXPECT_EQ(file.topics[1].keywords, (std::vector<std::string>{"Birdy", "pelican", "welcome"}));

    std::vector<platform::HelpLine> start = platform::LayOutHelpTopic(file, 0, 40);
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0].text, "Nibbet hops over the ice.");
    EXPECT_EQ(start[0].link, -1);
    EXPECT_EQ(start[1].text, "\xE2\x86\x92 The birds");
    EXPECT_EQ(start[1].link, 1);
    EXPECT_EQ(start[2].text, "A lost link");  // an unknown topic: plain text, leads nowhere
    EXPECT_EQ(start[2].link, -1);

    std::vector<platform::HelpLine> birds = platform::LayOutHelpTopic(file, 1, 40);
    EXPECT_EQ(Texts(birds), (std::vector<std::string>{
                                "\xE2\x96\xA0 Kinds", "\xE2\x80\xA2 A Birdy flies once and is gone for",
                                "   good after its single flight over the", "   board.",
                                "\xE2\x86\x92 Welcome",  // a link without text shows the title
                            }));
    EXPECT_EQ(birds.back().link, 0);
}

TEST(HelpFile, WhatIsNoHelpFile)
{
    struct Case {
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"", "does not start"},
        {"TUNDROP HELP 2\n= a A\n", "does not start"},
        {"TUNDROP HELP 1\n; only a comment\n", "no topics"},
        {"TUNDROP HELP 1\n=   \nText without a topic\n", "no topics"},
        {std::string("TUNDROP HELP 1\n= a A\n\0\x01\x02", 22), "not a text"},
    };
    for (const Case& c : cases) {
        HelpFile file;
        std::string error;
        EXPECT_FALSE(platform::ParseHelpText(c.text, &file, &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(HelpFile, IndexAndFinder)
{
    HelpFile file = Parse(kSmallFile);
    std::vector<platform::HelpIndexEntry> index = platform::HelpIndex(file);
    std::vector<std::string> keywords;
    for (const auto& entry : index) keywords.push_back(entry.keyword);
    EXPECT_EQ(keywords,
              (std::vector<std::string>{"Birdy", "Carrier Birds", "hello", "pelican", "The Icys", "Welcome"}));
    EXPECT_EQ(index[0].topics, std::vector<int>{1});

    struct Case {
        const char* words;
        std::vector<int> topics;
    };
    const Case cases[] = {
        {"bird", {1, 0}},                           // the title match first, then the text ("The birds")
        {"BIRDY", {1}},        {"snow ball", {2}},  // every word, each at the start of a word
        {"ball snow", {2}},    {"fall", {}},        // inside "Snowfall": not the start of a word
        {"nibbet ice", {0}},   {"nibbet icys", {}},
        {"travels left", {2}},  // scattered words still count
        {"flies once", {1}},   {"", {}},
        {"  ,. ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::FindHelpWords(file, c.words), c.topics) << c.words;
}

TEST(HelpFile, TheShippedFileIsWholeAndEveryTopicIsReached)
{
    std::string text = testing_support::ReadFileText(testing_support::GameDir() / ui::kHelpFileName);
    HelpFile file = Parse(text);
    // Every subject a player or a level author comes for has its topic.
    for (const char* id : {"contents", "howtoplay", "keys", "mouse", "joystick", "levels", "creatures", "birds",
                           "scoring", "optionwindows", "gameoptions", "graphics", "sound", "window", "cset",
                           "csettools", "csetdialogs", "setfiles", "trouble"}) {
        EXPECT_GE(platform::FindHelpTopic(file, id), 0) << id;
    }
    std::set<int> reached = {0};
    std::vector<int> open = {0};
    while (!open.empty()) {
        int topic = open.back();
        open.pop_back();
        for (const std::string& line : file.topics[static_cast<std::size_t>(topic)].source) {
            if (line.empty() || line[0] != '@') continue;
            std::string id = line.substr(2, line.find(' ', 2) - 2);
            int target = platform::FindHelpTopic(file, id);
            EXPECT_GE(target, 0) << "link to " << id << " in " << file.topics[static_cast<std::size_t>(topic)].id;
            if (target >= 0 && reached.insert(target).second) open.push_back(target);
        }
    }
    EXPECT_EQ(reached.size(), file.topics.size());
    // The finder puts the troubleshooting first for "no sound", though other topics hold both words.
    std::vector<int> found = platform::FindHelpWords(file, "no sound");
    ASSERT_GT(found.size(), 1u);
    EXPECT_EQ(found.front(), platform::FindHelpTopic(file, "trouble"));
}

TEST(HelpFile, WrapsToTheWidthAsTheMeasureCountsIt)
{
    // Wide letters: "m" counts 3, every other character 1. A line never passes the width, and every line
    // but a paragraph's last could not take the next word.
    HelpFile file = Parse("TUNDROP HELP 1\n= t T\nmm a mm a aaaa mmm a a a mmmmmmmmmmmm a\n");
    auto measure = [](const std::string& text, const void*) {
        int width = 0;
        for (char c : text) width += c == 'm' ? 3 : 1;
        return width;
    };
    EXPECT_EQ(Texts(platform::LayOutHelpTopic(file, 0, 12, measure)),
              (std::vector<std::string>{"mm a", "mm a", "aaaa", "mmm a", "a a", "mmmmmmmmmmmm", "a"}));
}

TEST(HelpFile, TheIndexKeepsOneEntryForWordsThatDifferOnlyInCase)
{
    HelpFile file = Parse(
        "TUNDROP HELP 1\n"
        "= a Welcome\n% about, Birdway, F10, snow ball, Snow Ball\n"
        "= b About birds\n% About, birdway, Birdway, f10, snow ball\n"
        "= c Other\n% birdway, welcome\n");
    std::vector<std::string> keywords;
    std::vector<std::vector<int>> topics;
    for (const auto& entry : platform::HelpIndex(file)) {
        keywords.push_back(entry.keyword);
        topics.push_back(entry.topics);
    }
    // Most used spelling first ("snow ball"), then the one with capitals ("About", "Birdway", "F10").
    EXPECT_EQ(keywords,
              (std::vector<std::string>{"About", "About birds", "Birdway", "F10", "Other", "snow ball", "Welcome"}));
    EXPECT_EQ(topics, (std::vector<std::vector<int>>{{0, 1}, {1}, {0, 1, 2}, {0, 1}, {2}, {0, 1}, {0, 2}}));
}

TEST(HelpFile, TheFinderMatchesLettersBeyondAscii)
{
    HelpFile file = Parse(
        "TUNDROP HELP 1\n"
        "= a Caf\xC3\xA9\nZo\xC3\xAB sits \xC3\xBC"
        "ber the ice all \xC3\x89T\xC3\x89.\n"
        "= b Plain\nA bergy bit of ice.\n");
    struct Case {
        const char* words;
        std::vector<int> topics;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", {0}},        // "café"
        {"CAF\xC3\x89", {0}},        // "CAFÉ": the capital matches its small letter
        {"\xC3\xA9t\xC3\xA9", {0}},  // "été" finds "ÉTÉ"
        {"zo\xC3\xAB", {0}},         // "zoë"
        {"\xC3\x9C"
         "ber",
         {0}},                         // "Über"
        {"ber", {1}},                  // not inside "über": only "bergy" starts so
        {"caf", {0}},                  // the start of "café"
        {"\xC3\xAB", {}},              // "ë" starts no word
        {"\xE2\x80\xA2 ice", {0, 1}},  // a bullet is no letter
    };
    for (const Case& c : cases) EXPECT_EQ(platform::FindHelpWords(file, c.words), c.topics) << c.words;
}

class HelpViewer : public testing::Test {
protected:
    void SetUp() override
    {
        file_ = Parse(kSmallFile);
        viewer_.file = &file_;
    }
    platform::Dialog* Open(platform::HelpCommand command)
    {
        viewer_.command = command;
        return platform::CreateDialogForTest(platform::HelpViewerTemplate(), platform::HelpViewerProcedure, &viewer_);
    }
    std::vector<std::string> Items(platform::Dialog* dialog, int id)
    {
        std::vector<std::string> items;
        for (int i = 0; i < platform::GetListItemCount(dialog, id); ++i)
            items.push_back(platform::GetListItemText(dialog, id, i));
        return items;
    }
    void Choose(platform::Dialog* dialog, int list, int item, int notification)
    {
        platform::SelectListItem(dialog, list, item);
        platform::SendDialogMessage(dialog, {platform::DialogMessageKind::Command, list, notification, 0, 0, false});
    }
    HelpFile file_;
    platform::HelpViewer viewer_;
};

TEST_F(HelpViewer, ContentsIndexFinderLinksAndBack)
{
    using namespace platform;
    Dialog* dialog = Open(HelpCommand::Contents);
    EXPECT_EQ(Items(dialog, kHelpList), (std::vector<std::string>{"Welcome", "Carrier Birds", "The Icys"}));
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "Welcome");
    EXPECT_FALSE(IsControlShown(dialog, kHelpWordField));
    EXPECT_FALSE(IsControlEnabled(dialog, kHelpBackButton));

    // A link: Enter (or a double click) on its line.
    Choose(dialog, kHelpTopicText, 1, kNotifyListDoubleClick);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "Carrier Birds");
    EXPECT_EQ(GetListSelection(dialog, kHelpList), 1);  // the contents follow
    // A line that is no link does nothing.
    Choose(dialog, kHelpTopicText, 0, kNotifyListDoubleClick);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "Carrier Birds");
    ClickControlForTest(dialog, kHelpBackButton);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "Welcome");
    // One click on a link follows it, as in a browser; moving onto it with the keys only selects it.
    Choose(dialog, kHelpTopicText, 1, kNotifyListSelectionChange);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "Welcome");
    Choose(dialog, kHelpTopicText, 1, kNotifyListClick);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "Carrier Birds");
    ClickControlForTest(dialog, kHelpBackButton);
    // The contents' list starts under its label; the other pages make room for the field between.
    Rect label = GetControlRect(dialog, kHelpListLabel), list = GetControlRect(dialog, kHelpList);
    EXPECT_LE(list.top - label.bottom, 4);

    // The index: every entry; typing selects the first that starts so, and shows its topic.
    ClickControlForTest(dialog, kHelpIndexButton);
    EXPECT_EQ(Items(dialog, kHelpList).size(), 8u);  // six entries, "Welcome" with its two topics
    EXPECT_GE(GetControlRect(dialog, kHelpList).top, GetControlRect(dialog, kHelpWordField).bottom);
    TypeTextForTest(dialog, kHelpWordField, "pel");
    EXPECT_EQ(GetListItemText(dialog, kHelpList, GetListSelection(dialog, kHelpList)), "pelican");
    Choose(dialog, kHelpList, GetListSelection(dialog, kHelpList), kNotifyListSelectionChange);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "Carrier Birds");

    // The index: an entry of several topics is followed by them, indented; each leads to its topic.
    ClickControlForTest(dialog, kHelpIndexButton);
    TypeTextForTest(dialog, kHelpWordField, "wel");
    int welcome = GetListSelection(dialog, kHelpList);
    EXPECT_EQ(GetListItemText(dialog, kHelpList, welcome), "Welcome");
    EXPECT_EQ(GetListItemText(dialog, kHelpList, welcome + 1), "    Welcome");
    EXPECT_EQ(GetListItemText(dialog, kHelpList, welcome + 2), "    Carrier Birds");
    Choose(dialog, kHelpList, welcome + 2, kNotifyListSelectionChange);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "Carrier Birds");

    // The finder: the topics with every typed word.
    ClickControlForTest(dialog, kHelpFindButton);
    EXPECT_TRUE(IsControlShown(dialog, kHelpWordField));
    EXPECT_EQ(GetControlText(dialog, kHelpWordField), "");
    TypeTextForTest(dialog, kHelpWordField, "left icy");
    EXPECT_EQ(Items(dialog, kHelpList), std::vector<std::string>{"The Icys"});
    Choose(dialog, kHelpList, 0, kNotifyListDoubleClick);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "The Icys");
    EXPECT_EQ(GetFocusControl(dialog), kHelpTopicText);

    PressKeyForTest(dialog, kKeyEscape);
    EXPECT_TRUE(DialogHasEnded(dialog, nullptr));
    DestroyDialogForTest(dialog);

    // The finder command opens on the finder, where the reader left off.
    dialog = Open(HelpCommand::Finder);
    EXPECT_TRUE(IsControlShown(dialog, kHelpWordField));
    EXPECT_EQ(GetFocusControl(dialog), kHelpWordField);
    EXPECT_EQ(GetControlText(dialog, kHelpTopicTitle), "The Icys");
    DestroyDialogForTest(dialog);
}

TEST_F(HelpViewer, TopicsFillTheWidthOfTheirPane)
{
    using namespace platform;
    file_ = Parse(testing_support::ReadFileText(testing_support::GameDir() / ui::kHelpFileName));
    Dialog* dialog = Open(HelpCommand::Contents);
    const int width = ListBoxTextWidth(dialog, kHelpTopicText);
    EXPECT_GT(width, 360);  // the pane is 400 pixels wide
    int wrapped = 0;
    for (int topic = 0; topic < static_cast<int>(file_.topics.size()); ++topic) {
        Choose(dialog, kHelpList, topic, kNotifyListSelectionChange);
        const std::vector<HelpLine>& lines = viewer_.lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(DialogTextWidth(dialog, lines[i].text.c_str()), width) << lines[i].text;
            // A line followed by more of its paragraph could not have taken the next word. Lines after a
            // heading's, bullet's or link's first are indented; a paragraph's are not.
            if (i + 1 == lines.size()) continue;
            const std::string& line = lines[i].text;
            const std::string& next = lines[i + 1].text;
            bool marked = line.rfind("\xE2", 0) == 0 || line.rfind("   ", 0) == 0;
            bool continues =
                !line.empty() && !next.empty() && next.rfind("\xE2", 0) != 0 && (next.rfind("   ", 0) == 0) == marked;
            if (!continues) continue;
            std::size_t start = next.find_first_not_of(' ');
            std::string word = next.substr(start, next.find(' ', start) - start);
            EXPECT_GT(DialogTextWidth(dialog, (line + " " + word).c_str()), width) << line;
            ++wrapped;
        }
    }
    EXPECT_GT(wrapped, 50);
    DestroyDialogForTest(dialog);
}

std::vector<platform::RecordedMessageBox> g_boxes;

TEST(HelpEngine, AMissingOrDamagedFileIsToldAndTheGameGoesOn)
{
    platform::SetMessageBoxHook([](const platform::RecordedMessageBox& box) {
        g_boxes.push_back(box);
        return platform::kMessageBoxOk;
    });
    std::filesystem::path dir = testing_support::MakeTempDir("help");
    testing_support::WriteFileText(dir / "damaged.rez", "<html>not help</html>\n");
    struct Case {
        std::filesystem::path path;
        const char* why;
    };
    const Case cases[] = {
        {dir / "VODEVO95.rez", "missing"}, {dir / "damaged.rez", "damaged"}, {dir, "missing"},  // a folder is no file
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        EXPECT_FALSE(platform::ShowHelp(c.path.c_str(), platform::HelpCommand::Contents));
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].caption, "Help:");
        EXPECT_NE(g_boxes[0].text.find(c.why), std::string::npos) << g_boxes[0].text;
        EXPECT_NE(g_boxes[0].text.find("The game goes on"), std::string::npos);
    }
    platform::SetMessageBoxHook(nullptr);
    platform::CloseHelp();
}

TEST(HelpEngine, TheGameFindsItsHelpFileInTheProgramsFolderFirst)
{
    // The test programs are not in the game directory: the current folder is searched last.
    std::filesystem::path dir = testing_support::MakeTempDir("helpdir");
    testing_support::ScopedCurrentDir inside(dir);
    EXPECT_NE(ui::HelpFilePath(), "./VODEVO95.rez");
    testing_support::WriteFileText(dir / ui::kHelpFileName, "TUNDROP HELP 1\n= a A\n");
    std::string found = ui::HelpFilePath();
    EXPECT_EQ(std::filesystem::path(found).filename(), ui::kHelpFileName);
    EXPECT_TRUE(std::filesystem::exists(found));
}

}  // namespace
