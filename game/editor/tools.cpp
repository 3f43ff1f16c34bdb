/*
 * Edits a round layout in place, one click or delete at a time, and turns pointer positions into
 * strip items and board cells. Placing and deleting both read the cell's character first, then
 * either change the layout or return a refusal that leaves it as it was. Nothing is remembered
 * between calls: the caller carries the tool on through nextTool. A bird takes two clicks, one for
 * its perch and one for its landing, and the second applies to the last bird in the list. Perches
 * are held twice, in the bird list and as '*' in the cells, so edits to birds must keep both in
 * step.
 */
#include "game/editor/tools.h"

#include "game/audio/sounds.h"

namespace editor {

namespace {

using levels::Cell;
using levels::RoundLayout;

struct ToolInfo {
    int pointerMode;
    int highlightX;  // 0: the frame stays where it is
    // Both ends are inclusive.
    int stripLeft;   // PointerX range on the strip; 0, 0 for the landing tools
    int stripRight;
};

// Indexed by tool 1..11.
constexpr ToolInfo kTools[kToolCount + 1] = {
    {0, 0, 0, 0},        {6, 106, 93, 132},   {7, 410, 400, 437},  {16, 448, 438, 473},
    {17, 485, 474, 511}, {8, 258, 245, 286},  {15, 296, 287, 325}, {9, 0, 0, 0},
    {9, 0, 0, 0},        {10, 144, 133, 170}, {11, 182, 171, 209}, {12, 220, 210, 244},
};

// The perch mark '*' is neither a tessel nor empty, so a cell with a bird on it takes no start, no
// landing and no second bird.
bool IsTessel(char code) { return code == '.' || code == '/' || code == '+'; }
bool IsEmpty(char code) { return code == ' ' || code == 'A'; }
bool Same(Cell a, Cell b) { return a.x == b.x && a.y == b.y; }

// Looks only at the entries in use; the cleared ones behind them hold (0, 0) and would match that
// cell.
bool IsBallStart(const RoundLayout& layout, Cell cell)
{
    for (int n = 0; n < layout.ballStarts; ++n)
        if (Same(layout.ballStart[n], cell)) return true;
    return false;
}

// A null message refuses silently. The tool has to be passed on, since the default nextTool of 0
// is no tool.
ToolOutcome Refused(const char* message, int tool)
{
    ToolOutcome outcome;
    outcome.message = message;
    outcome.nextTool = tool;
    return outcome;
}

ToolOutcome Changed(int nextTool, int effect = 0)
{
    ToolOutcome outcome;
    outcome.changed = true;
    outcome.nextTool = nextTool;
    outcome.effect = effect;
    return outcome;
}

// Places a start on a tessel: Nibbet's and the Icys' starts share the rule and its messages' pattern.
ToolOutcome PlaceStart(const RoundLayout& layout, Cell cell, Cell* start, const char* refusal, int effect)
{
    // A refused start gives back tool 0, while the other refusals keep the tool that was used.
    if (!IsTessel(levels::LayoutCell(layout, cell.x, cell.y))) return Refused(refusal, 0);
    *start = cell;
    return Changed(kToolTessel, effect);
}

ToolOutcome PlaceBird(RoundLayout& layout, int tool, Cell cell)
{
    // Tested before the cell, so with a full list this message appears wherever the click lands.
    if (layout.birdCount >= levels::kMaxBirds)
        return Refused("The maximum amount of Birds are already.\non the screen.", tool);
    if (!IsEmpty(levels::LayoutCell(layout, cell.x, cell.y))) {
        return Refused(tool == kToolBirdy
                           ? "You can not place Birdy here.\nChoose an empty place for the Pelican to go."
                           : "You can not place Birdway here.\nChoose an empty place for the Pelican to go.",
                       tool);
    }
    // The old count is the new index: with 2 birds, the third goes to birds[2] and the count
    // becomes 3.
    levels::BirdPlacement& bird = layout.birds[layout.birdCount++];
    bird.perch = cell;
    bird.kind = tool == kToolBirdy ? 'R' : 'G';
    // If Nibbet has no start yet this is (0, 0), which the board screen takes as unset and draws
    // no landing mark for.
    bird.landing = layout.startNibbet;  // until the author chooses a landing tessel
    MarkPerches(layout);
    ToolOutcome outcome = Changed(tool == kToolBirdy ? kToolBirdyLanding : kToolBirdwayLanding);
    outcome.pointerMode = ToolPointerMode(kToolBirdyLanding);
    return outcome;
}

}  // namespace

// The range test matters because tool 0 is a real outcome, after a refused start for example; it
// yields 0, as does any number past the table.
int ToolPointerMode(int tool) { return tool >= 1 && tool <= kToolCount ? kTools[tool].pointerMode : 0; }
int ToolHighlightX(int tool) { return tool >= 1 && tool <= kToolCount ? kTools[tool].highlightX : 0; }

ToolOutcome PlaceWithTool(RoundLayout& layout, int tool, Cell cell)
{
    char k = levels::LayoutCell(layout, cell.x, cell.y);
    switch (tool) {
    case kToolNibbet:
        return PlaceStart(layout, cell, &layout.startNibbet,
                          "You can not start Nibbet here.\nChoose an Ice Tessel to put Nibbet on.", 0);
    case kToolTessel:
    case kToolHalfTessel:
    case kToolDoneTessel:
        // Painting over a perch would wipe its mark while the bird stayed in the list.
        if (k == '*') return Refused(nullptr, tool);
        if (tool == kToolDoneTessel && Same(cell, layout.startNibbet)) return Refused(nullptr, tool);
        levels::SetLayoutCell(layout, cell.x, cell.y, tool == kToolTessel ? '.' : tool == kToolHalfTessel ? '/' : '+');
        // Painting the code a cell already has still reports a change; telling equal layouts apart
        // is left to RecordEdit.
        return Changed(tool);
    case kToolBirdy:
    case kToolBirdway: return PlaceBird(layout, tool, cell);
    case kToolBirdyLanding:
    case kToolBirdwayLanding:
        // Without a bird the index below would be -1.
        if (!IsTessel(k) || layout.birdCount == 0)
            return Refused("You can not land here.\nChoose an Ice Tessel for the Pelican to land.", tool);
        layout.birds[layout.birdCount - 1].landing = cell;
        return Changed(kToolTessel, audio::kSlotButton);
    case kToolBall:
        if (!IsTessel(k) || layout.ballStarts >= levels::kMaxBallStarts) {
            return Refused(
                "You can not start the Snow Balls here.\nChoose an Ice Tessel for the Snow Balls to start on.", tool);
        }
        layout.ballStart[layout.ballStarts++] = cell;
        return Changed(tool);
    case kToolLeftIcy:
        return PlaceStart(layout, cell, &layout.leftIcyStart,
                          "You can not start Left Icy here.\nChoose an Ice Tessel to put Left Icy on.",
                          audio::kSlotUgg);
    case kToolRightIcy:
        return PlaceStart(layout, cell, &layout.rightIcyStart,
                          "You can not start Right Icy here.\nChoose an Ice Tessel to put Right Icy on.",
                          audio::kSlotWw);
    default: return Refused(nullptr, tool);
    }
}

// The tool stays selected whatever the outcome.
ToolOutcome DeleteWithTool(RoundLayout& layout, int tool, Cell cell)
{
    char k = levels::LayoutCell(layout, cell.x, cell.y);
    switch (tool) {
    case kToolTessel:
    case kToolHalfTessel:
    case kToolDoneTessel:
        if (k == '*') return Refused(nullptr, tool);
        // Cells that hold a start are protected, so no start is left without its tessel. When
        // several starts share the cell, the first match picks the message.
        if (Same(cell, layout.startNibbet))
            return Refused("You can not delete this Ice Tessel.\nMove the place Nibbet Starts.", tool);
        if (Same(cell, layout.leftIcyStart))
            return Refused("You can not delete this Ice Tessel.\nMove the place Left Icy Starts.", tool);
        if (Same(cell, layout.rightIcyStart))
            return Refused("You can not delete this Ice Tessel.\nMove the place Right Icy Starts.", tool);
        if (IsBallStart(layout, cell))
            return Refused("You can not delete this Ice Tessel.\nMove the place the Snow Balls start.", tool);
        // A tessel that is only a bird's landing place may go; the bird then lands on an empty cell.
        levels::SetLayoutCell(layout, cell.x, cell.y, ' ');
        return Changed(tool);
    case kToolBirdy:
    case kToolBirdway: {
        // Begins as a silent refusal with the button sound, so a click that finds nothing still
        // sounds; changed is set only once something was removed.
        ToolOutcome outcome = Refused(nullptr, tool);
        outcome.effect = audio::kSlotButton;
        if (k != '*') return outcome;
        int found = -1;
        // There is no early exit: of several birds on one perch the last is taken, and one delete
        // removes one bird.
        for (int n = 0; n < layout.birdCount; ++n)
            if (Same(layout.birds[n].perch, cell)) found = n;
        // A '*' without a listed bird skips this block, and the mark is still wiped below.
        if (found >= 0) {
            // Closes the gap and keeps the order: with 4 birds and found = 1, bird 2 moves to 1
            // and 3 to 2, then slot 3 is reset and the count is 3.
            for (int n = found; n + 1 < layout.birdCount; ++n) layout.birds[n] = layout.birds[n + 1];
            layout.birds[--layout.birdCount] = levels::BirdPlacement{};
        }
        levels::SetLayoutCell(layout, cell.x, cell.y, ' ');
        MarkPerches(layout);  // another bird on the same perch keeps its mark
        outcome.changed = true;
        return outcome;
    }
    case kToolBall: {
        ToolOutcome outcome = Refused(nullptr, tool);
        outcome.effect = audio::kSlotButton;
        int found = -1;
        for (int n = 0; n < layout.ballStarts; ++n)
            if (Same(layout.ballStart[n], cell)) found = n;
        if (found < 0) return outcome;
        // Closes the gap in the same way as for birds, so the starts in use stay contiguous from
        // index 0.
        for (int n = found; n + 1 < layout.ballStarts; ++n) layout.ballStart[n] = layout.ballStart[n + 1];
        layout.ballStart[--layout.ballStarts] = Cell{};
        outcome.changed = true;
        return outcome;
    }
    default: return Refused(nullptr, tool);
    }
}

void ClearLayout(RoundLayout& layout)
{
    // Rows count from 1 and columns from 0.
    for (int row = 1; row <= levels::kRows; ++row)
        for (int x = 0; x < levels::kColumns; ++x) levels::SetLayoutCell(layout, x, row, ' ');
    layout.startNibbet = layout.leftIcyStart = layout.rightIcyStart = Cell{};
    layout.ballStarts = 0;
    for (Cell& start : layout.ballStart) start = Cell{};
    layout.birdCount = 0;
    for (levels::BirdPlacement& bird : layout.birds) bird = levels::BirdPlacement{};
}

// Only adds marks, over whatever the cell held. Whoever removes a bird must blank its cell before
// calling this.
void MarkPerches(RoundLayout& layout)
{
    for (int n = 0; n < layout.birdCount; ++n)
        levels::SetLayoutCell(layout, layout.birds[n].perch.x, layout.birds[n].perch.y, '*');
}

// `tool` may be null and is written only when the result is Tool. PointerY is not looked at, so
// the caller must know the pointer is on the strip.
StripItem StripItemAt(int pointerX, int* tool)
{
    for (int t = 1; t <= kToolCount; ++t) {
        // The test for a right edge above 0 keeps out the landing tools, whose 0, 0 range would
        // otherwise match pointerX 0.
        if (kTools[t].stripRight > 0 && pointerX >= kTools[t].stripLeft && pointerX <= kTools[t].stripRight) {
            if (tool) *tool = t;
            return StripItem::Tool;
        }
    }
    if (pointerX >= 58 && pointerX <= 92) return StripItem::ClearRound;
    if (pointerX >= 326 && pointerX <= 361) return StripItem::ChooseLevel;
    if (pointerX >= 362 && pointerX <= 399) return StripItem::ChooseRound;
    if (pointerX >= 512 && pointerX <= 550) return StripItem::DeleteSwitch;
    return StripItem::None;
}

bool PointerCell(int pointerX, int pointerY, int viewColumn, int viewRow, Cell* cell)
{
    // The limits are exclusive. They also keep both dividends below positive, so the integer
    // divisions round down.
    if (!(pointerX > 30 && pointerX < 630 && pointerY > 58 && pointerY < 409)) return false;
    // With the view at column 0, row 1, pointer (200, 150) gives column 215 / 30 = 7 and row 116 /
    // 38 + 1 = 4; the sum 11 is odd and the cell stands. Pointer (230, 150) gives column 8, the
    // sum 12 is even, and it steps back to the same cell (7, 4).
    int column = (pointerX + 15) / 30 + viewColumn;
    int row = (pointerY - 34) / 38 + viewRow;
    // The lattice decides before the range: a position between places takes the place to its left, and
    // one past the last column stays off the board instead of turning into a cell that is no place.
    if ((column + row) % 2 == 0) --column;
    if (!levels::IsPlace(column, row)) return false;
    if (cell) *cell = Cell{column, row};
    return true;
}

}  // namespace editor
