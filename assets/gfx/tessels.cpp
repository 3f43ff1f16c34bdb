// The eleven tessel shapes in their three states, their target pictures, and the Construction Set's place
// marker and cell highlight. A tessel fills one board lattice cell: its top face is a 58 x 29 diamond (two
// columns of 30 pixels wide, half a row pair high) and its sides drop 22 pixels, so that diagonal neighbours,
// 30 pixels across and 38 down, meet edge to edge. States differ in the colour of the top: the material's own
// colour (0), a warm half-way colour (1), and the finished colour (2), which the target picture repeats.
#include <cmath>
#include <functional>

#include "assets/gfx/pictures.h"

namespace gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

enum Pattern { kPlain, kStripes, kVeins, kCracks, kBroken, kBands };

struct ShapeStyle {
    enum Kind { kCube, kPyramid, kCylinder, kHex, kHexToCylinder } kind;
    Ramp side;
    Ramp top[3];
    Pattern sidePattern;
    Pattern topPattern[3];
    // How much darker (or, negative, lighter) each state's top is drawn on its ramp. The unchanged top is
    // light and the changed ones deep, so that a changed tessel reads at once (a luminance contrast of 1.5
    // or more, tests/autoplay/looks_test.cpp) and every top stands out of the dark ground of the backgrounds.
    double shift[3];
};

const ShapeStyle kShapes[11] = {
    {ShapeStyle::kCube, kIce, {kSnow, kTeal, kGold}, kPlain, {kPlain, kCracks, kBroken}, {0, 0.1, 0.3}},  // ice, cracked
    {ShapeStyle::kCube, kMarble, {kMarble, kPink, kPurple}, kVeins, {kVeins, kVeins, kVeins}, {0, 0.05, 0}},  // marble
    {ShapeStyle::kCube, kIce, {kSnow, kGold, kRed}, kStripes, {kStripes, kStripes, kStripes}, {0, 0.3, 0}},  // striped
    {ShapeStyle::kPyramid, kMarble, {kMarble, kGold, kGreen}, kVeins, {kVeins, kVeins, kVeins}, {-0.1, 0.3, 0.15}},  // marble triangle
    {ShapeStyle::kPyramid, kIce, {kSky, kPink, kTeal}, kStripes, {kStripes, kStripes, kStripes}, {0, 0, 0}},  // striped triangle
    {ShapeStyle::kCylinder, kMarble, {kMarble, kTeal, kGold}, kVeins, {kVeins, kVeins, kVeins}, {0, 0.1, 0.35}},  // marble cylinder
    {ShapeStyle::kCylinder, kGrey, {kGrey, kIce, kGreen}, kPlain, {kPlain, kPlain, kPlain}, {-0.15, 0.2, 0.2}},  // gray cylinder
    {ShapeStyle::kCylinder, kMetal, {kMetal, kGold, kRed}, kBands, {kBands, kBands, kBands}, {-0.15, 0.35, 0.1}},  // metal cylinder
    {ShapeStyle::kCylinder, kTeal, {kTeal, kGold, kRed}, kPlain, {kPlain, kCracks, kBroken}, {-0.2, 0.35, 0.1}},  // breaking cylinder
    {ShapeStyle::kHex, kIce, {kIce, kPurple, kGold}, kPlain, {kCracks, kCracks, kBroken}, {-0.15, 0, 0.4}},  // cracked hex
    {ShapeStyle::kHexToCylinder, kRock, {kGreen, kGold, kRed}, kPlain, {kPlain, kPlain, kPlain}, {-0.15, 0.4, 0.1}},  // hex to cylinder
};

// Top outline of a shape: a regular polygon of n corners squashed to the isometric diamond ratio.
std::vector<Pt> TopOutline(int corners, double cx, double cy, double hw, double hh, double phase)
{
    std::vector<Pt> pts;
    for (int i = 0; i < corners; ++i) {
        const double a = phase + 2 * kPi * i / corners;
        pts.push_back({cx + hw * std::cos(a), cy + hh * std::sin(a)});
    }
    return pts;
}

using PixelFn = std::function<std::uint8_t(int, int)>;

void PaintPolygon(Canvas& c, const std::vector<Pt>& pts, const PixelFn& fn)
{
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (const Pt& p : pts)
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x), miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    for (int y = static_cast<int>(std::floor(miny)); y <= static_cast<int>(std::ceil(maxy)); ++y) {
        for (int x = static_cast<int>(std::floor(minx)); x <= static_cast<int>(std::ceil(maxx)); ++x) {
            if (InPolygon(pts, x + 0.5, y + 0.5)) Put(c, x, y, fn(x, y));
        }
    }
}

// Deterministic crack lines from the face centre outwards.
void Cracks(Canvas& c, double cx, double cy, double s, Ramp ramp, int count, const std::vector<Pt>& face)
{
    static const double kDirs[8][2] = {{-0.9, -0.2}, {0.7, -0.45}, {0.25, 0.7},  {-0.5, 0.6},
                                       {0.95, 0.25}, {-0.2, -0.8}, {-0.95, 0.3}, {0.5, 0.5}};
    const std::uint8_t dark = Level(ramp, 1);
    for (int i = 0; i < count; ++i) {
        double x = cx, y = cy;
        double dx = kDirs[i % 8][0], dy = kDirs[i % 8][1] * 0.5;
        for (int seg = 0; seg < 3; ++seg) {
            const double len = (6.0 + 2.0 * ((i * 7 + seg * 3) % 4)) * s;
            const double nx = x + dx * len, ny = y + dy * len;
            if (!InPolygon(face, nx, ny)) break;
            Line(c, x, y, nx, ny, dark, 1.0);
            x = nx, y = ny;
            const double turn = ((i + seg) % 2 ? 0.5 : -0.5);
            const double ndx = dx * std::cos(turn) - dy * 2 * std::sin(turn),
                         ndy = (dx * std::sin(turn) + dy * 2 * std::cos(turn)) * 0.5;
            dx = ndx, dy = ndy;
        }
    }
}

std::uint8_t PatternTone(Pattern p, Ramp ramp, double t, int x, int y, double s)
{
    switch (p) {
    case kStripes:
        if (static_cast<int>(std::floor((x + 2.0 * y) / (7.0 * s))) % 2 == 0) t -= 0.22;
        break;
    case kVeins: {
        // Thin wandering veins: a warped ridge pattern, darkened only near its crests.
        const double u = x / s, w = y / s;
        const double v = std::sin(u * 0.16 + 2.2 * std::sin(w * 0.19 + u * 0.05) + 1.3 * std::sin((u - w) * 0.09));
        if (v > 0.94)
            t -= 0.32;
        else if (v > 0.86)
            t -= 0.12;
        break;
    }
    case kBands: t += 0.12 * std::sin(y * 1.1 / s); break;
    default: break;
    }
    return Dither(ramp, t, x, y);
}

void Prism(Canvas& c, const std::vector<Pt>& top, double depth, Ramp sideRamp, Pattern sidePattern, double s)
{
    double cx = 0, cy = 0;
    for (const Pt& p : top) cx += p.x, cy += p.y;
    cx /= top.size(), cy /= top.size();
    for (std::size_t i = 0; i < top.size(); ++i) {
        const Pt p = top[i], q = top[(i + 1) % top.size()];
        double nx = q.y - p.y, ny = -(q.x - p.x);
        const double mx = (p.x + q.x) / 2 - cx, my = (p.y + q.y) / 2 - cy;
        if (nx * mx + ny * my < 0) nx = -nx, ny = -ny;
        const double len = std::sqrt(nx * nx + ny * ny);
        if (len < 1e-9 || ny / len < 0.02) continue;
        nx /= len;
        const double base = 0.47 - 0.32 * nx;
        const double top0 = std::min(p.y, q.y);
        std::vector<Pt> quad = {p, q, {q.x, q.y + depth}, {p.x, p.y + depth}};
        PaintPolygon(c, quad, [&](int x, int y) {
            const double down = (y + 0.5 - top0) / depth;
            return PatternTone(sidePattern, sideRamp, base + 0.12 - 0.25 * down, x, y, s);
        });
    }
}

void TopFace(Canvas& c, const std::vector<Pt>& top, Ramp ramp, Pattern pattern, double s, double shift)
{
    double miny = 1e9, maxy = -1e9, minx = 1e9, maxx = -1e9;
    for (const Pt& p : top)
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y), minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
    PaintPolygon(c, top, [&](int x, int y) {
        const double u = (x + 0.5 - minx) / (maxx - minx), v = (y + 0.5 - miny) / (maxy - miny);
        return PatternTone(pattern, ramp, 0.98 - 0.22 * (u + v) - shift, x, y, s);
    });
    // A bright rim along the upper left edges: the edge that catches the light.
    for (std::size_t i = 0; i < top.size(); ++i) {
        const Pt p = top[i], q = top[(i + 1) % top.size()];
        const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
        if (mx < (minx + maxx) / 2 + 1 && my < (miny + maxy) / 2)
            Line(c, p.x, p.y + 0.5, q.x, q.y + 0.5, Level(ramp, 99), 1.0);
    }
}

}  // namespace

void DrawTessel(Canvas& c, double cx, double cy, double s, int shape, int state)
{
    const ShapeStyle& st = kShapes[(shape - 1) % 11];
    const double hw = 29.0 * s, hh = 14.5 * s, depth = 22.5 * s;
    const Ramp topRamp = st.top[state];
    const Pattern topPattern = st.topPattern[state];
    std::vector<Pt> top;
    switch (st.kind) {
    case ShapeStyle::kCube:
    case ShapeStyle::kPyramid: top = {{cx, cy - hh}, {cx + hw, cy}, {cx, cy + hh}, {cx - hw, cy}}; break;
    case ShapeStyle::kCylinder: top = TopOutline(48, cx, cy, hw, hh, 0.0); break;
    case ShapeStyle::kHex: top = TopOutline(6, cx, cy, hw, hh, 0.0); break;
    case ShapeStyle::kHexToCylinder:
        top = state == 0   ? TopOutline(6, cx, cy, hw, hh, 0.0)
              : state == 1 ? TopOutline(12, cx, cy, hw, hh, kPi / 12)
                           : TopOutline(48, cx, cy, hw, hh, 0.0);
        break;
    }
    Prism(c, top, depth, st.side, st.sidePattern, s);
    if (st.kind == ShapeStyle::kPyramid) {
        // A low pyramid rising from the top face: four faces lit by their slope.
        const Pt apex = {cx, cy - 9.0 * s};
        const Pt t = top[0], r = top[1], b = top[2], l = top[3];
        const struct {
            Pt a, b;
            double tone;
        } faces[] = {{t, l, 0.98}, {t, r, 0.78}, {l, b, 0.7}, {r, b, 0.45}};
        for (const auto& f : faces) {
            PaintPolygon(c, {f.a, f.b, apex},
                         [&](int x, int y) { return PatternTone(topPattern, topRamp, f.tone - st.shift[state], x, y, s); });
        }
        Line(c, l.x, l.y, apex.x, apex.y, Level(topRamp, 99), 1.0);
        Line(c, apex.x, apex.y, b.x, b.y, Level(topRamp, 2), 1.0);
    } else {
        TopFace(c, top, topRamp, topPattern, s, st.shift[state]);
        if (topPattern == kCracks) Cracks(c, cx, cy, s, topRamp, 3, top);
        if (topPattern == kBroken) {
            Cracks(c, cx, cy, s, topRamp, 7, top);
            // Chips broken out of the rim show the darker material below.
            FillEllipse(c, cx + 0.55 * hw, cy + 0.35 * hh, 3.0 * s, 1.6 * s, Level(st.side, 1));
            FillEllipse(c, cx - 0.45 * hw, cy + 0.45 * hh, 2.4 * s, 1.3 * s, Level(st.side, 1));
        }
    }
    if (state == 2) {
        // The finished look carries a small sparkle, so it reads as "done" even in grey light.
        const double sx = cx - 0.35 * hw, sy = cy - 0.25 * hh - (st.kind == ShapeStyle::kPyramid ? 3 * s : 0);
        Line(c, sx - 2.5 * s, sy, sx + 2.5 * s, sy, Level(kSnow, 7), 1.0);
        Line(c, sx, sy - 2.0 * s, sx, sy + 2.0 * s, Level(kSnow, 7), 1.0);
    }
}

void AddTesselPictures(PictureList& out)
{
    for (int shape = 1; shape <= 11; ++shape) {
        const int base = 85 + 4 * shape;
        for (int k = 0; k < 4; ++k) {
            const int n = base + k;
            const std::string name = (shape == 1 && k < 3) ? "BLK" + std::to_string(k + 1) : "SP" + std::to_string(n);
            Canvas c;
            if (k < 3) {
                // 60 x 54, centred on the cell: the top face centre lies 11.5 pixels above the picture centre.
                c = MakeCanvas(60, 54);
                DrawTessel(c, 30, 15.5, 1.0, shape, k);
            } else {
                // The target picture: the finished tessel at two thirds of its size.
                c = MakeCanvas(42, 38);
                DrawTessel(c, 21, 11.0, 0.68, shape, 2);
            }
            Outline(c);
            out.push_back({name, n, c});
        }
    }
    // 135: the mark of an empty place in the Construction Set, a small diamond where a top face would be.
    {
        Canvas c = MakeCanvas(60, 54);
        FillPolygon(c, {{30, 10.5}, {39, 15.5}, {30, 20.5}, {21, 15.5}}, Level(kShade, 3));
        FillPolygon(c, {{30, 12.5}, {35, 15.5}, {30, 18.5}, {25, 15.5}}, Level(kShade, 6));
        Outline(c);
        out.push_back({"SP135", 135, c});
    }
    // 136: the highlight of the cell under the pointer, a bright frame round the whole tessel outline.
    {
        Canvas solid = MakeCanvas(60, 54);
        DrawTessel(solid, 30, 15.5, 1.0, 1, 0);
        Canvas c = MakeCanvas(60, 54);
        for (int y = 0; y < 54; ++y) {
            for (int x = 0; x < 60; ++x) {
                if (!Get(solid, x, y)) continue;
                const bool edge = !Get(solid, x - 1, y) || !Get(solid, x + 1, y) || !Get(solid, x, y - 1) ||
                                  !Get(solid, x, y + 1) || !Get(solid, x - 2, y) || !Get(solid, x + 2, y);
                if (edge) Put(c, x, y, Level(kGold, 8));
            }
        }
        // The top face's front edges too, so the cell reads as a block.
        Line(c, 1, 15.5, 30, 30, Level(kGold, 7), 1.0);
        Line(c, 30, 30, 59, 15.5, Level(kGold, 7), 1.0);
        Outline(c);
        out.push_back({"SP136", 136, c});
    }
}

}  // namespace gfx
