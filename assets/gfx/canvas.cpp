// The drawing toolkit: see canvas.h.
#include "assets/gfx/canvas.h"

#include <algorithm>
#include <cmath>

namespace gfx {

// Paints shapes, shading and outlines into canvases of palette indices, and turns a finished
// canvas into the bytes of a BMP. The shape painters walk a box around the shape, test each pixel
// at its centre (x + 0.5, y + 0.5) and write through Put, so a shape may hang over the border.
// Shaded shapes first get a brightness, from SphereLight or from a position along a gradient, and
// Dither turns that into a ramp level and so into a palette entry. Outline and RimShade run on a
// painted canvas and read their neighbours from a copy.
Canvas MakeCanvas(int w, int h, std::uint8_t fill)
{
    Canvas c;
    // A zero or negative size becomes 1, so Scale can divide by the size of its result.
    c.w = std::max(w, 1);
    c.h = std::max(h, 1);
    c.px.assign(static_cast<std::size_t>(c.w) * c.h, fill);
    return c;
}

std::uint8_t Get(const Canvas& c, int x, int y)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return kTransparent;
    return c.px[static_cast<std::size_t>(y) * c.w + x];
}

void Put(Canvas& c, int x, int y, std::uint8_t colour)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return;
    c.px[static_cast<std::size_t>(y) * c.w + x] = colour;
}

void FillRect(Canvas& c, int x, int y, int w, int h, std::uint8_t colour)
{
    // Clipping the loop bounds first lets the inner write go without Put: x = -3 with w = 5 paints
    // only columns 0 and 1.
    for (int j = std::max(y, 0); j < std::min(y + h, c.h); ++j) {
        for (int i = std::max(x, 0); i < std::min(x + w, c.w); ++i)
            c.px[static_cast<std::size_t>(j) * c.w + i] = colour;
    }
}

void Blit(Canvas& dst, const Canvas& src, int x, int y)
{
    for (int j = 0; j < src.h; ++j) {
        for (int i = 0; i < src.w; ++i) {
            const std::uint8_t v = src.px[static_cast<std::size_t>(j) * src.w + i];
            if (v != kTransparent) Put(dst, x + i, y + j, v);
        }
    }
}

void BlitSolid(Canvas& dst, const Canvas& src, int x, int y, std::uint8_t colour)
{
    for (int j = 0; j < src.h; ++j) {
        for (int i = 0; i < src.w; ++i) {
            if (src.px[static_cast<std::size_t>(j) * src.w + i] != kTransparent) Put(dst, x + i, y + j, colour);
        }
    }
}

Canvas FlipX(const Canvas& src)
{
    Canvas out = MakeCanvas(src.w, src.h);
    for (int j = 0; j < src.h; ++j) {
        for (int i = 0; i < src.w; ++i) out.px[static_cast<std::size_t>(j) * src.w + i] = Get(src, src.w - 1 - i, j);
    }
    return out;
}

Canvas Scale(const Canvas& src, int w, int h)
{
    Canvas out = MakeCanvas(w, h);
    for (int j = 0; j < out.h; ++j) {
        for (int i = 0; i < out.w; ++i) {
            // The integer division picks the source pixel. Going from 4 columns to 6 reads 0, 0,
            // 1, 2, 2, 3.
            out.px[static_cast<std::size_t>(j) * out.w + i] = Get(src, i * src.w / out.w, j * src.h / out.h);
        }
    }
    return out;
}

void Recolour(Canvas& c, std::uint8_t from, std::uint8_t to) { std::replace(c.px.begin(), c.px.end(), from, to); }

std::uint8_t Dither(Ramp ramp, double t, int x, int y)
{
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const RampInfo& info = GetRamp(ramp);
    // The top level sits at exactly t = 1, where the fraction is 0, so the step up below cannot
    // run past the ramp.
    const double pos = std::clamp(t, 0.0, 1.0) * (info.count - 1);
    int level = static_cast<int>(std::floor(pos));
    const double frac = pos - level;
    // The thresholds run from 1/32 to 31/32. In a ramp of 8 levels, t = 0.5 gives position 3.5,
    // and the 8 cells of the matrix below 8 go up to level 4 while the others stay at 3. Masking
    // with 3 also works for the negative coordinates of shapes that start off the canvas.
    if (frac > (kBayer[y & 3][x & 3] + 0.5) / 16.0) ++level;
    return Level(ramp, level);
}

double SphereLight(double nx, double ny)
{
    const double d2 = nx * nx + ny * ny;
    // The height of a unit sphere above this point. The clamp keeps the root real when the offset
    // lies slightly beyond the rim.
    const double nz = std::sqrt(std::max(0.0, 1.0 - d2));
    // Light direction (normalised): from the upper left, towards the viewer.
    const double lx = -0.52, ly = -0.62, lz = 0.59;
    const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    // This is the z part of 2(N.L)N - L. On the dark side diffuse is 0, so rz is negative and no
    // highlight appears. At the centre diffuse and rz are both 0.59, the highlight is almost
    // nothing and the brightness is about 0.58.
    const double rz = 2 * diffuse * nz - lz;  // reflection towards the viewer
    const double spec = std::pow(std::max(0.0, rz), 18.0);
    return std::clamp(0.12 + 0.78 * diffuse + 0.35 * spec, 0.0, 1.0);
}

void FillEllipse(Canvas& c, double cx, double cy, double rx, double ry, std::uint8_t colour)
{
    // The box is rounded outwards so that no edge pixel is missed; the test on the centre decides
    // what is painted.
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            if (nx * nx + ny * ny <= 1.0) Put(c, x, y, colour);
        }
    }
}

void ShadeEllipse(Canvas& c, double cx, double cy, double rx, double ry, Ramp ramp, double lo, double hi)
{
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            if (nx * nx + ny * ny > 1.0) continue;
            // The light from 0 to 1 is squeezed into lo to hi, so a caller can keep a part dim or
            // pale without changing ramps.
            Put(c, x, y, Dither(ramp, lo + (hi - lo) * SphereLight(nx, ny), x, y));
        }
    }
}

bool InPolygon(const std::vector<Pt>& pts, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        // Counts the edges crossed by a ray going right; an odd count means inside. Comparing with
        // > on both ends counts a shared corner once, and it skips horizontal edges, so the
        // division never has a zero divisor.
        if ((pts[i].y > y) != (pts[j].y > y) &&
            x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

namespace {

// Calls paint for each pixel whose centre lies in the polygon. The cost is the area of the box
// times the number of corners, and fewer than three points paint nothing.
template <typename F>
void ForPolygon(const std::vector<Pt>& pts, F paint)
{
    if (pts.size() < 3) return;
    double minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (const Pt& p : pts) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    for (int y = static_cast<int>(std::floor(miny)); y <= static_cast<int>(std::ceil(maxy)); ++y) {
        for (int x = static_cast<int>(std::floor(minx)); x <= static_cast<int>(std::ceil(maxx)); ++x) {
            if (InPolygon(pts, x + 0.5, y + 0.5)) paint(x, y);
        }
    }
}

}  // namespace

void FillPolygon(Canvas& c, const std::vector<Pt>& pts, std::uint8_t colour)
{
    ForPolygon(pts, [&](int x, int y) { Put(c, x, y, colour); });
}

void GradientPolygon(Canvas& c, const std::vector<Pt>& pts, Ramp ramp, Pt a, double t0, Pt b, double t1)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The floor avoids dividing by zero when a and b coincide; the whole polygon then gets t0.
    const double len2 = std::max(dx * dx + dy * dy, 1e-9);
    ForPolygon(pts, [&](int x, int y) {
        // Projects the pixel centre onto the line from a to b; beyond either end the tone stays
        // constant. With a = (0, 0), b = (10, 0), t0 = 0.9 and t1 = 0.3, column 4 has s = 0.45 and
        // brightness 0.63.
        const double s = std::clamp(((x + 0.5 - a.x) * dx + (y + 0.5 - a.y) * dy) / len2, 0.0, 1.0);
        Put(c, x, y, Dither(ramp, t0 + (t1 - t0) * s, x, y));
    });
}

namespace {

double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1, double* along)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    double s = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0;
    // Limiting s to the segment makes points past an end measure to the end itself, which gives
    // strokes their round caps. A segment of no length acts as a single point.
    s = std::clamp(s, 0.0, 1.0);
    if (along) *along = s;
    const double qx = x0 + s * dx - px, qy = y0 + s * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

}  // namespace

void Line(Canvas& c, double x0, double y0, double x1, double y1, std::uint8_t colour, double width)
{
    const double r = width / 2.0;
    const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int by1 = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            // The reach is at least half a pixel, so a stroke thinner than that leaves no gaps. A
            // width-1 line running exactly between two rows paints both.
            if (SegmentDistance(x + 0.5, y + 0.5, x0, y0, x1, y1, nullptr) <= std::max(r, 0.5)) Put(c, x, y, colour);
        }
    }
}

void Tube(Canvas& c, double x0, double y0, double x1, double y1, double radius, Ramp ramp, double lo, double hi)
{
    const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - radius - 1));
    const int bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + radius + 1));
    const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - radius - 1));
    const int by1 = static_cast<int>(std::ceil(std::max(y0, y1) + radius + 1));
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            double s = 0;
            const double d = SegmentDistance(x + 0.5, y + 0.5, x0, y0, x1, y1, &s);
            if (d > radius) continue;
            const double qx = x0 + s * (x1 - x0), qy = y0 + s * (y1 - y0);
            // The offset from the nearest axis point, in radii, serves as the sphere normal:
            // across the stroke along its length, and in all directions around the caps.
            const double nx = (x + 0.5 - qx) / radius, ny = (y + 0.5 - qy) / radius;
            Put(c, x, y, Dither(ramp, lo + (hi - lo) * SphereLight(nx, ny), x, y));
        }
    }
}

void Outline(Canvas& c, std::uint8_t colour, bool diagonal)
{
    // Testing the copy keeps the new outline from counting as opaque and spreading over the
    // canvas.
    const Canvas src = c;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            if (Get(src, x, y) != kTransparent) continue;
            // Using the entries as truth values relies on the transparent entry being 0.
            bool near = Get(src, x - 1, y) || Get(src, x + 1, y) || Get(src, x, y - 1) || Get(src, x, y + 1);
            if (!near && diagonal) {
                near = Get(src, x - 1, y - 1) || Get(src, x + 1, y - 1) || Get(src, x - 1, y + 1) ||
                       Get(src, x + 1, y + 1);
            }
            if (near) Put(c, x, y, colour);
        }
    }
}

void RimShade(Canvas& c)
{
    // Which ramp and level each palette entry is.
    int rampOf[256], levelOf[256];
    // Entries left at -1 belong to no ramp and are not darkened; levelOf is set, and read, only
    // for the others.
    std::fill(std::begin(rampOf), std::end(rampOf), -1);
    for (int r = 0; r < kRampCount; ++r) {
        const RampInfo& info = GetRamp(static_cast<Ramp>(r));
        for (int i = 0; i < info.count; ++i) rampOf[info.first + i] = r, levelOf[info.first + i] = i;
    }
    const Canvas src = c;
    auto edge = [&](int x, int y) {
        const std::uint8_t v = Get(src, x, y);
        return v == kTransparent || v == kOutline;
    };
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            const std::uint8_t v = Get(src, x, y);
            if (v == kTransparent || rampOf[v] < 0) continue;
            // Only neighbours to the right, below and diagonally between count, which puts the
            // shade opposite the light. The canvas border reads as transparent, so it counts as an
            // edge too.
            if (edge(x + 1, y) || edge(x, y + 1) || edge(x + 1, y + 1)) {
                Put(c, x, y, Level(static_cast<Ramp>(rampOf[v]), levelOf[v] - 1));
            }
        }
    }
}

std::vector<std::uint8_t> EncodeBmp(const Canvas& c)
{
    // BMP rows are padded to a multiple of four bytes: width 5 takes 8, width 8 stays 8.
    const int stride = (c.w + 3) & ~3;
    // File header, info header and colour table, 1078 bytes in all, which is also the offset of
    // the pixels written below. It holds only while Palette() yields 256 entries.
    const std::uint32_t headers = 14 + 40 + 256 * 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * c.h;
    std::vector<std::uint8_t> out;
    out.reserve(headers + imageSize);
    // BMP numbers are little-endian, so the low byte goes first, and u32 sends its low half first.
    auto u16 = [&](std::uint32_t v) { out.push_back(v & 0xFF), out.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    out.push_back('B'), out.push_back('M');
    u32(headers + imageSize), u16(0), u16(0), u32(headers);
    u32(40), u32(static_cast<std::uint32_t>(c.w)), u32(static_cast<std::uint32_t>(c.h));
    u16(1), u16(8), u32(0 /* BI_RGB */), u32(imageSize), u32(2835), u32(2835), u32(256), u32(0);
    for (const Rgb& e : Palette()) out.push_back(e.b), out.push_back(e.g), out.push_back(e.r), out.push_back(0);
    // The positive height in the header declares the rows bottom-up, so the last row is written
    // first.
    for (int y = c.h - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) out.push_back(x < c.w ? c.px[static_cast<std::size_t>(y) * c.w + x] : 0);
    }
    return out;
}

}  // namespace gfx
