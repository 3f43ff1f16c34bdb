// Helpers shared by the picture groups; see pictures.h.
#include <algorithm>

#include "assets/gfx/pictures.h"

namespace gfx {

// Crops and finishes painted pictures, and builds panels, speech bubbles and words from the canvas
// and text tools. Trim and Word return a new canvas, while Finish, Panel and Bubble paint into the
// one they are given. Finish and Bubble treat whatever is opaque on that canvas as the shape, so
// they belong after its painting or on an empty canvas; Panel touches only its own rectangle.
Canvas Trim(const Canvas& c, int margin)
{
    // The box starts inside out, so x1 is still -1 if no opaque pixel was found.
    int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            if (Get(c, x, y) != kTransparent)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return MakeCanvas(1, 1);
    // Opaque columns 3 to 7 with a margin of 2 give a width of 9.
    Canvas out = MakeCanvas(x1 - x0 + 1 + 2 * margin, y1 - y0 + 1 + 2 * margin);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) Put(out, x - x0 + margin, y - y0 + margin, Get(c, x, y));
    }
    return out;
}

// The outline needs transparent pixels around the shape, so a shape touching the canvas border
// gets none on that side.
void Finish(Canvas& c)
{
    RimShade(c);
    Outline(c, kOutline, false);
}

}  // namespace gfx

#include <cmath>

#include "assets/gfx/text.h"

namespace gfx {

void Panel(Canvas& c, int x, int y, int w, int h, int radius, Ramp fill, Ramp frame, double fillHi, double fillLo)
{
    auto inside = [&](int px, int py, int inset) {
        const int x0 = x + inset, y0 = y + inset, x1 = x + w - 1 - inset, y1 = y + h - 1 - inset;
        if (px < x0 || px > x1 || py < y0 || py > y1) return false;
        const int r = std::max(0, radius - inset);
        // Clamps the pixel to the centres of the corner circles. Along straight sides one
        // difference is 0 and the test passes; only in the corners does the radius cut. The radius
        // shrinks with the inset, so the rings stay parallel.
        const int cx = px < x0 + r ? x0 + r : px > x1 - r ? x1 - r : px;
        const int cy = py < y0 + r ? y0 + r : py > y1 - r ? y1 - r : py;
        const double dx = px - cx, dy = py - cy;
        return dx * dx + dy * dy <= (r + 0.5) * (r + 0.5);
    };
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            if (!inside(px, py, 0)) continue;
            // From the outside in: one pixel of outline, three of bevelled frame, one dark line at
            // inset 4, then the fill.
            if (!inside(px, py, 1)) {
                Put(c, px, py, kOutline);
            } else if (!inside(px, py, 4)) {
                // The bevel: light on the upper and left edges, shade on the lower and right (by the
                // nearest edge).
                const int top = py - y, left = px - x, bottom = y + h - 1 - py, right = x + w - 1 - px;
                // On a tie the light edges win, so the top right and bottom left corners are
                // bright.
                const int nearest = std::min(std::min(top, left), std::min(bottom, right));
                const double t = (nearest == top || nearest == left) ? (nearest == top ? 0.95 : 0.85)
                                                                     : (nearest == bottom ? 0.3 : 0.42);
                Put(c, px, py, Dither(frame, t, px, py));
            } else if (!inside(px, py, 5)) {
                Put(c, px, py, Level(fill, 0));
            } else {
                // Measured over the full height, so the fill starts a little past fillHi: with h =
                // 41 its first row, 5, has v = 0.125.
                const double v = static_cast<double>(py - y) / std::max(1, h - 1);
                Put(c, px, py, Dither(fill, fillHi + (fillLo - fillHi) * v, px, py));
            }
        }
    }
}

void Bubble(Canvas& c, int tailHeight)
{
    // Leaves a pixel on each side for the outline, and tailHeight rows below for the tail.
    const int bw = c.w - 2, bh = c.h - tailHeight - 2;
    FillEllipse(c, c.w / 2.0, 1 + bh / 2.0, bw / 2.0, bh / 2.0, Level(kSnow, 6));
    FillPolygon(c, {{c.w * 0.22, bh * 0.7}, {c.w * 0.42, bh * 0.85}, {2.0, static_cast<double>(c.h - 2)}},
                Level(kSnow, 6));
    // Light from the top left: the lower right of the bubble in soft shade.
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            if (Get(c, x, y) == kTransparent) continue;
            const double nx = (x - c.w / 2.0) / (bw / 2.0), ny = (y - bh / 2.0) / (bh / 2.0);
            // The bottom of the ellipse scores about 0.8 and is shaded, its right end about 0.6
            // and is not.
            if (nx * 0.6 + ny * 0.8 > 0.75) Put(c, x, y, Level(kSnow, 2));
        }
    }
    Outline(c, kOutline, true);
}

Canvas Word(const std::string& text, int size, Ramp ramp, int outline, int shadow, const char* font)
{
    TextStyle st;
    st.font = font;
    st.size = size;
    st.ramp = ramp;
    st.outline = outline;
    st.shadow = shadow;
    // The size follows the opaque pixels of the rendered text, so it varies with the letters.
    return Trim(RenderText(text, st));
}

}  // namespace gfx
