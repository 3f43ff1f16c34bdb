// The drawing toolkit of the picture generators: an 8-bit canvas in the game palette, shapes, shading lit
// from the top left, outlines, and pictures written as BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/gfx/palette.h"

namespace gfx {

struct Canvas {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> px;  // row-major, top row first; 0 = transparent
};

struct Pt {
    double x, y;
};

Canvas MakeCanvas(int w, int h, std::uint8_t fill = kTransparent);
std::uint8_t Get(const Canvas& c, int x, int y);         // 0 outside the canvas
void Put(Canvas& c, int x, int y, std::uint8_t colour);  // clipped
void FillRect(Canvas& c, int x, int y, int w, int h, std::uint8_t colour);
// Copies src onto dst at (x, y), leaving out src's transparent pixels.
void Blit(Canvas& dst, const Canvas& src, int x, int y);
// Copies with every opaque pixel replaced by `colour` (silhouettes, shadows).
void BlitSolid(Canvas& dst, const Canvas& src, int x, int y, std::uint8_t colour);
Canvas FlipX(const Canvas& src);
// Nearest-neighbour scaling to a new size.
Canvas Scale(const Canvas& src, int w, int h);
// Replaces every pixel of one colour.
void Recolour(Canvas& c, std::uint8_t from, std::uint8_t to);

// A ramp tone at brightness t with 4 x 4 ordered dithering between neighbouring levels, so that smooth
// shading keeps the crisp look of hand-placed pixels.
std::uint8_t Dither(Ramp ramp, double t, int x, int y);

// Brightness 0..1 of a point on a sphere-like bulge: (nx, ny) the offset from the centre in radii
// (|n| <= 1). Light from the top left and a little in front; a soft highlight near the upper left.
double SphereLight(double nx, double ny);

// Shapes. Colour versions paint one entry; ramp versions shade by SphereLight and dither.
void FillEllipse(Canvas& c, double cx, double cy, double rx, double ry, std::uint8_t colour);
void ShadeEllipse(Canvas& c, double cx, double cy, double rx, double ry, Ramp ramp, double lo = 0.0, double hi = 1.0);
bool InPolygon(const std::vector<Pt>& pts, double x, double y);
void FillPolygon(Canvas& c, const std::vector<Pt>& pts, std::uint8_t colour);
// A polygon shaded by a linear gradient from t0 at point a to t1 at point b.
void GradientPolygon(Canvas& c, const std::vector<Pt>& pts, Ramp ramp, Pt a, double t0, Pt b, double t1);
void Line(Canvas& c, double x0, double y0, double x1, double y1, std::uint8_t colour, double width = 1.0);
// A round-ended thick stroke shaded as a tube lit from the top left.
void Tube(Canvas& c, double x0, double y0, double x1, double y1, double radius, Ramp ramp, double lo = 0.1,
          double hi = 0.9);

// Paints `colour` into every transparent pixel next to an opaque one (4 neighbours, or 8 with diagonal).
void Outline(Canvas& c, std::uint8_t colour = kOutline, bool diagonal = false);
// Darkens the opaque pixels of the lower-right rim of a shape by one level of their ramp: a cheap
// self-shadow that gives every sprite the same light direction.
void RimShade(Canvas& c);

// The picture as a Windows BMP file: 8 bits per pixel, BI_RGB, the 256 palette entries as its colour
// table, rows bottom-up.
std::vector<std::uint8_t> EncodeBmp(const Canvas& c);

}  // namespace gfx
