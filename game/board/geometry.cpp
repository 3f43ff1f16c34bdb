#include "game/board/geometry.h"

namespace board {

namespace {

// Floor division: cells left of or above the board map to negative numbers, not towards column 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

levels::Cell CellAtTesselPoint(int px, int py)
{
    return {FloorDiv(px - 130 + kColumnWidth / 2, kColumnWidth), FloorDiv(py - 54 + kRowHeight / 2, kRowHeight)};
}

levels::Cell CellAtStandingPoint(int px, int py)
{
    return {FloorDiv(px - 134 + kColumnWidth / 2, kColumnWidth), FloorDiv(py - 18 + kRowHeight / 2, kRowHeight)};
}

// Downward hops rise 18 pixels and come down 56; upward hops rise 58 and drop the last 20 onto the cell.
const int kHopDX[5][kHopSteps + 1] = {
    {},
    {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

const int kHopDY[5][kHopSteps + 1] = {
    {},
    {0, -3, -3, -3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1},
    {0, -3, -3, -3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1},
    {0, -2, -2, -2, -2, -3, -3, -3, -3, -3, -3, -3, 3, 3, 3, 1},
    {0, -2, -2, -2, -2, -3, -3, -3, -3, -3, -3, -3, 3, 3, 3, 1},
};

const int kHopPicture[5][kHopSteps + 1] = {
    {},
    {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 5, 5, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 6},
};

}  // namespace board
