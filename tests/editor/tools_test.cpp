// The Construction Set's rules on the round in memory: placement and deletion by tool, the limits, the
// order kept when entries are removed, the pointer cell, the strip, undo/redo and the rule-break notes.
#include "game/editor/tools.h"

#include <gtest/gtest.h>

#include <string>

#include "game/editor/checks.h"
#include "game/editor/history.h"

namespace {

using editor::ToolOutcome;
using levels::Cell;
using levels::RoundLayout;

// A small round: four start tessels in row 1, a plain tessel that bird 1 lands on, a perch, empty places.
RoundLayout Fixture()
{
    RoundLayout layout;
    // Blank the cells of each line first and end it with a terminator at index kColumns, so that a
    // place not filled below reads as ' ', the code for an empty place.
    for (auto& line : layout.lines) {
        for (int x = 0; x < levels::kColumns; ++x) line[x] = ' ';
        line[levels::kColumns] = '\0';
    }
    // Rows count from 1. Places in odd rows sit on even columns and places in even rows on odd
    // columns, so x + y is odd for the cells used here: (2, 1), (12, 1), (1, 2).
    for (int x : {2, 4, 6, 8, 10}) levels::SetLayoutCell(layout, x, 1, '.');
    levels::SetLayoutCell(layout, 12, 1, 'A');
    layout.startNibbet = {2, 1};
    layout.leftIcyStart = {4, 1};
    layout.rightIcyStart = {6, 1};
    layout.ballStarts = 1;
    layout.ballStart[0] = {8, 1};
    layout.birdCount = 1;
    // Perch, kind, landing. The bird has index 0, though the comments call it bird 1. Its landing
    // (10, 1) is the one '.' tessel that is nobody's start, which lets the deletion test remove
    // it.
    layout.birds[0] = {{1, 2}, 'R', {10, 1}};
    // Has to follow the bird list: it puts '*' into (1, 2), the code that the perch rows of the
    // tables expect. Without it the cell would still read ' '.
    editor::MarkPerches(layout);
    return layout;
}

// One table row: a tool number used on a cell of a fresh fixture, and what must come back. The row
// "Birdy on an empty place" reads: tool 5 on (3, 2) is accepted without a message, tool 7 is taken
// next, effect 0 is returned and the cell then holds '*'.
struct Case {
    const char* what;
    int tool;
    Cell cell;
    bool changed;
    const char* message;  // start of the refusal, or null
    int nextTool;         // 0: the tool stays
    int effect;
    char codeAfter;  // the cell's code afterwards
};

// Compares an outcome and the cell it concerns with the table row. It must return void, because
// ASSERT_NE leaves it by a plain return; the caller's loop then goes on with the next row.
void Check(const Case& c, const ToolOutcome& outcome, const RoundLayout& layout)
{
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcome.changed, c.changed);
    if (c.message) {
        // Fatal, because building a std::string from a null message in the next line is undefined.
        ASSERT_NE(outcome.message, nullptr);
        // rfind from position 0 can match only at the very start, so a result of 0 means that the
        // message begins with the expected text; whatever follows is accepted.
        EXPECT_EQ(std::string(outcome.message).rfind(c.message, 0), 0u) << outcome.message;
    } else {
        EXPECT_EQ(outcome.message, nullptr);
    }
    if (c.nextTool) {
        EXPECT_EQ(outcome.nextTool, c.nextTool);
    }
    EXPECT_EQ(outcome.effect, c.effect);
    EXPECT_EQ(levels::LayoutCell(layout, c.cell.x, c.cell.y), c.codeAfter);
}

TEST(EditorTools, PlacementByTool)
{
    // Tools 2, 3 and 4 write '.', '/' and '+'. Tools 5 and 6 write '*' and hand over to 7 and 8,
    // which choose the landing. A refusal may come without a message, as for tool 2 on a perch.
    // changed means that the placement was accepted: tool 7 on (10, 1) expects true although the
    // fixture's bird lands there already.
    const Case cases[] = {
        {"Nibbet on a tessel", 1, {10, 1}, true, nullptr, 2, 0, '.'},
        {"Nibbet on an empty place", 1, {3, 2}, false, "You can not start Nibbet here.", 0, 0, ' '},
        {"first tessel on an empty place", 2, {3, 2}, true, nullptr, 2, 0, '.'},
        {"second tessel over a tessel", 3, {10, 1}, true, nullptr, 3, 0, '/'},
        {"no tessel on a perch", 2, {1, 2}, false, nullptr, 2, 0, '*'},
        {"no finished tessel on Nibbet's start", 4, {2, 1}, false, nullptr, 4, 0, '.'},
        {"half tessel on Nibbet's start", 3, {2, 1}, true, nullptr, 3, 0, '/'},
        {"finished tessel elsewhere", 4, {4, 1}, true, nullptr, 4, 0, '+'},
        {"Birdy on an empty place", 5, {3, 2}, true, nullptr, 7, 0, '*'},
        {"Birdway on an A cell", 6, {12, 1}, true, nullptr, 8, 0, '*'},
        {"Birdy on a tessel", 5, {10, 1}, false, "You can not place Birdy here.", 5, 0, '.'},
        {"Birdway on a perch", 6, {1, 2}, false, "You can not place Birdway here.", 6, 0, '*'},
        {"landing on a tessel", 7, {10, 1}, true, nullptr, 2, 36, '.'},
        {"landing on an empty place", 8, {3, 2}, false, "You can not land here.", 8, 0, ' '},
        {"snow ball on a tessel", 9, {10, 1}, true, nullptr, 9, 0, '.'},
        {"snow ball on an empty place", 9, {3, 2}, false, "You can not start the Snow Balls here.", 9, 0, ' '},
        {"Left Icy on a tessel", 10, {10, 1}, true, nullptr, 2, 23, '.'},
        {"Right Icy on an empty place", 11, {3, 2}, false, "You can not start Right Icy here.", 0, 0, ' '},
        {"Right Icy on a tessel", 11, {10, 1}, true, nullptr, 2, 22, '.'},
    };
    for (const Case& c : cases) {
        RoundLayout layout = Fixture();
        RoundLayout before = layout;
        ToolOutcome outcome = editor::PlaceWithTool(layout, c.tool, c.cell);
        Check(c, outcome, layout);
        // Check looks at one cell; comparing whole layouts also catches a refused tool that moved
        // a start or added a bird.
        if (!c.changed) {
            EXPECT_TRUE(editor::SameLayout(before, layout)) << c.what;  // a refusal changes nothing
        }
    }
    // Where each placement put its start, its bird or its landing.
    RoundLayout layout = Fixture();
    // From here the calls build on one another. Nibbet moves from x 2 to x 10 first, so the
    // default landing of the new bird shows that the current start is used, not the fixture's.
    editor::PlaceWithTool(layout, 1, {10, 1});
    EXPECT_EQ(layout.startNibbet.x, 10);
    editor::PlaceWithTool(layout, 6, {3, 2});
    ASSERT_EQ(layout.birdCount, 2);
    EXPECT_EQ(layout.birds[1].kind, 'G');
    EXPECT_EQ(layout.birds[1].landing.x, 10);  // lands on Nibbet's start until a landing is chosen
    editor::PlaceWithTool(layout, 8, {4, 1});
    EXPECT_EQ(layout.birds[1].landing.x, 4);
    EXPECT_EQ(layout.birds[0].landing.x, 10);
    editor::PlaceWithTool(layout, 10, {8, 1});
    editor::PlaceWithTool(layout, 11, {6, 1});
    EXPECT_EQ(layout.leftIcyStart.x, 8);
    EXPECT_EQ(layout.rightIcyStart.x, 6);
}

TEST(EditorTools, DeletionByTool)
{
    // Tessel tools refuse a cell that is a start and say which start to move; a mere landing does
    // not protect a tessel. Bird tools clear the '*' along with the bird, while tool 9 drops a
    // list entry and leaves the '.' standing. Tools 5, 6 and 9 return effect 36 whether or not
    // they found something to delete.
    const Case cases[] = {
        {"Nibbet's start tessel",
         2,
         {2, 1},
         false,
         "You can not delete this Ice Tessel.\nMove the place Nibbet Starts.",
         2,
         0,
         '.'},
        {"Left Icy's start tessel",
         3,
         {4, 1},
         false,
         "You can not delete this Ice Tessel.\nMove the place Left Icy Starts.",
         3,
         0,
         '.'},
        {"Right Icy's start tessel",
         4,
         {6, 1},
         false,
         "You can not delete this Ice Tessel.\nMove the place Right Icy Starts.",
         4,
         0,
         '.'},
        {"a snow-ball start tessel",
         2,
         {8, 1},
         false,
         "You can not delete this Ice Tessel.\nMove the place the Snow Balls start.",
         2,
         0,
         '.'},
        {"a tessel that is only a landing", 2, {10, 1}, true, nullptr, 2, 0, ' '},
        {"a perch with a tessel tool", 2, {1, 2}, false, nullptr, 2, 0, '*'},
        {"a perch with a bird tool", 5, {1, 2}, true, nullptr, 5, 36, ' '},
        {"no bird there", 6, {3, 2}, false, nullptr, 6, 36, ' '},
        {"a snow-ball start", 9, {8, 1}, true, nullptr, 9, 36, '.'},
        {"no snow-ball start there", 9, {10, 1}, false, nullptr, 9, 36, '.'},
        {"Nibbet's tool deletes nothing", 1, {10, 1}, false, nullptr, 1, 0, '.'},
        {"a landing tool deletes nothing", 7, {10, 1}, false, nullptr, 7, 0, '.'},
        {"an Icy tool deletes nothing", 10, {4, 1}, false, nullptr, 10, 0, '.'},
    };
    for (const Case& c : cases) {
        RoundLayout layout = Fixture();
        ToolOutcome outcome = editor::DeleteWithTool(layout, c.tool, c.cell);
        Check(c, outcome, layout);
    }
    // Nibbet's start is named first when a tessel is several starts at once.
    RoundLayout layout = Fixture();
    // Makes (2, 1) the start of both. The refusal for Left Icy does not contain the word Nibbet,
    // so the search below tells which message was chosen.
    layout.leftIcyStart = layout.startNibbet;
    ToolOutcome outcome = editor::DeleteWithTool(layout, 2, {2, 1});
    ASSERT_NE(outcome.message, nullptr);
    EXPECT_NE(std::string(outcome.message).find("Nibbet"), std::string::npos);
}

TEST(EditorTools, LimitsOfBirdsAndSnowBalls)
{
    RoundLayout layout = Fixture();
    // Nine more birds on the empty places of row 2 (odd columns), with either tool.
    for (int n = 0; n < 9; ++n) {
        // n from 0 to 8 gives columns 3, 5 and so on up to 19, with tool 5 for even n and tool 6
        // for odd n. Together with the fixture's bird that makes 10, the limit for both kinds
        // together.
        ToolOutcome outcome = editor::PlaceWithTool(layout, n % 2 ? 6 : 5, {3 + 2 * n, 2});
        EXPECT_TRUE(outcome.changed) << n;
    }
    EXPECT_EQ(layout.birdCount, 10);
    ToolOutcome eleventh = editor::PlaceWithTool(layout, 6, {21, 2});
    EXPECT_FALSE(eleventh.changed);
    EXPECT_STREQ(eleventh.message, "The maximum amount of Birds are already.\non the screen.");
    // With room left, this tessel would be refused with "You can not place Birdy here.", so the
    // count is tested before the cell.
    eleventh = editor::PlaceWithTool(layout, 5, {10, 1});  // an occupied cell: still the maximum
    EXPECT_STREQ(eleventh.message, "The maximum amount of Birds are already.\non the screen.");

    // Starts at 1 because the fixture already has one snow-ball start. The eight placements all
    // name (10, 1): repeated starts on one cell are accepted, and each takes up an entry.
    for (int n = 1; n < levels::kMaxBallStarts; ++n) EXPECT_TRUE(editor::PlaceWithTool(layout, 9, {10, 1}).changed);
    EXPECT_EQ(layout.ballStarts, 9);
    ToolOutcome tenth = editor::PlaceWithTool(layout, 9, {2, 1});
    EXPECT_FALSE(tenth.changed);
    EXPECT_NE(tenth.message, nullptr);
    EXPECT_EQ(layout.ballStarts, 9);
}

TEST(EditorTools, RemovalKeepsTheOrderOfTheRest)
{
    RoundLayout layout = Fixture();
    for (int x : {3, 5, 7}) editor::PlaceWithTool(layout, 5, {x, 2});
    for (int x : {2, 4, 6}) editor::PlaceWithTool(layout, 9, {x, 1});
    // The perches are now at columns 1, 3, 5, 7 and the snow-ball starts at 8, 2, 4, 6, in the
    // order placed.
    ASSERT_EQ(layout.birdCount, 4);
    ASSERT_EQ(layout.ballStarts, 4);
    // Tool 6 removes a bird placed with tool 5: the cell decides, not the kind. Entries are taken
    // from the middle because filling the gap with the last one would give 1, 7, 5 and 8, 6, 4
    // instead of 1, 5, 7 and 8, 4, 6.
    editor::DeleteWithTool(layout, 6, {3, 2});  // the second bird
    editor::DeleteWithTool(layout, 9, {2, 1});  // the second snow-ball start
    ASSERT_EQ(layout.birdCount, 3);
    EXPECT_EQ(layout.birds[0].perch.x, 1);
    EXPECT_EQ(layout.birds[1].perch.x, 5);
    EXPECT_EQ(layout.birds[2].perch.x, 7);
    ASSERT_EQ(layout.ballStarts, 3);
    EXPECT_EQ(layout.ballStart[0].x, 8);
    EXPECT_EQ(layout.ballStart[1].x, 4);
    EXPECT_EQ(layout.ballStart[2].x, 6);
    EXPECT_EQ(levels::LayoutCell(layout, 3, 2), ' ');
}

TEST(EditorTools, ClearLeavesOnlyTheLooks)
{
    RoundLayout layout = Fixture();
    // Three different nonzero values, so that a field that is reset or mixed up with another
    // shows.
    layout.tesselShape = 7;
    layout.background = 3;
    layout.backgroundColor = 5;
    editor::ClearLayout(layout);
    for (int row = 1; row <= levels::kRows; ++row)
        for (int x = 0; x < levels::kColumns; ++x) ASSERT_EQ(levels::LayoutCell(layout, x, row), ' ');
    EXPECT_EQ(layout.birdCount, 0);
    EXPECT_EQ(layout.ballStarts, 0);
    // A cleared start is (0, 0), which is no place on the board because rows count from 1.
    EXPECT_EQ(layout.startNibbet.x + layout.startNibbet.y + layout.leftIcyStart.x + layout.rightIcyStart.y, 0);
    EXPECT_EQ(layout.tesselShape, 7);
    EXPECT_EQ(layout.background, 3);
    EXPECT_EQ(layout.backgroundColor, 5);
}

TEST(EditorTools, PointerCell)
{
    // The cell counts only where over is true. A column that does not fit the row moves one to the
    // left: x 600 with view column 20 is column 40, which becomes 39 in row 2 but stays 40 in row
    // 1, beyond the board.
    struct PointerCase {
        int x, y, viewColumn, viewRow;
        bool over;
        Cell cell;
    } cases[] = {
        {31, 60, 0, 1, true, {0, 1}},                                  // leftmost positions: column 0 in odd rows
        {44, 100, 0, 1, true, {1, 2}},                                 // and column 1 in even rows
        {45, 60, 0, 1, true, {2, 1}},    {30, 100, 0, 1, false, {}},   // left of the board area
        {100, 408, 0, 1, true, {3, 10}}, {100, 409, 0, 1, false, {}},  // the tool strip
        {100, 408, 0, 2, false, {}},                                   // row 11 with the view scrolled down
        {100, 60, 0, 2, true, {3, 2}},   {600, 100, 20, 1, true, {39, 2}},
        {600, 60, 20, 1, false, {}},   // column 40: past the last place of an odd row
        {629, 60, 20, 1, false, {}},   // column 41 becomes 40: still off the board
        {629, 100, 20, 1, false, {}},  // column 41 in an even row
    };
    for (const PointerCase& c : cases) {
        // (-1, -1) is no place, so a call that returns true without filling in the cell fails the
        // comparisons below.
        Cell cell{-1, -1};
        bool over = editor::PointerCell(c.x, c.y, c.viewColumn, c.viewRow, &cell);
        EXPECT_EQ(over, c.over) << c.x << "," << c.y << " view " << c.viewColumn << "," << c.viewRow;
        if (over && c.over) {
            EXPECT_EQ(cell.x, c.cell.x) << c.x << "," << c.y;
            EXPECT_EQ(cell.y, c.cell.y) << c.x << "," << c.y;
            EXPECT_TRUE(levels::IsPlace(cell.x, cell.y));
        }
    }
}

TEST(EditorTools, StripItems)
{
    // Tool numbers do not run from left to right: 1, 9, 10, 11, 5, 6, then 2, 3, 4 after the two
    // choosers. Neighbouring x values pin the edges, such as 57 and 58, 244 and 245, or 550 and
    // 551.
    struct StripCase {
        int x;
        editor::StripItem item;
        int tool;
    } cases[] = {
        {57, editor::StripItem::None, 0},         {58, editor::StripItem::ClearRound, 0},
        {93, editor::StripItem::Tool, 1},         {170, editor::StripItem::Tool, 9},
        {209, editor::StripItem::Tool, 10},       {244, editor::StripItem::Tool, 11},
        {245, editor::StripItem::Tool, 5},        {325, editor::StripItem::Tool, 6},
        {326, editor::StripItem::ChooseLevel, 0}, {399, editor::StripItem::ChooseRound, 0},
        {400, editor::StripItem::Tool, 2},        {473, editor::StripItem::Tool, 3},
        {511, editor::StripItem::Tool, 4},        {550, editor::StripItem::DeleteSwitch, 0},
        {551, editor::StripItem::None, 0},
    };
    for (const StripCase& c : cases) {
        // Set anew for each x: items that are not tools expect 0, and the 6 from x 325 would
        // otherwise still be there at x 326.
        int tool = 0;
        EXPECT_EQ(editor::StripItemAt(c.x, &tool), c.item) << c.x;
        EXPECT_EQ(tool, c.tool) << c.x;
    }
}

TEST(EditorHistory, UndoRedoDownToTheLoadedRound)
{
    // The history works on the shared levels::Layout, so the round is set there before
    // ResetHistory makes it the lowest state. This also keeps the test independent of what an
    // earlier one left behind.
    levels::Layout = Fixture();
    editor::ResetHistory();
    RoundLayout loaded = levels::Layout;
    int saved = 1;

    // RecordEdit gets a copy taken before the edit and is called once the tool has changed
    // levels::Layout; the difference between the two decides whether an entry is made.
    RoundLayout before = levels::Layout;
    editor::PlaceWithTool(levels::Layout, 2, {3, 2});
    EXPECT_TRUE(editor::RecordEdit(before));
    before = levels::Layout;
    EXPECT_FALSE(editor::RecordEdit(before));  // no change, no entry
    // Marks the round with the tessel at (3, 2). Undo and Redo then set saved to 1 on reaching
    // this state and to 0 on the loaded round below it or the later edit above it.
    editor::MarkHistorySaved();
    RoundLayout savedState = levels::Layout;
    before = levels::Layout;
    editor::PlaceWithTool(levels::Layout, 1, {10, 1});
    editor::RecordEdit(before);
    RoundLayout last = levels::Layout;

    EXPECT_TRUE(editor::Undo(levels::Layout, &saved));
    EXPECT_TRUE(editor::SameLayout(levels::Layout, savedState));
    EXPECT_EQ(saved, 1);  // back at the state of the file
    EXPECT_TRUE(editor::Undo(levels::Layout, &saved));
    EXPECT_TRUE(editor::SameLayout(levels::Layout, loaded));
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(editor::Undo(levels::Layout, &saved));  // nothing below the loaded round
    EXPECT_TRUE(editor::Redo(levels::Layout, &saved));
    EXPECT_TRUE(editor::Redo(levels::Layout, &saved));
    EXPECT_TRUE(editor::SameLayout(levels::Layout, last));
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(editor::Redo(levels::Layout, &saved));

    // A new edit after undoing past the save drops the redo states and the saved state with them.
    editor::Undo(levels::Layout, &saved);
    editor::Undo(levels::Layout, &saved);
    before = levels::Layout;
    editor::PlaceWithTool(levels::Layout, 4, {4, 1});
    editor::RecordEdit(before);
    EXPECT_FALSE(editor::Redo(levels::Layout, &saved));
    // Returns to the loaded round, which was never marked as saved.
    editor::Undo(levels::Layout, &saved);
    EXPECT_EQ(saved, 0);
}

// NewRuleBreaks compares two states and returns text about what the second one newly breaks;
// RuleBreaks judges one state by itself. Both return an empty string when there is nothing to
// tell.
TEST(EditorChecks, NewRuleBreaksOnly)
{
    RoundLayout before = Fixture();
    before.ballStarts = 1;
    RoundLayout after = before;
    editor::DeleteWithTool(after, 2, {10, 1});  // bird 1's landing tessel: allowed, the bird lands on nothing
    EXPECT_EQ(levels::LayoutCell(after, 10, 1), ' ');
    EXPECT_EQ(editor::NewRuleBreaks(before, after), "");
    EXPECT_EQ(editor::RuleBreaks(after), "");
    std::string told;

    RoundLayout cleared = before;
    editor::ClearLayout(cleared);
    told = editor::NewRuleBreaks(before, cleared);
    // Searches instead of comparing the whole text, so that notes on other rules broken by the
    // empty round may stand beside this one.
    EXPECT_NE(told.find("Nibbet Start Tessel is Undefined!"), std::string::npos) << told;
    EXPECT_NE(editor::RuleBreaks(cleared).find("Nibbet Start Tessel is Undefined!"), std::string::npos);

    // A tessel placed away from the others is a round still being built, not a rule break.
    after = before;
    editor::PlaceWithTool(after, 2, {31, 6});
    EXPECT_EQ(editor::NewRuleBreaks(before, after), "");
    EXPECT_EQ(editor::NewRuleBreaks(after, after), "");
}

}  // namespace
