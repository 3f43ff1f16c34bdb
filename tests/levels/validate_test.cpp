// The checks of tdrtool validate: a sound round has none, and each kind of fault is reported with its
// level and round.
#include "game/levels/validate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "platform/storage/profile.h"
#include "tests/support/test_support.h"

namespace {

// A sound little round: a pyramid of 9 tessels with its apex at (8, 1), every start placed, one bird.
levels::RoundLayout SoundRound()
{
    levels::RoundLayout layout;
    for (auto& row : layout.lines) {
        // A row is 40 cells and a terminating zero, so the fill stops at index 39.
        for (int x = 0; x < 40; ++x) row[x] = ' ';
        row[40] = '\0';
    }
    // Row y gets y tessels two columns apart: x is 8 in row 1, 7 and 9 in row 2, and 6, 8 and 10
    // in row 3. x + y is odd for each of them, which is why the case below that adds a tessel at
    // (9, 3) is off the lattice.
    for (int y = 1; y <= 3; ++y)
        for (int x = 8 - (y - 1); x <= 8 + (y - 1); x += 2) levels::SetLayoutCell(layout, x, y, '.');
    layout.startNibbet = {8, 1};
    layout.leftIcyStart = {6, 3};
    layout.rightIcyStart = {10, 3};
    layout.ballStarts = 1;
    layout.ballStart[0] = {7, 2};
    layout.birdCount = 1;
    // Perch, kind and landing. The perch lies two columns left of the tessel at (7, 2), and the
    // landing is the apex.
    layout.birds[0] = {{5, 2}, 'G', {8, 1}};
    // The mark and the bird's perch must name the same cell. Cases that move the perch therefore
    // clear this mark, or it would count as one that belongs to no bird.
    levels::SetLayoutCell(layout, 5, 2, '*');
    return layout;
}

struct Case {
    const char* expected;  // a part of the one problem expected
    // Makes one change to a fresh sound round, along with whatever keeps that change from causing
    // unrelated problems.
    std::function<void(levels::RoundLayout&)> spoil;
};

// Writes a set in which Level 3 Round 2 alone may be faulty and returns what CheckSet finds. With
// 31 sound rounds around it, a problem reported under another level or round shows up as an error
// of the check. `extraKeys` is raw text for values to be put into the file without going through a
// RoundLayout.
std::vector<levels::SetProblem> CheckOne(const levels::RoundLayout& layout, const char* extraKeys = "")
{
    auto dir = testing_support::MakeTempDir("validate");
    std::string path = (dir / "set.tdr").string();
    levels::LevelSet header;
    // Keeps the header free of problems of its own, so whatever is found belongs to the rounds.
    header.mustScroll = 1;
    levels::SetText(header.name, levels::kTextLength, "Checks");
    levels::SetText(header.author, levels::kTextLength, "Tests");
    for (int level = 1; level <= 8; ++level)
        for (int round = 1; round <= 4; ++round) levels::WriteRound(path.c_str(), header, level, round, SoundRound());
    // Comes after the loop, so it replaces the sound version of this round.
    levels::WriteRound(path.c_str(), header, 3, 2, layout);
    if (*extraKeys) {
        std::string text = testing_support::ReadFileText(path);
        // The section line is 14 characters and its line end 2, so 16 leads to the start of the
        // next line. The extra keys thus stand before the ones WriteRound wrote, and the tests
        // count on the first of two equal keys being the one read.
        text.insert(text.find("[Level3Round2]\r\n") + 16, extraKeys);
        testing_support::WriteFileText(path, text);
    }
    return levels::CheckSet(path.c_str());
}

TEST(Validate, ASoundSetHasNoProblem)
{
    std::vector<levels::SetProblem> problems = CheckOne(SoundRound());
    // Reports each problem by its text, which says more than a failed count would.
    for (const auto& problem : problems) ADD_FAILURE() << levels::FormatProblem(problem);
}

TEST(Validate, EachFaultIsReportedWithItsRound)
{
    // The character codes in the expected texts are ASCII: 'x' is 120 and 'Q' is 81.
    const Case cases[] = {
        {"Nibbet Start Tessel is Undefined!",
         [](levels::RoundLayout& l) {
             l.startNibbet = {0, 0};
         }},
        {"No Snow Ball Starts have been defined!", [](levels::RoundLayout& l) { l.ballStarts = 0; }},
        {"Right Icy's Start Tessel is Undefined!",
         [](levels::RoundLayout& l) {
             l.rightIcyStart = {0, 0};
         }},
        {"Left Icy's Start Tessel is Undefined!",
         [](levels::RoundLayout& l) {
             l.leftIcyStart = {0, 0};
         }},
        {"tessel at (9, 3) is off the lattice", [](levels::RoundLayout& l) { levels::SetLayoutCell(l, 9, 3, '.'); }},
        {"Left Icy's start (7, 3) is not a tessel",
         [](levels::RoundLayout& l) {
             // (7, 3) is the gap between the tessels at 6 and 8 in the bottom row.
             l.leftIcyStart = {7, 3};
         }},
        {"bird 1's perch (7, 2) is not an empty cell",
         [](levels::RoundLayout& l) {
             // The perch moves onto a tessel. The old mark goes, and the snow ball moves to the
             // other tessel of the row so that it does not share the cell with the bird.
             levels::SetLayoutCell(l, 5, 2, ' ');
             l.birds[0].perch = {7, 2};
             l.ballStart[0] = {9, 2};
         }},
        {"bird 1's landing (12, 1) is not a tessel",
         [](levels::RoundLayout& l) {
             // The top row has a tessel at column 8 only, so this cell is empty.
             l.birds[0].landing = {12, 1};
         }},
        {"beside no tessel",
         [](levels::RoundLayout& l) {
             // The mark moves along with the perch, which leaves its distance from the pyramid in
             // rows 1 to 3 as the fault.
             levels::SetLayoutCell(l, 5, 2, ' ');
             levels::SetLayoutCell(l, 1, 6, '*');
             l.birds[0].perch = {1, 6};
         }},
        {"perch mark at (3, 2) belongs to no bird",
         [](levels::RoundLayout& l) { levels::SetLayoutCell(l, 3, 2, '*'); }},
        {"cannot be reached from Nibbet's start", [](levels::RoundLayout& l) { levels::SetLayoutCell(l, 20, 9, '.'); }},
        {"holds character code 120", [](levels::RoundLayout& l) { levels::SetLayoutCell(l, 30, 5, 'x'); }},
        {"no tessel to change",
         [](levels::RoundLayout& l) {
             // '+' still counts as a tessel, so the starts and the landing stay valid. Otherwise
             // the five of them would exceed the two problems allowed below.
             for (auto& row : l.lines)
                 for (int x = 0; x < 40; ++x)
                     if (row[x] == '.') row[x] = '+';
         }},
        {"has type code 81", [](levels::RoundLayout& l) { l.birds[0].kind = 'Q'; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so faults do not add up.
        levels::RoundLayout layout = SoundRound();
        c.spoil(layout);
        std::vector<levels::SetProblem> problems = CheckOne(layout);
        // The fault, and nothing but its consequences, all in the spoilt round (an off-lattice tessel, for
        // one, is also out of every hop's reach).
        ASSERT_FALSE(problems.empty()) << c.expected;
        EXPECT_LE(problems.size(), 2u) << c.expected;
        bool found = false;
        for (const auto& problem : problems) {
            EXPECT_EQ(problem.level, 3);
            EXPECT_EQ(problem.round, 2);
            // The expected text may be in either problem, since a consequence can be listed before
            // its cause.
            found |= problem.text.find(c.expected) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.expected << ": " << levels::FormatProblem(problems[0]);
    }
}

TEST(Validate, ValuesOutsideTheRecordsAreReported)
{
    struct Raw {
        // Whole lines with their \r\n, because CheckOne inserts them directly in front of the
        // section's next key.
        const char* keys;
        const char* expected;
    };
    // Each line overrides one key and the rest stay as written. StartNibbetX=40 is therefore
    // reported as (40, 1), with the row taken from the sound round.
    const Raw cases[] = {
        {"BallStarts=12\r\n", "BallStarts is 12"},
        {"Spinners=-1\r\n", "Spinners is -1"},
        {"TesselShape=0\r\n", "TesselShape is 0"},
        {"Background=9\r\n", "Background is 9"},
        {"BackgroundColor=8\r\n", "BackgroundColor is 8"},
        {"StartNibbetX=40\r\n", "Nibbet's start (40, 1) is off the board"},
        {"Line05=AAAA\r\n", "Line05 has 4 cells, not 40"},
    };
    // Other problems are tolerated here; one must match in level, round and text together.
    for (const Raw& c : cases) {
        std::vector<levels::SetProblem> problems = CheckOne(SoundRound(), c.keys);
        bool found = false;
        for (const auto& problem : problems)
            found |= problem.level == 3 && problem.round == 2 && problem.text.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.expected;
    }
}

TEST(Validate, HeaderProblems)
{
    auto dir = testing_support::MakeTempDir("validate-header");
    std::string path = (dir / "wide.tdr").string();
    levels::LevelSet header;
    // Combined with the wide round below, this is the contradiction to be found; CheckOne sets 1
    // and so never meets it.
    header.mustScroll = 0;
    levels::RoundLayout wide = SoundRound();
    levels::SetLayoutCell(wide, 9, 2, '.');
    // Extends row 2 through 9, 11 and so on to 21, keeping to the lattice so that width is what
    // changes.
    for (int x = 9; x <= 21; x += 2) levels::SetLayoutCell(wide, x, 2, '.');  // to column 21
    // The other 31 rounds are not written, so more problems may follow. The test reads only the
    // first, which means header problems must be listed ahead of those of the rounds.
    levels::WriteRound(path.c_str(), header, 1, 1, wide);
    std::vector<levels::SetProblem> problems = levels::CheckSet(path.c_str());
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(levels::FormatProblem(problems[0]),
              "Options: MustScroll is not Y, but Level 1 Round 1 is wider than the screen");

    std::string old = (dir / "old.tdr").string();
    // The name ends in .tdr like that of a current set, so it has to be the content that gives the
    // old format away.
    testing_support::WriteFileText(old, "...Q\r\n");
    problems = levels::CheckSet(old.c_str());
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].text.find("version-1"), std::string::npos);
    problems = levels::CheckSet((dir / "missing.tdr").string().c_str());
    // Exactly one: an unreadable file must not also bring complaints about each of its rounds.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("cannot read"), std::string::npos);
}

// What lies under the status corners at the start, cell by cell: the corner it lies under, or none. Screen
// positions follow from the board geometry: with scrolling on Nibbet's start (8, 4) is at (316, 180), so
// a tessel (X, Y) is centred at (72 + 30X, 64 + 38Y); with it off at (130 + 30X, 104 + 38Y).
TEST(Validate, StatusCornerClashesCellByCell)
{
    struct Item {
        levels::Cell cell;
        char bird;  // 0: a tessel; 'R' or 'G': a bird perched there
        bool scrolling;
        const char* corner;  // null: clear
    } items[] = {
        {{3, 1}, 0, true, "the TARGET label"},  // its box reaches down to the arrows
        {{5, 2}, 0, true, nullptr},             // right of the label and below it
        {{8, 9}, 0, true, "the score digits"},  // five rows below Nibbet, in the middle
        {{12, 9}, 0, true, nullptr},            // between the digits and the lives
        {{16, 9}, 0, true, "the lives"},
        {{1, 10}, 0, true, "SCORE"},
        {{3, 10}, 'G', true, "SCORE"},  // a perched bird's picture stands above its cell
        {{2, 9}, 'R', true, nullptr},
        {{7, 8}, 0, false, "the score digits"},  // the fixed board: row 8 reaches the digits
        {{7, 7}, 0, false, nullptr},
        {{3, 1}, 0, false, nullptr},  // ... and row 1 stays below the label
    };
    for (const Item& item : items) {
        levels::RoundLayout layout;
        layout.startNibbet = {8, 4};
        if (item.bird) {
            layout.birdCount = 1;
            layout.birds[0] = {item.cell, item.bird, {8, 4}};
        } else {
            levels::SetLayoutCell(layout, item.cell.x, item.cell.y, '.');
        }
        std::vector<levels::CornerClash> clashes = levels::StatusCornerClashes(layout, item.scrolling);
        std::string where = "(" + std::to_string(item.cell.x) + ", " + std::to_string(item.cell.y) + ") " +
                            (item.scrolling ? "scrolling" : "fixed");
        if (item.corner == nullptr) {
            EXPECT_TRUE(clashes.empty()) << where << " lies under " << clashes[0].corner;
            continue;
        }
        ASSERT_EQ(clashes.size(), 1u) << where;
        EXPECT_STREQ(clashes[0].corner, item.corner) << where;
        EXPECT_EQ(clashes[0].perch, item.bird != 0) << where;
    }
}

// In a set, a clash is a warning (it does not break a rule), checked in each view the round may start in:
// scrolling on always, scrolling off only where the round does not force scrolling on.
TEST(Validate, TesselsUnderTheStatusCornersAreWarningsInTheViewsOfTheRound)
{
    // A pyramid of 8 rows from (8, 1): it fits the unscrolled screen, but its bottom row reaches the
    // score digits there; around a start on row 4 it is clear.
    levels::RoundLayout tall = SoundRound();
    for (int y = 1; y <= 8; ++y)
        for (int x = 8 - (y - 1); x <= 8 + (y - 1); x += 2) levels::SetLayoutCell(tall, x, y, '.');
    levels::SetLayoutCell(tall, 5, 2, ' ');
    tall.birdCount = 0;
    tall.startNibbet = {7, 4};
    tall.leftIcyStart = {1, 8};
    tall.rightIcyStart = {15, 8};
    struct Case {
        char mustScroll;
        levels::Cell start;
        const char* expected;  // null: no problem at all
    } cases[] = {
        {'Y', {7, 4}, nullptr},
        {'N',
         {7, 4},
         "Level 3 Round 2: warning: with scrolling off, 6 tessel(s) or perch(es) lie under the status "
         "corners at the start, the first the tessel at (3, 8) under the score digits"},
        {'Y', {8, 1}, "Level 3 Round 2: warning: with scrolling on, "},
    };
    for (const Case& c : cases) {
        levels::RoundLayout layout = tall;
        layout.mustScroll = c.mustScroll;
        layout.startNibbet = c.start;
        std::vector<levels::SetProblem> problems = CheckOne(layout);
        if (c.expected == nullptr) {
            EXPECT_TRUE(problems.empty()) << levels::FormatProblem(problems[0]);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.mustScroll << " " << levels::FormatProblem(problems[0]);
        EXPECT_TRUE(problems[0].warning);
        EXPECT_EQ(levels::FormatProblem(problems[0]).rfind(c.expected, 0), 0u) << levels::FormatProblem(problems[0]);
    }
}

// A round's own MustScroll key answers for it: "N" on a round wider than the screen is a problem even
// when the header says "Y".
TEST(Validate, ARoundsOwnMustScrollMustHoldItsBoard)
{
    levels::RoundLayout wide = SoundRound();
    for (int x = 11; x <= 21; ++x) levels::SetLayoutCell(wide, x, x % 2 ? 2 : 3, '.');  // a zigzag to column 21
    wide.mustScroll = 'N';
    std::vector<levels::SetProblem> problems = CheckOne(wide);
    ASSERT_EQ(problems.size(), 1u) << levels::FormatProblem(problems[0]);
    EXPECT_EQ(levels::FormatProblem(problems[0]),
              "Level 3 Round 2: its MustScroll is N, but it is wider than the screen");
    wide.mustScroll = 'Y';
    EXPECT_TRUE(CheckOne(wide).empty());
}

}  // namespace
