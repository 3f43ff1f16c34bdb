// The contact sheet; see sheet.h.
#include "assets/gfx/sheet.h"

#include <algorithm>

#include "assets/gfx/png.h"
#include "assets/gfx/text.h"

namespace gfx {

// Packs the pictures left to right into rows on a sheet of fixed width, then paints them into an
// RGB buffer and returns what WritePng reports for it. Placement runs first because the sheet's
// height, and so the size of the buffer, is known only once the last row is filled. The second
// pass paints each picture at its stored place and its label directly underneath.
bool WriteContactSheet(const PictureList& pictures, const std::string& path)
{
    const int sheetW = 1680, gap = 10, labelH = 16;
    // Lay the pictures out in rows.
    struct Place {
        const Picture* pic;
        Canvas shown;
        int x, y;
    };
    std::vector<Place> places;
    int x = gap, y = gap, rowH = 0;
    for (const Picture& p : pictures) {
        Canvas shown = p.canvas.w >= 640 ? Scale(p.canvas, p.canvas.w / 2, p.canvas.h / 2) : p.canvas;
        // The painting pass builds this string again, so both must stay alike or the reserved
        // width no longer fits. The width is an estimate of 7 pixels per byte plus 4: "12 SP12"
        // reserves 53, more than its 24-pixel picture.
        const std::string label = (p.slot >= 0 ? std::to_string(p.slot) + " " : std::string()) + p.name;
        const int cellW = std::max(shown.w, static_cast<int>(label.size()) * 7 + 4);
        // The order matters: y needs the finished row's height before rowH is cleared. With a
        // tallest picture of 100, y goes from 10 to 136.
        if (x + cellW > sheetW - gap) x = gap, y += rowH + labelH + gap, rowH = 0;
        places.push_back({&p, std::move(shown), x, y});
        x += cellW + gap;
        // Read back from the list because `shown` has been moved from.
        rowH = std::max(rowH, places.back().shown.h);
    }
    // y moves only on a wrap, so the last row is added here; an empty list still gives a sheet 36
    // high.
    const int sheetH = y + rowH + labelH + gap;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(sheetW) * sheetH * 3, 60);
    auto set = [&](int px, int py, Rgb c) {
        if (px < 0 || py < 0 || px >= sheetW || py >= sheetH) return;
        std::uint8_t* d = &rgb[(static_cast<std::size_t>(py) * sheetW + px) * 3];
        d[0] = c.r, d[1] = c.g, d[2] = c.b;
    };
    const auto& pal = Palette();
    TextStyle labelStyle;
    labelStyle.font = "DejaVuSans.ttf";
    labelStyle.size = 11;
    labelStyle.ramp = kSnow;
    labelStyle.top = labelStyle.bottom = 1.0;
    labelStyle.outline = 0;
    for (const Place& pl : places) {
        for (int j = 0; j < pl.shown.h; ++j) {
            for (int i = 0; i < pl.shown.w; ++i) {
                const std::uint8_t v = Get(pl.shown, i, j);
                // Squares of 8 pixels counted from the picture's own corner. They show only
                // through transparent pixels of pictures with a slot of 0 or more.
                const bool light = ((i / 8) + (j / 8)) % 2 == 0;
                set(pl.x + i, pl.y + j,
                    v == kTransparent && pl.pic->slot >= 0 ? Rgb{light ? std::uint8_t(150) : std::uint8_t(110),
                                                                 light ? std::uint8_t(150) : std::uint8_t(110),
                                                                 light ? std::uint8_t(150) : std::uint8_t(110)}
                                                           : pal[v]);
            }
        }
        const std::string label =
            (pl.pic->slot >= 0 ? std::to_string(pl.pic->slot) + " " : std::string()) + pl.pic->name;
        const Canvas text = RenderText(label, labelStyle);
        for (int j = 0; j < text.h; ++j) {
            for (int i = 0; i < text.w; ++i) {
                if (Get(text, i, j) != kTransparent) set(pl.x + i, pl.y + pl.shown.h + j, Rgb{240, 240, 240});
            }
        }
    }
    return WritePng(path, sheetW, sheetH, rgb);
}

}  // namespace gfx
