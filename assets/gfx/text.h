// Words in pictures: FreeType renders a DejaVu font; the glyphs are filled with a ramp gradient (light at the
// top), ringed with the outline colour so that they read on any background, and may cast a shadow down and
// to the right.
#pragma once

#include <string>

#include "assets/gfx/canvas.h"

namespace gfx {

struct TextStyle {
    const char* font = "DejaVuSans-Bold.ttf";  // a file of the DejaVu font folder
    int size = 24;                             // pixel height of the em square
    Ramp ramp = kGold;                         // fill colours
    double top = 1.0, bottom = 0.45;           // fill brightness at the top and bottom of the letters
    int outline = 2;                           // outline thickness in pixels (0: none)
    std::uint8_t outlineColour = kOutline;
    int shadow = 0;  // shadow offset in pixels (0: none)
    std::uint8_t shadowColour = kOutline;
    int spacing = 0;  // extra pixels between letters
};

// The text as a picture just large enough for it (with outline and shadow), transparent around it.
Canvas RenderText(const std::string& utf8, const TextStyle& style);
// Draws the text centred on (cx, cy) of the canvas.
void DrawTextCentred(Canvas& c, const std::string& utf8, const TextStyle& style, int cx, int cy);
// True once any text could not be drawn because its font file could not be opened (the generators then fail
// rather than write pictures with their words missing).
bool TextFailed();
// The largest size, at most `size`, at which the text fits `maxWidth` pixels.
int FitTextSize(const std::string& utf8, TextStyle style, int maxWidth);

}  // namespace gfx
