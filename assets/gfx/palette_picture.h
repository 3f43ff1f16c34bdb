// The palette picture "ALL2": 40 x 40 pixels showing all 256 entries as a 16 x 16 grid of swatches.
#pragma once

#include "assets/gfx/canvas.h"

namespace gfx {

Canvas PalettePicture();

}  // namespace gfx
