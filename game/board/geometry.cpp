#include "game/board/geometry.h"

#include "game/display/picture_numbers.h"

namespace board {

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

// Nibbet's pictures by number: the range starts at 0, so picture 2d - 2 of direction d is written as it is.
static_assert(display::kNibbetPictures.first == 0 && display::kNibbetPictures.Count() == 8);
const int kHopPicture[5][kHopSteps + 1] = {
    {},
    {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 5, 5, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 6},
};

}  // namespace board
