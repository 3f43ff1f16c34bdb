// Pointers and the Construction Set's tool strip. A pointer picture is shown with its top-left pixel at the
// pointer position, so every pointer has its hot spot there: the plain arrow's tip, a small ring for the
// hop-direction pointers, and a small arrow in front of the tool's icon for the tool pointers.
#include <algorithm>
#include <cmath>

#include "assets/gfx/pictures.h"
#include "assets/gfx/text.h"

namespace gfx {
namespace {

enum Icon {
    kClear,
    kNibbetStart,
    kBallStart,
    kLeftIcy,
    kRightIcy,
    kBirdy,
    kBirdway,
    kLevel,
    kRound,
    kTessel0,
    kTessel1,
    kTessel2,
    kDelete,
    kLanding
};

void ArrowShape(Canvas& c, int x, int y, double s)
{
    const std::vector<Pt> pts = {{x + 0.0, y + 0.0},          {x + 0.0, y + 16 * s},        {x + 4.2 * s, y + 12.2 * s},
                                 {x + 7.2 * s, y + 19 * s},   {x + 10.2 * s, y + 17.8 * s}, {x + 7.4 * s, y + 11.2 * s},
                                 {x + 12.6 * s, y + 11.2 * s}};
    GradientPolygon(c, pts, kSnow, {static_cast<double>(x), static_cast<double>(y)}, 1.0, {x + 10 * s, y + 18 * s},
                    0.35);
}

Canvas Plain()
{
    Canvas c = MakeCanvas(16, 22);
    ArrowShape(c, 1, 1, 1.0);
    Outline(c, kOutline, true);
    Put(c, 0, 0, kOutline);
    return c;
}

// A bold arrow of length `len` centred on (cx, cy) pointing along (dx, dy).
void DirectionArrow(Canvas& c, double cx, double cy, double dx, double dy, double len, Ramp ramp)
{
    const double l = std::hypot(dx, dy);
    dx /= l, dy /= l;
    const double px = -dy, py = dx;
    auto at = [&](double u, double v) { return Pt{cx + dx * u + px * v, cy + dy * u + py * v}; };
    const double h = len / 2;
    const std::vector<Pt> pts = {at(-h, -2.5),      at(h * 0.15, -2.5), at(h * 0.15, -6.5), at(h, 0),
                                 at(h * 0.15, 6.5), at(h * 0.15, 2.5),  at(-h, 2.5)};
    GradientPolygon(c, pts, ramp, {cx - 8, cy - 8}, 1.0, {cx + 8, cy + 8}, 0.35);
}

Canvas HopPointer(double dx, double dy, int frame)
{
    Canvas c = MakeCanvas(30, 30);
    // The hot spot: a small ring at the top-left corner.
    FillEllipse(c, 3.5, 3.5, 3.0, 3.0, Level(kSnow, 7));
    FillEllipse(c, 3.5, 3.5, 1.2, 1.2, Level(kRed, 4));
    const double shift = (frame - 1) * 2.5;
    DirectionArrow(c, 17 + dx * shift, 17 + dy * shift, dx, dy, 18, kGold);
    Outline(c, kOutline, true);
    return c;
}

Canvas MakeIcon(Icon icon, int frame)
{
    Canvas c = MakeCanvas(30, 30);
    switch (icon) {
    case kNibbetStart: DrawNibbet(c, 15, 15, 0.68, 2, false); break;
    case kBallStart: DrawSnowBall(c, 15, 16, 1.05, frame); break;
    case kLeftIcy: DrawIcy(c, 15, 16, 0.8, true, frame == 1); break;
    case kRightIcy: DrawIcy(c, 15, 16, 0.8, false, frame == 1); break;
    case kBirdy: DrawBird(c, 14, 15, 0.62, true, 1, frame); break;
    case kBirdway: DrawBird(c, 14, 15, 0.62, false, 1, frame); break;
    case kTessel0:
    case kTessel1:
    case kTessel2: DrawTessel(c, 15, 9, 0.46, 1, icon - kTessel0); break;
    case kLevel:
    case kRound: {
        Panel(c, 3, 3, 24, 24, 5, icon == kLevel ? kGold : kIce, kSnow, 0.9, 0.45);
        const Canvas l = Word(icon == kLevel ? "L" : "R", 17, kSnow, 1);
        Blit(c, l, (30 - l.w) / 2, (30 - l.h) / 2);
        break;
    }
    case kClear: {
        // A broom sweeping the board, narrow (x 1-22): the icon sits in the strip's first bay, between its
        // rounded left edge and the first separator.
        DrawTessel(c, 9, 15, 0.27, 1, 0);
        Tube(c, 21, 3, 13, 19, 1.4, kBrown, 0.3, 0.9);
        FillPolygon(c, {{10, 16}, {16, 21}, {13, 28}, {5, 24}}, Level(kGold, 6));
        Line(c, 7, 24, 11, 20, Level(kGold, 2), 1.0);
        Line(c, 10, 26, 14, 22, Level(kGold, 2), 1.0);
        break;
    }
    case kDelete: {
        // An eraser with a red cross.
        GradientPolygon(c, {{4, 17}, {16, 5}, {26, 13}, {14, 25}}, kPink, {4, 5}, 1.0, {26, 25}, 0.3);
        GradientPolygon(c, {{4, 17}, {14, 25}, {14, 28}, {4, 20}}, kPink, {4, 17}, 0.4, {14, 28}, 0.1);
        Line(c, 9, 9, 21, 21, Level(kRed, 3), 3.0);
        Line(c, 21, 9, 9, 21, Level(kRed, 3), 3.0);
        break;
    }
    case kLanding: {
        // A landing ring on a tessel and an arrow coming down onto it.
        DrawTessel(c, 15, 18, 0.4, 1, 0);
        for (double a = 0; a < 6.283; a += 0.05)
            Put(c, static_cast<int>(15 + 9 * std::cos(a)), static_cast<int>(18 + 4.5 * std::sin(a)), Level(kRed, 5));
        DirectionArrow(c, 15, 6 + frame, 0, 1, 11, kGold);
        break;
    }
    }
    Finish(c);
    return c;
}

Canvas ToolPointer(Icon icon, int frame)
{
    Canvas c = MakeCanvas(38, 36);
    Canvas i = MakeIcon(icon, frame);
    // The icon bobs gently over the three frames.
    static const int kBob[3] = {0, -1, -2};
    Blit(c, i, 8, 6 + kBob[frame % 3] + 1);
    Canvas a = MakeCanvas(14, 18);
    ArrowShape(a, 1, 1, 0.78);
    Outline(a, kOutline, true);
    Put(a, 0, 0, kOutline);
    Blit(c, a, 0, 0);
    return c;
}

// The tool strip: 490 x 46 at (70, 420); each item is centred on its click range (screen x).
struct StripItem {
    Icon icon;
    int screenX;
};
const StripItem kStrip[] = {{kClear, 81},    {kNibbetStart, 123}, {kBallStart, 161}, {kLeftIcy, 199}, {kRightIcy, 237},
                            {kBirdy, 275},   {kBirdway, 313},     {kLevel, 343},     {kRound, 380},   {kTessel0, 427},
                            {kTessel1, 465}, {kTessel2, 502},     {kDelete, 540}};

Canvas ToolStrip(int frame)
{
    Canvas c = MakeCanvas(490, 46);
    Panel(c, 0, 0, 490, 46, 10, kNavy, kMetal, 0.6, 0.25);
    // Groups: the board (clear), the creatures' starts, the birds, the level and round, the tessels, delete.
    const int separators[] = {100 - 70, 252 - 70, 329 - 70, 405 - 70, 520 - 70};
    for (int sx : separators) {
        Line(c, sx, 8, sx, 38, Level(kNavy, 1), 1.0);
        Line(c, sx + 1, 8, sx + 1, 38, Level(kNavy, 8), 1.0);
    }
    for (const StripItem& item : kStrip) {
        const Canvas i = MakeIcon(item.icon, frame);
        // The clear icon's range starts left of the strip, so it keeps inside the strip's frame.
        Blit(c, i, std::max(6, item.screenX - 70 - i.w / 2), 22 - i.h / 2);
    }
    return c;
}

}  // namespace

void AddPointerPictures(PictureList& out)
{
    out.push_back({"SMOUSE", 300, Plain()});
    // Hop-direction pointers: MC1x up-left, MC2x up-right, MC3x down-right, MC4x down-left.
    const double dirs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int d = 0; d < 4; ++d) {
        for (int f = 0; f < 3; ++f) {
            out.push_back({"MC" + std::to_string(d + 1) + std::to_string(f + 1), 330 + 3 * d + f,
                           HopPointer(dirs[d][0], dirs[d][1], f)});
        }
    }
    out.push_back({"CSBAR1", 342, ToolStrip(0)});
    out.push_back({"CSBAR2", 343, ToolStrip(1)});
    out.push_back({"CSBAR3", 344, ToolStrip(2)});
    // The frame around the selected tool (and round the delete switch while it is on): 34 x 40.
    {
        Canvas c = MakeCanvas(34, 40);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 34; ++x) {
                const int edge = std::min(std::min(x, 33 - x), std::min(y, 39 - y));
                if (edge == 0 || edge == 4)
                    Put(c, x, y, kOutline);
                else if (edge <= 3)
                    Put(c, x, y, Dither(kGold, (x + y) < 30 ? 0.95 : 0.6, x, y));
            }
        }
        out.push_back({"BOXIN", 345, c});
    }
    // Tool pointers: CSMn-1..3 animated, CSM6-CSM8 still (the three tessel kinds).
    const struct {
        const char* name;
        Icon icon;
        bool animated;
    } tools[] = {{"CSM1", kNibbetStart, true}, {"CSM2", kBallStart, true}, {"CSM3", kRightIcy, true},
                 {"CSM4", kLeftIcy, true},     {"CSM5", kDelete, true},    {"CSM6", kTessel0, false},
                 {"CSM7", kTessel1, false},    {"CSM8", kTessel2, false},  {"CSM9", kBirdy, true},
                 {"CSM10", kBirdway, true},    {"CSM11", kLanding, true}};
    int slot = 346;
    for (const auto& t : tools) {
        if (t.animated) {
            for (int f = 0; f < 3; ++f)
                out.push_back({std::string(t.name) + "-" + std::to_string(f + 1), slot++, ToolPointer(t.icon, f)});
        } else {
            out.push_back({t.name, slot++, ToolPointer(t.icon, 0)});
        }
    }
}

}  // namespace gfx
