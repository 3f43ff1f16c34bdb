// The .tdr format: new sets, rounds written and read back, the numbered keys, stale keys, the header
// rules, capacities, files with CR LF line ends, and the default set.
#include "game/levels/levelset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/levels/round_io.h"
#include "game/levels/validate.h"
#include "platform/storage/profile.h"
#include "tests/support/test_support.h"

namespace {

using levels::Layout;
using levels::Set;

// Points the shared `Set` at a file. `WriteNewSetFile`, `SaveRound` and `LoadRound` take no path
// and work on `Set.path`, so a test has to call this before them. The text is bounded by
// `kPathLength`.
void UsePath(const std::string& path) { levels::SetText(Set.path, levels::kPathLength, path.c_str()); }

// An empty board row as the file stores it: a blank cell is a space in `Layout.lines` but the
// letter A in a LineNN value.
std::string FortyA() { return std::string(40, 'A'); }

// The lines of a text file without their line ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text that ends in a line end gives no extra empty line, because `start` then equals the size
    // and the loop stops. Empty lines in the middle are kept.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line end still counts and runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Compares the whole file as one string, so key order, CR LF line ends and the absence of extra
// keys are all checked at once.
TEST(LevelSet, NewSetHasTheKnownContentInItsKeyOrder)
{
    auto dir = testing_support::MakeTempDir("levels-new");
    std::string path = (dir / "new.tdr").string();
    UsePath(path);
    ASSERT_TRUE(levels::WriteNewSetFile());
    std::string text = testing_support::ReadFileText(path);

    // The header order of a new set differs from the one `SaveRound` produces in a fresh file
    // (Version, MustScroll, By, Name), so the two expectations can't be shared.
    std::string expected = "[Options]\r\nMustScroll=Y\r\nName=A Set of Levels\r\nBy=Your Name\r\nVersion=2\r\n";
    for (int level = 1; level <= 8; ++level) {
        for (int round = 1; round <= 4; ++round) {
            // The round's ordinal in the set, 0 to 31. Level 3 round 4 gives k = 11, hence shape
            // 11 % 11 + 1 = 1, background 11 % 8 + 1 = 4 and colour 12 % 8 = 4.
            int k = 4 * (level - 1) + (round - 1);
            expected += "[Level" + std::to_string(level) + "Round" + std::to_string(round) + "]\r\n";
            for (int row = 1; row <= 10; ++row)
                expected += "Line" + std::string(row < 10 ? "0" : "") + std::to_string(row) + "=" + FortyA() + "\r\n";
            // Both counts are 0, so no numbered BallStart or Spin keys are expected in a new
            // round.
            for (const char* key : {"StartWWX", "StartWWY", "StartUggX", "StartUggY", "StartNibbetX", "StartNibbetY",
                                    "BallStarts", "Spinners"})
                expected += std::string(key) + "=0\r\n";
            expected += "TesselShape=" + std::to_string(k % 11 + 1) + "\r\n";
            expected += "Background=" + std::to_string(k % 8 + 1) + "\r\n";
            expected += "BackgroundColor=" + std::to_string((k + 1) % 8) + "\r\n";
        }
    }
    EXPECT_EQ(text, expected);
}

TEST(LevelSet, BlankRoundLooksFollowTheOrdinal)
{
    struct Case {
        int level, round, shape, background, colour;
    };
    // Chosen around the wraps: ordinal 0 starts the cycles, 7 has the last background while the
    // colour wraps to 0, 11 brings the shape back to 1, and 31 is the last round.
    for (Case c : {Case{1, 1, 1, 1, 1}, Case{2, 4, 8, 8, 0}, Case{3, 4, 1, 4, 4}, Case{8, 4, 10, 8, 0}}) {
        EXPECT_EQ(levels::BlankTesselShape(c.level, c.round), c.shape);
        EXPECT_EQ(levels::BlankBackground(c.level, c.round), c.background);
        EXPECT_EQ(levels::BlankBackgroundColor(c.level, c.round), c.colour);
    }
}

// A round using every key, ten birds and nine snow-ball starts.
levels::RoundLayout FullRound()
{
    levels::RoundLayout layout;
    for (int y = 1; y <= 10; ++y) {
        // Marks the cells where x + y is odd and leaves the others blank, cycling through three
        // characters. Row 1 begins "+ . / ", since sums 1, 3 and 5 pick indexes 1, 0 and 2.
        // Neighbouring rows differ, so a shifted or swapped row shows up in a comparison.
        for (int x = 0; x < 40; ++x) layout.lines[y - 1][x] = (x + y) % 2 == 1 ? ".+/"[(x + y) % 3] : ' ';
        layout.lines[y - 1][40] = '\0';
    }
    // Shape 11 and background 8 are the highest values the reader accepts; a shape of 12 falls
    // back to 1.
    layout.tesselShape = 11;
    layout.background = 8;
    layout.backgroundColor = 0;  // Orange: a stored 0 is kept, only a missing key reads 1
    layout.startNibbet = {5, 2};
    layout.leftIcyStart = {1, 10};
    layout.rightIcyStart = {39, 10};
    layout.ballStarts = 9;
    // Odd columns 1 to 17 of row 2. The tests search for values derived from this: the ninth start
    // has X = 17 and the fifth X = 9.
    for (int n = 0; n < 9; ++n) layout.ballStart[n] = {2 * n + 1, 2};
    layout.birdCount = 10;
    // Ten birds, the capacity. Kinds alternate from R, so the third is R and the tenth G; the
    // tenth has its perch at (18, 5) and its landing at (19, 6). Changing these formulas means
    // changing the key texts searched for in the tests below.
    for (int n = 0; n < 10; ++n) {
        layout.birds[n].perch = {2 * n, 4 + (n % 2)};
        layout.birds[n].kind = n % 2 ? 'G' : 'R';
        layout.birds[n].landing = {2 * n + 1, 6};
    }
    return layout;
}

// Compares starts and birds up to their counts and ignores what lies beyond. The round's own
// `mustScroll` is not compared here; it has a test of its own.
void ExpectSameRound(const levels::RoundLayout& a, const levels::RoundLayout& b)
{
    for (int y = 0; y < 10; ++y) EXPECT_STREQ(a.lines[y], b.lines[y]) << "row " << y + 1;
    EXPECT_EQ(a.tesselShape, b.tesselShape);
    EXPECT_EQ(a.background, b.background);
    EXPECT_EQ(a.backgroundColor, b.backgroundColor);
    EXPECT_EQ(a.startNibbet.x, b.startNibbet.x);
    EXPECT_EQ(a.startNibbet.y, b.startNibbet.y);
    EXPECT_EQ(a.leftIcyStart.x, b.leftIcyStart.x);
    EXPECT_EQ(a.leftIcyStart.y, b.leftIcyStart.y);
    EXPECT_EQ(a.rightIcyStart.x, b.rightIcyStart.x);
    EXPECT_EQ(a.rightIcyStart.y, b.rightIcyStart.y);
    // The counts must agree before the entries are compared, as the loop bound comes from `a`. A
    // failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(a.ballStarts, b.ballStarts);
    for (int n = 0; n < a.ballStarts; ++n) {
        EXPECT_EQ(a.ballStart[n].x, b.ballStart[n].x);
        EXPECT_EQ(a.ballStart[n].y, b.ballStart[n].y);
    }
    ASSERT_EQ(a.birdCount, b.birdCount);
    for (int n = 0; n < a.birdCount; ++n) {
        EXPECT_EQ(a.birds[n].perch.x, b.birds[n].perch.x);
        EXPECT_EQ(a.birds[n].perch.y, b.birds[n].perch.y);
        EXPECT_EQ(a.birds[n].kind, b.birds[n].kind);
        EXPECT_EQ(a.birds[n].landing.x, b.birds[n].landing.x);
        EXPECT_EQ(a.birds[n].landing.y, b.birds[n].landing.y);
    }
}

// The number in a bird's key is a single character, so bird 10 gets ':', which is '0' + 10 in
// ASCII. Files with ten birds depend on this spelling, so writer and reader must both keep it.
TEST(LevelSet, EveryKeyRoundTripsAndTheTenthBirdEndsInColon)
{
    auto dir = testing_support::MakeTempDir("levels-roundtrip");
    std::string path = (dir / "full.tdr").string();
    UsePath(path);
    Set.currentLevel = 8;
    Set.currentRound = 4;
    Set.mustScroll = 0;
    levels::SetText(Set.name, levels::kTextLength, "Full house");
    levels::SetText(Set.author, levels::kTextLength, "Tester");
    Layout = FullRound();
    // A copy to compare with, because `Layout` is the shared round that `LoadRound` fills again
    // below.
    levels::RoundLayout saved = Layout;
    levels::SaveRound();

    std::string text = testing_support::ReadFileText(path);
    // The line ends on both sides make each search match a complete line, so a longer value that
    // merely starts the same way does not pass.
    for (const char* key :
         {"SpinStartX:=18", "SpinStartY:=5", "SpinType:=G", "SpinStopX:=19", "SpinStopY:=6", "BallStartX9=17"})
        EXPECT_NE(text.find(std::string("\r\n") + key + "\r\n"), std::string::npos) << key;

    // Clears the round and turns the flag to 1, so that the values checked below must come from
    // the file and not from what was left in memory.
    Layout = levels::RoundLayout{};
    Set.mustScroll = 1;
    levels::LoadRound();
    ExpectSameRound(Layout, saved);
    EXPECT_EQ(Set.mustScroll, 0);
    EXPECT_STREQ(Set.name, "Full house");
    EXPECT_STREQ(Set.author, "Tester");
}

// A round's own MustScroll is kept where it was given and answers for its round; a round without one
// gets none written and follows the header.
TEST(LevelSet, ARoundsOwnMustScrollRoundTripsAndOverridesTheHeader)
{
    auto dir = testing_support::MakeTempDir("levels-roundscroll");
    UsePath((dir / "scroll.tdr").string());
    Set.mustScroll = 1;
    // `own` is the round's flag as a character, with 0 for a round that has none; `mustScroll` is
    // the answer expected under a header flag of 1. Round 1 shows the override, round 3 the
    // fallback.
    struct Case {
        int round;
        char own;
        bool mustScroll;
    } cases[] = {{1, 'N', false}, {2, 'Y', true}, {3, 0, true}};
    for (const Case& c : cases) {
        Set.currentLevel = 1;
        Set.currentRound = c.round;
        Layout = FullRound();
        Layout.mustScroll = c.own;
        ASSERT_TRUE(levels::SaveRound());
    }
    // Rounds are saved in the order 1, 2, 3 and round 3's section comes last, so a MustScroll
    // found after its heading would be its own.
    std::string text = testing_support::ReadFileText(Set.path);
    EXPECT_EQ(text.find("MustScroll", text.find("[Level1Round3]")), std::string::npos) << "none of its own";
    for (const Case& c : cases) {
        Set.currentRound = c.round;
        Layout = levels::RoundLayout{};
        levels::LoadRound();
        EXPECT_EQ(Layout.mustScroll, c.own) << c.round;
        // `RoundMustScroll` takes no arguments and answers for the round just loaded, so it has to
        // follow `LoadRound`.
        EXPECT_EQ(levels::RoundMustScroll(), c.mustScroll) << c.round;
        EXPECT_EQ(Set.mustScroll, 1) << "the header's flag stays the header's";
    }
}

TEST(LevelSet, SaveRoundCreatesSectionsInItsOwnKeyOrder)
{
    auto dir = testing_support::MakeTempDir("levels-order");
    std::string path = (dir / "order.tdr").string();
    UsePath(path);
    Set.currentLevel = 2;
    Set.currentRound = 3;
    Layout = levels::RoundLayout{};
    // Fills the 40 cells and leaves the byte after them, the terminator, as it was.
    for (auto& row : Layout.lines) std::memset(row, ' ', 40);
    Layout.ballStarts = 1;
    Layout.ballStart[0] = {3, 2};
    Layout.birdCount = 1;
    Layout.birds[0] = {{4, 3}, 'R', {5, 4}};
    levels::SaveRound();
    std::vector<std::string> keys;
    // Section headings hold no '=', so they drop out and just the key names remain. Values, such
    // as a header flag left by another test, have no influence.
    for (const std::string& line : Lines(testing_support::ReadFileText(path)))
        if (line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
    std::vector<std::string> expected = {"Version", "MustScroll", "By", "Name"};
    for (int row = 1; row <= 10; ++row) expected.push_back(row < 10 ? "Line0" + std::to_string(row) : "Line10");
    // Ball starts come before the figures' starts and the birds after them, while the counts
    // BallStarts and Spinners follow the numbered keys they count. MustScroll is missing here
    // because the round has no flag of its own.
    for (const char* key : {"BallStartX1", "BallStartY1", "StartWWX", "StartWWY", "StartUggX", "StartUggY",
                            "StartNibbetX", "StartNibbetY", "SpinStartX1", "SpinStartY1", "SpinType1", "SpinStopX1",
                            "SpinStopY1", "BallStarts", "Spinners", "TesselShape", "Background", "BackgroundColor"})
        expected.push_back(key);
    EXPECT_EQ(keys, expected);
}

TEST(LevelSet, StaleNumberedKeysAreKeptAndIgnored)
{
    auto dir = testing_support::MakeTempDir("levels-stale");
    std::string path = (dir / "stale.tdr").string();
    UsePath(path);
    Set.currentLevel = 1;
    Set.currentRound = 1;
    Layout = FullRound();
    levels::SaveRound();
    // Remove birds and balls, as the Construction Set's deletions do, and save again.
    Layout.birdCount = 2;
    // Lowering the counts is the whole deletion: saving writes the new counts and leaves the
    // higher numbered keys in the file.
    Layout.ballStarts = 1;
    levels::SaveRound();
    std::string text = testing_support::ReadFileText(path);
    // Bird 3 (index 2, kind R) and ball start 5 (index 4, X = 2 * 4 + 1 = 9) are both past the new
    // counts.
    EXPECT_NE(text.find("SpinType3=R"), std::string::npos);
    EXPECT_NE(text.find("BallStartX5=9"), std::string::npos);
    Layout = levels::RoundLayout{};
    levels::LoadRound();
    EXPECT_EQ(Layout.birdCount, 2);
    EXPECT_EQ(Layout.ballStarts, 1);
    EXPECT_EQ(Layout.birds[2].perch.x, 0);  // entries past the counts are not read
    EXPECT_EQ(Layout.ballStart[4].x, 0);
}

TEST(LevelSet, HeaderRulesAndLimits)
{
    struct Case {
        const char* options;
        int mustScroll;
        const char* name;
        const char* author;
    };
    const std::string longText(50, 'n');
    // Case matters in MustScroll: "Yes" reads as 1, "y" as 0, and a missing key as 1. The last
    // case gives 40 characters for both texts and expects the first 37. A missing By reads
    // differently from the author text written into a new set.
    const Case cases[] = {
        {"MustScroll=Yes\r\n", 1, "A Set of Levels", "QRX/Bellwyn"},
        {"MustScroll=y\r\n", 0, "A Set of Levels", "QRX/Bellwyn"},
        {"MustScroll=no\r\n", 0, "A Set of Levels", "QRX/Bellwyn"},
        {"", 1, "A Set of Levels", "QRX/Bellwyn"},
        {"Name=0123456789012345678901234567890123456789\r\nBy=abcdefghijabcdefghijabcdefghijabcdefghij\r\n", 1,
         "0123456789012345678901234567890123456", "abcdefghijabcdefghijabcdefghijabcdefg"},
    };
    auto dir = testing_support::MakeTempDir("levels-header");
    int index = 0;
    for (const Case& c : cases) {
        // A separate file for each case, so nothing read or kept for one can answer for the next.
        std::string path = (dir / ("h" + std::to_string(index++) + ".tdr")).string();
        testing_support::WriteFileText(path, std::string("[Options]\r\n") + c.options);
        UsePath(path);
        // `LoadRound` reads the header into `Set` as well as the round into `Layout`; the file
        // needs no round section for that.
        levels::LoadRound();
        EXPECT_EQ(Set.mustScroll, c.mustScroll) << c.options;
        EXPECT_STREQ(Set.name, c.name);
        EXPECT_STREQ(Set.author, c.author);
    }
}

TEST(LevelSet, MissingSectionGivesAnEmptyBoardAndSavingCreatesIt)
{
    auto dir = testing_support::MakeTempDir("levels-missing");
    std::string path = (dir / "partial.tdr").string();
    testing_support::WriteFileText(path, "[Options]\r\nVersion=2\r\n");
    UsePath(path);
    Set.currentLevel = 5;
    Set.currentRound = 2;
    // Starts from a full round, so the empty board and the default looks must have been put there
    // by the load.
    Layout = FullRound();
    levels::LoadRound();
    for (int y = 0; y < 10; ++y) EXPECT_STREQ(Layout.lines[y], std::string(40, ' ').c_str());
    EXPECT_EQ(Layout.tesselShape, 1);
    EXPECT_EQ(Layout.background, 1);
    EXPECT_EQ(Layout.backgroundColor, 1);
    EXPECT_EQ(Layout.startNibbet.x + Layout.startNibbet.y + Layout.ballStarts + Layout.birdCount, 0);
    levels::SaveRound();
    std::string text = testing_support::ReadFileText(path);
    // Line01 directly after the heading shows that the section begins with the rows, and that
    // blank cells were written as A.
    EXPECT_NE(text.find("[Level5Round2]\r\nLine01=" + FortyA()), std::string::npos);
}

TEST(LevelSet, CountsBeyondCapacitiesAndCellsOffTheBoardAreLimited)
{
    auto dir = testing_support::MakeTempDir("levels-limits");
    std::string path = (dir / "limits.tdr").string();
    // The string is split after \x01 because a hex escape takes in every hex digit that follows:
    // "\x01A" would be the single character 0x1A. The looks are each one step outside their range:
    // 12 above 11, 0 below 1 and 8 above 7.
    testing_support::WriteFileText(path,
                                   "[Level1Round1]\r\nBallStarts=250\r\nSpinners=99999\r\nStartNibbetX=1000\r\n"
                                   "StartNibbetY=3\r\nStartUggX=-4\r\nStartUggY=2\r\nTesselShape=12\r\n"
                                   "Background=0\r\nBackgroundColor=8\r\nLine01=..\x01"
                                   "A\r\n"
                                   "Line02=" +
                                       std::string(200, '+') + "\r\nSpinStartX9=77\r\nSpinStartY9=1\r\n");
    UsePath(path);
    Set.currentLevel = 1;
    Set.currentRound = 1;
    levels::LoadRound();
    EXPECT_EQ(Layout.ballStarts, 9);
    EXPECT_EQ(Layout.birdCount, 10);
    EXPECT_EQ(Layout.startNibbet.x, 0);
    // The file's Y of 3 is on the board, but the X of 1000 is not, and one bad coordinate clears
    // the pair.
    EXPECT_EQ(Layout.startNibbet.y, 0);
    EXPECT_EQ(Layout.leftIcyStart.x, 0);
    EXPECT_EQ(Layout.birds[8].perch.x, 0);
    EXPECT_EQ(Layout.tesselShape, 1);
    EXPECT_EQ(Layout.background, 1);
    EXPECT_EQ(Layout.backgroundColor, 1);
    EXPECT_EQ(std::string(Layout.lines[0], 4), std::string("..\x01 "));  // short line: empty beyond its end
    EXPECT_EQ(std::string(Layout.lines[1]), std::string(40, '+'));       // only 40 cells of a long line
    levels::SaveRound();
    levels::RoundLayout check;
    levels::RoundReadNotes notes;
    // Reads the saved file into locals. The notes tell what the reader met, such as counts and
    // line lengths, apart from the layout it filled.
    levels::ReadRound(path.c_str(), 1, 1, &check, &notes);
    EXPECT_EQ(notes.ballStarts, 9);  // what is written never exceeds the capacities
    EXPECT_EQ(notes.birdCount, 10);
    EXPECT_EQ(notes.lineLength[1], 40);

    std::vector<levels::SetProblem> problems;
    // Notes made by hand, since the save has already replaced the 250 in the file. `check` holds 9
    // starts, so the reported number can come from nowhere but the notes.
    levels::RoundReadNotes raw;
    raw.ballStarts = 250;
    levels::CheckRound(check, raw, 1, 1, &problems);
    bool reported = false;
    // Looks through the whole list, as other problems may be reported beside this one.
    for (const auto& problem : problems) reported |= problem.text.find("BallStarts is 250") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST(LevelSet, CrLfFileOfTheOriginalSystemKeepsItsLayout)
{
    // A set as another system's editor leaves it: CR LF, sections in its order, a comment and an unknown
    // key added by hand, stale keys, and mixed spacing.
    const std::string original =
        "[Options]\r\nVersion=2\r\nMustScroll=N\r\nBy=Someone\r\nName=Old Set\r\n"
        "; hand-written note\r\n"
        "[Level1Round1]\r\nLine01=AAAA.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
        "Line02=AAA.A.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\nLine03=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
        "Line04=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\nLine05=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
        "Line06=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\nLine07=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
        "Line08=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\nLine09=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
        "Line10=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\nBallStartX1=3\r\nBallStartY1=2\r\n"
        "BallStartX2=5\r\nBallStartY2=2\r\nStartWWX=5\r\nStartWWY=2\r\nStartUggX=3\r\nStartUggY=2\r\n"
        "StartNibbetX=4\r\nStartNibbetY=1\r\nBallStarts=1\r\nSpinners=0\r\nTesselShape=3\r\n"
        "Background=2\r\nBackgroundColor=0\r\nAuthorNote=keep me\r\n";
    auto dir = testing_support::MakeTempDir("levels-crlf");
    std::string path = (dir / "old.tdr").string();
    testing_support::WriteFileText(path, original);
    UsePath(path);
    Set.currentLevel = 1;
    Set.currentRound = 1;
    levels::LoadRound();
    EXPECT_EQ(Layout.lines[0][4], '.');
    EXPECT_EQ(Layout.lines[0][0], ' ');
    EXPECT_EQ(Layout.backgroundColor, 0);
    // The file also has BallStartX2 and BallStartY2; the count of 1 makes them stale.
    EXPECT_EQ(Layout.ballStarts, 1);
    // Saving unchanged values must replace each key where it stands. Rewriting the section in the
    // writer's own order would lose the comment or the unknown AuthorNote key, or move lines.
    levels::SaveRound();
    EXPECT_EQ(testing_support::ReadFileText(path), original);  // nothing changed, byte for byte

    Layout.tesselShape = 4;
    levels::SaveRound();
    std::string changed = original;
    // 13 is the length of "TesselShape=3", so one digit is the whole expected difference.
    changed.replace(changed.find("TesselShape=3"), 13, "TesselShape=4");
    EXPECT_EQ(testing_support::ReadFileText(path), changed);
}

TEST(LevelSet, CopyingASetTakesEveryRoundFromTheOldFile)
{
    auto dir = testing_support::MakeTempDir("levels-copy");
    std::string oldPath = (dir / "old.tdr").string();
    std::string newPath = (dir / "new.tdr").string();
    UsePath(oldPath);
    Set.mustScroll = 0;
    levels::SetText(Set.name, levels::kTextLength, "Copied");
    for (int level = 1; level <= 8; ++level) {
        for (int round = 1; round <= 4; ++round) {
            Set.currentLevel = level;
            Set.currentRound = round;
            Layout = FullRound();
            // Gives neighbouring rounds different shapes, so a round copied to the wrong place is
            // likely to show: level 3 round 2 gets 5 % 11 + 1 = 6, level 8 round 4 gets 12 % 11 +
            // 1 = 2.
            Layout.tesselShape = (level + round) % 11 + 1;
            levels::SaveRound();
        }
    }
    Set.currentLevel = 3;
    Set.currentRound = 2;
    Layout.tesselShape = 7;  // an unsaved edit: not copied
    // `Set.path` must name the new file before the copy, which writes there; the old file is
    // passed as the source.
    UsePath(newPath);
    levels::CopyRoundsFrom(oldPath.c_str());
    // The copy goes through 32 rounds, yet the selected level and round and the path must be the
    // same afterwards.
    EXPECT_EQ(Set.currentLevel, 3);
    EXPECT_EQ(Set.currentRound, 2);
    EXPECT_STREQ(Set.path, newPath.c_str());
    for (int level = 1; level <= 8; ++level) {
        for (int round = 1; round <= 4; ++round) {
            levels::RoundLayout copy;
            // Reads into a local layout and leaves the shared one alone. The notes are optional,
            // hence the null pointer.
            levels::ReadRound(newPath.c_str(), level, round, &copy, nullptr);
            EXPECT_EQ(copy.tesselShape, (level + round) % 11 + 1);
            EXPECT_EQ(copy.birdCount, 10);
        }
    }
    // A separate header, because `Set.name` still holds "Copied" and would prove nothing about the
    // file.
    levels::LevelSet header;
    levels::ReadHeader(newPath.c_str(), &header);
    EXPECT_STREQ(header.name, "Copied");
}

TEST(DefaultSet, HasNoProblemAndUsesEveryLook)
{
    std::string path = (testing_support::GameDir() / "default.tdr").string();
    std::vector<levels::SetProblem> problems = levels::CheckSet(path.c_str());
    // Adds one failure for each problem and goes on, so a single run lists them all.
    for (const auto& problem : problems) ADD_FAILURE() << levels::FormatProblem(problem);
    // Indexed directly by the values read: shapes 1 to 11, backgrounds 1 to 8 and colours 0 to 7.
    // The reader's limits keep the indexes inside; widening a range there means enlarging these
    // arrays.
    bool shapes[12] = {}, backgrounds[9] = {}, colours[8] = {}, birdR = false, birdG = false;
    int ballRounds = 0;
    for (int level = 1; level <= 8; ++level) {
        for (int round = 1; round <= 4; ++round) {
            levels::RoundLayout layout;
            levels::ReadRound(path.c_str(), level, round, &layout, nullptr);
            shapes[layout.tesselShape] = backgrounds[layout.background] = colours[layout.backgroundColor] = true;
            // The conditional picks which flag to set; a kind other than R counts as G.
            for (int n = 0; n < layout.birdCount; ++n) (layout.birds[n].kind == 'R' ? birdR : birdG) = true;
            if (layout.ballStarts > 1) ++ballRounds;
        }
    }
    for (int s = 1; s <= 11; ++s) EXPECT_TRUE(shapes[s]) << "shape " << s;
    for (int b = 1; b <= 8; ++b) EXPECT_TRUE(backgrounds[b]) << "background " << b;
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(colours[c]) << "colour " << c;
    EXPECT_TRUE(birdR && birdG);
    // More than 20 of the 32 rounds must have at least two ball starts.
    EXPECT_GT(ballRounds, 20);
}

}  // namespace
