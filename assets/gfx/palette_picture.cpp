// The palette picture "ALL2"; see palette_picture.h.
#include "assets/gfx/palette_picture.h"

namespace gfx {

Canvas PalettePicture()
{
    Canvas c = MakeCanvas(40, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) Put(c, x, y, static_cast<std::uint8_t>((y * 16 / 40) * 16 + x * 16 / 40));
    }
    return c;
}

}  // namespace gfx
