// Snowflakes and the dissolve tiles of the screen effects.
#include <cmath>

#include "assets/gfx/pictures.h"

namespace gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A six-armed ice crystal of radius r, turned by `angle`, with side twigs when `twigs` is set.
Canvas Crystal(int size, double r, double angle, bool twigs, std::uint8_t arm, std::uint8_t core)
{
    Canvas c = MakeCanvas(size, size);
    const double m = size / 2.0;
    for (int k = 0; k < 6; ++k) {
        const double a = angle + k * kPi / 3;
        const double ex = m + std::cos(a) * r, ey = m + std::sin(a) * r;
        Line(c, m, m, ex, ey, arm, 1.0);
        if (twigs) {
            const double bx = m + std::cos(a) * r * 0.55, by = m + std::sin(a) * r * 0.55;
            for (int side = -1; side <= 1; side += 2) {
                const double b = a + side * kPi / 3;
                Line(c, bx, by, bx + std::cos(b) * r * 0.35, by + std::sin(b) * r * 0.35, arm, 1.0);
            }
        }
    }
    Put(c, static_cast<int>(m), static_cast<int>(m), core);
    return c;
}

// A soft round flake that twinkles: a bright core and a rim that grows and shrinks with the frame.
Canvas Puff(int size, int frame)
{
    Canvas c = MakeCanvas(size, size);
    const double m = size / 2.0;
    static const double kRim[4] = {0.35, 0.45, 0.5, 0.42};
    FillEllipse(c, m, m, size * kRim[frame], size * kRim[frame], Level(kSnow, 3));
    FillEllipse(c, m - 0.3, m - 0.3, size * 0.25, size * 0.25, Level(kSnow, 7));
    if (frame == 2) {
        Put(c, static_cast<int>(m), 0, Level(kSnow, 6));
        Put(c, static_cast<int>(m), size - 1, Level(kSnow, 6));
    }
    return c;
}

}  // namespace

void AddEffectPictures(PictureList& out)
{
    // Six kinds of four frames: SF1x and SF3x crystals turning, SF2x a small star turning, SSF1x-SSF3x
    // smaller twinkling flakes. Flakes are drawn over the background without an outline, in snow colours.
    for (int f = 0; f < 4; ++f) {
        out.push_back({NumberedName("SF1", f + 1), 166 + f,
                       Crystal(11, 4.6, f * kPi / 12, true, Level(kSnow, 5), Level(kSnow, 7))});
    }
    for (int f = 0; f < 4; ++f) {
        out.push_back({NumberedName("SF2", f + 1), 170 + f,
                       Crystal(9, 3.6, f * kPi / 12, false, Level(kSnow, 6), Level(kSnow, 7))});
    }
    for (int f = 0; f < 4; ++f) {
        out.push_back({NumberedName("SF3", f + 1), 174 + f,
                       Crystal(13, 5.6, -f * kPi / 12, true, Level(kSky, 7), Level(kSnow, 7))});
    }
    for (int f = 0; f < 4; ++f) out.push_back({NumberedName("SSF1", f + 1), 178 + f, Puff(6, f)});
    for (int f = 0; f < 4; ++f) out.push_back({NumberedName("SSF2", f + 1), 182 + f, Puff(5, (f + 2) % 4)});
    for (int f = 0; f < 4; ++f) out.push_back({NumberedName("SSF3", f + 1), 186 + f, Puff(7, (f + 1) % 4)});
    // The large flake: a bright crystal with a soft halo, 15 x 15.
    {
        Canvas c = MakeCanvas(15, 15);
        FillEllipse(c, 7.5, 7.5, 3.0, 3.0, Level(kSnow, 2));
        Blit(c, Crystal(15, 6.6, kPi / 6, true, Level(kSnow, 7), Level(kSnow, 7)), 0, 0);
        out.push_back({"LSNOW", 197, c});
    }
    // The dissolve tiles: 9 x 9, tile k covers 9 k of the 81 pixels in a scattered order (the later tiles
    // cover all earlier pixels too) with the darkest opaque colour, so the screen fades to near black in
    // nine steps before it is cleared.
    {
        int order[81];
        for (int i = 0; i < 81; ++i) order[i] = i;
        // A fixed shuffle (a small linear congruential generator) so the tiles look grainy, not striped.
        std::uint32_t state = 12345;
        for (int i = 80; i > 0; --i) {
            state = state * 1103515245u + 12345u;
            const int j = static_cast<int>((state >> 16) % static_cast<std::uint32_t>(i + 1));
            std::swap(order[i], order[j]);
        }
        for (int k = 1; k <= 9; ++k) {
            Canvas c = MakeCanvas(9, 9);
            for (int i = 0; i < 9 * k; ++i) Put(c, order[i] % 9, order[i] / 9, kNearBlack);
            out.push_back({NumberedName("D", k), 319 + k, c});
        }
    }
}

}  // namespace gfx
