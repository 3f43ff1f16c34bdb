// The Construction Set's tools and what each does to the round in memory: placement and deletion rules,
// clearing a round, and the pointer cell under a screen position. Plain functions over a layout, so the
// editor's loop applies their outcome (message, sound, next tool) and the tests check the rules alone.
#pragma once

#include "game/levels/levelset.h"

namespace editor {

enum Tool : int {
    kToolNibbet = 1,          // Nibbet's start
    kToolTessel = 2,          // tessel "."
    kToolHalfTessel = 3,      // tessel "/"
    kToolDoneTessel = 4,      // tessel "+"
    kToolBirdy = 5,           // bird of type 'R'
    kToolBirdway = 6,         // bird of type 'G'
    kToolBirdyLanding = 7,    // landing place of the Birdy just placed
    kToolBirdwayLanding = 8,  // landing place of the Birdway just placed
    kToolBall = 9,            // snow-ball start
    kToolLeftIcy = 10,
    kToolRightIcy = 11,
};
constexpr int kToolCount = 11;

// What a click with a tool did. `changed`: the layout changed (the round is then unsaved and the board
// rebuilt); `message`: a refusal to show (title "Warning:"), or null; `effect`: a sound slot, or 0;
// `nextTool`: the tool afterwards; `pointerMode`: a pointer mode the tool sets at once, or 0.
struct ToolOutcome {
    bool changed = false;
    const char* message = nullptr;
    int effect = 0;
    int nextTool = 0;
    int pointerMode = 0;
};

// The pointer mode each tool shows (tools 7 and 8 share the landing pointer).
int ToolPointerMode(int tool);
// The x of the frame around a selected tool on the strip; 0 for tools 7 and 8, which move no frame.
int ToolHighlightX(int tool);

// A click with `tool` on cell `cell` of `layout` (placement).
ToolOutcome PlaceWithTool(levels::RoundLayout& layout, int tool, levels::Cell cell);
// A delete with `tool` on `cell` (the Delete key, or a click in delete mode).
ToolOutcome DeleteWithTool(levels::RoundLayout& layout, int tool, levels::Cell cell);
// Empties the board: no tessels, starts at (0, 0), no snow-ball starts, no birds. The looks stay.
void ClearLayout(levels::RoundLayout& layout);
// Writes "*" at every bird's perch (the mark a saved round carries; the board set-up writes it too).
void MarkPerches(levels::RoundLayout& layout);

// What a click on the tool strip (PointerY 411..455) means, by PointerX.
enum class StripItem { None, Tool, ClearRound, ChooseLevel, ChooseRound, DeleteSwitch };
StripItem StripItemAt(int pointerX, int* tool);

// The board cell under the pointer with the view scrolled by (viewColumn, viewRow): true and the cell
// when the pointer is over a place of the board. A position that is not over a place selects the place
// to its left; a position past either end of the board selects nothing.
bool PointerCell(int pointerX, int pointerY, int viewColumn, int viewRow, levels::Cell* cell);

}  // namespace editor
