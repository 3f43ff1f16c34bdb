// The creatures of the board: Nibbet, Snowy the chaser, the snow balls, Left Icy and Right Icy, Zevoz ade
// Dide the seal and the two carrier birds. Drawn from shaded shapes at any size, lit from the top left.
#include <cmath>

#include "assets/gfx/pictures.h"

namespace gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

void Eye(Canvas& c, double x, double y, double s, double lookX, double lookY)
{
    ShadeEllipse(c, x, y, 3.0 * s, 3.8 * s, kSnow, 0.55, 1.0);
    FillEllipse(c, x + lookX * s, y + lookY * s, 1.5 * s, 2.1 * s, Level(kNavy, 1));
    if (s >= 0.9)
        Put(c, static_cast<int>(x + lookX * s - 0.6 * s), static_cast<int>(y + lookY * s - 1.2 * s), Level(kSnow, 7));
}

}  // namespace

void DrawNibbet(Canvas& c, double cx, double cy, double s, int dir, bool air)
{
    const double fx = (dir == 2 || dir == 3) ? 1.0 : -1.0;
    const bool front = dir == 1 || dir == 2;
    const double by = cy - (air ? 4.0 : 2.0) * s;
    // Feet: tucked under when landing, hanging and spread in the air.
    const double footY = cy + (air ? 13.0 : 13.5) * s;
    const double spread = air ? 6.5 : 5.0;
    const double lead = front ? 2.0 * fx : -1.0 * fx;
    ShadeEllipse(c, cx - spread * s + lead * s, footY, 4.8 * s, 2.8 * s, kFur, 0.05, 0.55);
    ShadeEllipse(c, cx + spread * s + lead * s, footY, 4.8 * s, 2.8 * s, kFur, 0.05, 0.55);
    // Seen from behind, the snout peeks out beside the head, pointing up and away; the body hides its root.
    if (!front) Tube(c, cx + fx * 5.0 * s, by - 3.0 * s, cx + fx * 12.5 * s, by - 7.5 * s, 3.0 * s, kFur, 0.25, 0.95);
    // Ear tufts.
    Tube(c, cx - 3.5 * s, by - 8.5 * s, cx - 5.5 * s, by - 13.5 * s, 1.7 * s, kFur, 0.3, 0.95);
    Tube(c, cx + 3.0 * s, by - 9.0 * s, cx + 5.0 * s, by - 13.5 * s, 1.7 * s, kFur, 0.3, 0.95);
    // Body: a round ball of fur.
    ShadeEllipse(c, cx, by, 11.0 * s, (air ? 11.8 : 11.0) * s, kFur, 0.05, 1.0);
    if (front) {
        ShadeEllipse(c, cx + fx * 1.5 * s, by + 5.0 * s, 6.0 * s, 4.5 * s, kSkin, 0.35, 1.0);  // belly
        // The snout, pointing down towards where he hops.
        Tube(c, cx + fx * 5.0 * s, by + 1.5 * s, cx + fx * 12.5 * s, by + 4.5 * s, 3.4 * s, kFur, 0.2, 0.95);
        FillEllipse(c, cx + fx * 14.0 * s, by + 4.8 * s, 1.6 * s, 1.6 * s, Level(kFur, 0));
        Eye(c, cx + fx * 1.5 * s - 3.6 * s, by - 3.5 * s, s, fx * 1.0, 0.8);
        Eye(c, cx + fx * 1.5 * s + 3.6 * s, by - 3.5 * s, s, fx * 1.0, 0.8);
        if (air) FillEllipse(c, cx + fx * 1.0 * s, by + 7.5 * s, 1.8 * s, 1.4 * s, Level(kRed, 1));  // "whee"
    } else {
        // Seen from behind: a lighter stripe of fur down the back and a round tail.
        Tube(c, cx - fx * 1.0 * s, by - 9.0 * s, cx - fx * 2.0 * s, by + 3.0 * s, 1.6 * s, kFur, 0.7, 1.0);
        ShadeEllipse(c, cx - fx * 2.5 * s, by + 7.5 * s, 3.6 * s, 3.2 * s, kSkin, 0.45, 1.0);
    }
}

void DrawSnowy(Canvas& c, double cx, double cy, double s, int dir, bool air)
{
    const double fx = (dir == 2 || dir == 3) ? 1.0 : -1.0;
    const bool front = dir == 1 || dir == 2;
    const double by = cy - (air ? 3.0 : 1.0) * s;
    const double footY = cy + (air ? 12.5 : 13.0) * s;
    ShadeEllipse(c, cx - 5.5 * s, footY, 4.2 * s, 2.8 * s, kShade, 0.0, 0.7);
    ShadeEllipse(c, cx + 5.5 * s, footY, 4.2 * s, 2.8 * s, kShade, 0.0, 0.7);
    ShadeEllipse(c, cx, by, 11.5 * s, 11.0 * s, kSnow, 0.0, 1.0);
    // Bobble hat.
    const double hy = by - 8.0 * s;
    FillPolygon(c,
                {{cx - 9.0 * s, hy + 1.5 * s}, {cx + 9.0 * s, hy + 1.5 * s}, {cx + 2.0 * s - fx * 2 * s, hy - 9.0 * s}},
                Level(kPurple, 4));
    GradientPolygon(c, {{cx - 8.0 * s, hy}, {cx + 8.0 * s, hy}, {cx + 1.5 * s - fx * 2 * s, hy - 8.5 * s}}, kPurple,
                    {cx - 6 * s, hy - 6 * s}, 0.9, {cx + 6 * s, hy}, 0.25);
    Tube(c, cx - 9.5 * s, hy + 1.0 * s, cx + 9.5 * s, hy + 1.0 * s, 1.8 * s, kPink, 0.3, 1.0);
    ShadeEllipse(c, cx + 2.0 * s - fx * 2 * s, hy - 10.0 * s, 2.6 * s, 2.6 * s, kPink, 0.4, 1.0);
    if (front) {
        // Grumpy eyes under a frown and a carrot nose.
        for (int side = -1; side <= 1; side += 2) {
            const double ex = cx + fx * 1.5 * s + side * 3.8 * s, ey = by - 0.5 * s;
            FillEllipse(c, ex + fx * 0.6 * s, ey, 1.7 * s, 2.2 * s, Level(kNavy, 1));
            Line(c, ex - 2.6 * s, ey - 3.8 * s + side * fx * 0.0, ex + 2.6 * s, ey - 3.8 * s + side * 1.4 * s,
                 Level(kNavy, 2), 1.2 * s);
        }
        Tube(c, cx + fx * 3.0 * s, by + 3.5 * s, cx + fx * 11.0 * s, by + 5.0 * s, 1.9 * s, kWarm, 0.2, 1.0);
        Line(c, cx + fx * 0.5 * s - 3 * s, by + 8.0 * s, cx + fx * 0.5 * s + 3 * s, by + 8.0 * s, Level(kShade, 0),
             1.0 * s);
    } else {
        FillEllipse(c, cx - fx * 3 * s, by + 2 * s, 1.4 * s, 1.4 * s, Level(kShade, 2));
        FillEllipse(c, cx - fx * 1 * s, by + 6 * s, 1.4 * s, 1.4 * s, Level(kShade, 2));
    }
}

void DrawSnowBall(Canvas& c, double cx, double cy, double s, int frame)
{
    const double r = 10.0 * s;
    ShadeEllipse(c, cx, cy, r, r, kSnow, 0.0, 1.0);
    // Lumps of packed snow on the surface, turning forward a quarter of their spacing per frame.
    for (int i = 0; i < 8; ++i) {
        const double lon = (i % 4) * 0.55 - 0.8 + (i / 4) * 0.27;
        const double lat = (i / 4) * kPi / 4 + (i % 4) * kPi / 2 + frame * kPi / 8;
        const double y = -std::cos(lat) * 0.8, z = std::sin(lat);
        const double x = std::sin(lon) * 0.8;
        if (z < 0.15) continue;
        FillEllipse(c, cx + x * r, cy + y * r, 1.7 * s * (0.5 + z * 0.5), 1.2 * s * (0.4 + z * 0.6),
                    Level(kShade, 2 + (z > 0.6)));
    }
}

void DrawIcy(Canvas& c, double cx, double cy, double s, bool left, bool moving)
{
    // Icys hang from the underside of the board: feet up, head down.
    const Ramp ramp = left ? kIce : kTeal;
    const double fx = left ? 1.0 : -1.0;  // Left Icy runs to the right, Right Icy to the left
    const double lean = moving ? 4.5 * fx : 0.0;
    if (moving) {
        // Speed streaks trailing behind.
        for (int k = 0; k < 3; ++k) {
            const double y = cy - 3.0 * s + k * 5.0 * s, x0 = cx - fx * (12.5 + (k % 2) * 1.5) * s;
            Line(c, x0, y, x0 - fx * (4.0 - (k % 2)) * s, y, Level(kSnow, 6), 1.0 * s);
        }
    }
    // Feet against the board above.
    ShadeEllipse(c, cx - 5.0 * s + lean * 0.3 * s, cy - 12.5 * s, 3.8 * s, 2.6 * s, ramp, 0.05, 0.5);
    ShadeEllipse(c, cx + 5.0 * s + lean * 0.3 * s, cy - 12.5 * s, 3.8 * s, 2.6 * s, ramp, 0.05, 0.5);
    // A chunky ice block with bevelled corners, leaning into its run.
    const double w = 11.0 * s, h = 10.5 * s, b = 3.5 * s, y0 = cy + 1.5 * s;
    std::vector<Pt> block = {{cx - w + b + lean * s, y0 - h},
                             {cx + w - b + lean * s, y0 - h},
                             {cx + w, y0 - h + b},
                             {cx + w, y0 + h - b},
                             {cx + w - b - lean * s * 0.3, y0 + h},
                             {cx - w + b - lean * s * 0.3, y0 + h},
                             {cx - w, y0 + h - b},
                             {cx - w, y0 - h + b}};
    GradientPolygon(c, block, ramp, {cx - w, y0 - h}, 0.95, {cx + w, y0 + h}, 0.2);
    // Frosty facets.
    Line(c, cx - w + 2.5 * s, y0 - h + 3.5 * s, cx - w + 6.5 * s, y0 - h + 1.5 * s, Level(kSnow, 7), 1.2 * s);
    Line(c, cx + w - 2.5 * s, y0 + 2 * s, cx + w - 2.5 * s, y0 + h - 3 * s, Level(ramp, 2), 1.0 * s);
    // Face, upright even though the body hangs: eyes looking along the run.
    Eye(c, cx + fx * 1.0 * s - 3.5 * s, y0 + 1.0 * s, s * 0.9, fx * 1.1, -0.2);
    Eye(c, cx + fx * 1.0 * s + 3.5 * s, y0 + 1.0 * s, s * 0.9, fx * 1.1, -0.2);
    if (moving) {
        FillEllipse(c, cx + fx * 2.0 * s, y0 + 6.8 * s, 2.2 * s, 1.6 * s, Level(kNavy, 1));  // a determined "o"
    } else {
        Line(c, cx + fx * 1.0 * s - 3.0 * s, y0 + 6.5 * s, cx + fx * 1.0 * s + 3.0 * s, y0 + 6.5 * s, Level(kNavy, 2),
             1.1 * s);
    }
}

void DrawSeal(Canvas& c, double cx, double cy, double s, int facing, int pose)
{
    // pose 0: sitting (landed), 1: stretched in a hop, 2: dropping in with flippers raised.
    const double fx = facing;
    const double stretch = pose == 1 ? 1.0 : 0.0;
    // Tail flippers.
    Tube(c, cx - fx * 5.0 * s, cy + 11.0 * s, cx - fx * 11.0 * s, cy + 13.0 * s + stretch * s, 2.2 * s, kMetal, 0.1,
         0.6);
    Tube(c, cx - fx * 3.0 * s, cy + 12.0 * s, cx - fx * 7.0 * s, cy + 15.5 * s, 2.0 * s, kMetal, 0.1, 0.6);
    // Body.
    ShadeEllipse(c, cx - fx * 1.0 * s, cy + 3.5 * s, 9.5 * s, (11.0 + stretch * 1.5) * s, kMetal, 0.05, 1.0);
    ShadeEllipse(c, cx + fx * 2.5 * s, cy + 5.0 * s, 4.5 * s, 7.0 * s, kMarble, 0.45, 1.0);  // belly
    // Front flippers.
    if (pose == 2) {
        Tube(c, cx - 6.0 * s, cy - 1.0 * s, cx - 12.0 * s, cy - 9.0 * s, 2.2 * s, kMetal, 0.2, 0.8);
        Tube(c, cx + 6.0 * s, cy - 1.0 * s, cx + 12.0 * s, cy - 9.0 * s, 2.2 * s, kMetal, 0.2, 0.8);
    } else {
        Tube(c, cx + fx * 5.0 * s, cy + 4.0 * s, cx + fx * (10.0 + stretch * 3) * s, cy + (8.0 - stretch * 3) * s,
             2.2 * s, kMetal, 0.2, 0.8);
    }
    // Head with a pale muzzle, whiskers and a black nose.
    const double hx = cx + fx * 4.0 * s, hy = cy - 8.5 * s - stretch * 1.5 * s;
    ShadeEllipse(c, hx, hy, 7.0 * s, 6.2 * s, kMetal, 0.1, 1.0);
    ShadeEllipse(c, hx + fx * 5.0 * s, hy + 1.8 * s, 3.8 * s, 2.8 * s, kMarble, 0.4, 1.0);
    FillEllipse(c, hx + fx * 8.2 * s, hy + 0.6 * s, 1.6 * s, 1.3 * s, Level(kNavy, 0));
    Line(c, hx + fx * 5.5 * s, hy + 3.0 * s, hx + fx * 10.5 * s, hy + 4.5 * s, Level(kGrey, 3), 0.8 * s);
    FillEllipse(c, hx + fx * 1.8 * s, hy - 1.8 * s, 1.5 * s, 1.9 * s, Level(kNavy, 1));
    if (s >= 0.9)
        Put(c, static_cast<int>(hx + fx * 1.8 * s - 0.5 * s), static_cast<int>(hy - 2.6 * s), Level(kSnow, 7));
}

void DrawBird(Canvas& c, double cx, double cy, double s, bool pelican, int facing, int phase)
{
    const double fx = facing;
    const Ramp body = pelican ? kSnow : kGreen;
    const Ramp wingRamp = pelican ? kGrey : kGreen;
    const Ramp beak = pelican ? kWarm : kGold;
    // Wing angle by phase (from pointing straight back): up, level, down, level.
    static const double kAngles[4] = {-1.15, -0.3, 0.55, -0.3};
    const double a = kAngles[phase & 3];
    const double dx = -fx * std::cos(a), dy = std::sin(a);  // from the shoulder towards the wing tip
    const double nx = fx * dy, ny = -fx * dx;               // across the wing, towards its trailing edge
    auto wing = [&](double shoulderX, double shoulderY, double len, double lo, double hi) {
        auto at = [&](double u, double v) {
            return Pt{shoulderX + dx * u * len + nx * v * s, shoulderY + dy * u * len + ny * v * s};
        };
        // Leading edge out to the tip, then the trailing edge back in scallops of flight feathers.
        const std::vector<Pt> pts = {at(0, -3.0),  at(0.45, -3.6), at(0.85, -2.2), at(1.0, 0.0),
                                     at(0.9, 2.4), at(0.8, 1.6),   at(0.72, 3.8),  at(0.6, 2.9),
                                     at(0.5, 5.0), at(0.36, 4.0),  at(0.22, 5.6),  at(0, 4.5)};
        const Pt root = at(0, 0), tip = at(1, 0);
        GradientPolygon(c, pts, wingRamp, root, hi, tip, lo);
        // Feather lines and a darker tip.
        const std::uint8_t line = Level(wingRamp, pelican ? 3 : 2);
        Line(c, at(0.3, 1.2).x, at(0.3, 1.2).y, at(0.55, 2.6).x, at(0.55, 2.6).y, line, 1.0);
        Line(c, at(0.5, 0.6).x, at(0.5, 0.6).y, at(0.72, 2.6).x, at(0.72, 2.6).y, line, 1.0);
        if (pelican) {
            FillPolygon(c, {at(0.72, -2.6), at(0.85, -2.2), at(1.0, 0.0), at(0.9, 2.4), at(0.8, 1.6), at(0.72, 3.8)},
                        Level(kGrey, 2));
        }
    };
    wing(cx + fx * 1.0 * s, cy - 3.0 * s, 20.0 * s, 0.05, 0.45);  // the far wing, in shade
    // Tail and body.
    FillPolygon(c,
                {{cx - fx * 8 * s, cy - 1 * s},
                 {cx - fx * 17 * s, cy - 4 * s},
                 {cx - fx * 15 * s, cy + 4 * s},
                 {cx - fx * 7 * s, cy + 5 * s}},
                Level(body, pelican ? 3 : 4));
    ShadeEllipse(c, cx, cy + 2.0 * s, 11.0 * s, 7.5 * s, body, pelican ? 0.15 : 0.1, 1.0);
    // Feet tucked under.
    ShadeEllipse(c, cx - fx * 2 * s, cy + 9.5 * s, 2.8 * s, 1.6 * s, kWarm, 0.2, 0.8);
    // Head and beak.
    const double hx = cx + fx * 9.5 * s, hy = cy - 5.0 * s;
    ShadeEllipse(c, hx, hy, 5.5 * s, 5.0 * s, body, 0.2, 1.0);
    if (pelican) {
        // The pelican's long beak with its pouch.
        FillPolygon(c,
                    {{hx + fx * 3 * s, hy - 1.5 * s},
                     {hx + fx * 17 * s, hy + 0.5 * s},
                     {hx + fx * 16 * s, hy + 2.0 * s},
                     {hx + fx * 3 * s, hy + 1.5 * s}},
                    Level(beak, 6));
        GradientPolygon(c,
                        {{hx + fx * 3 * s, hy + 1.5 * s},
                         {hx + fx * 16 * s, hy + 2.0 * s},
                         {hx + fx * 8 * s, hy + 7.0 * s},
                         {hx + fx * 2 * s, hy + 4.5 * s}},
                        beak, {hx, hy}, 0.9, {hx + fx * 8 * s, hy + 7 * s}, 0.3);
    } else {
        FillPolygon(
            c,
            {{hx + fx * 3.5 * s, hy - 1.8 * s}, {hx + fx * 10.5 * s, hy + 1.0 * s}, {hx + fx * 3.5 * s, hy + 2.8 * s}},
            Level(beak, 5));
        Line(c, hx + fx * 3.5 * s, hy + 0.8 * s, hx + fx * 9.0 * s, hy + 1.2 * s, Level(beak, 1), 0.8 * s);
        Tube(c, hx - fx * 1 * s, hy - 4.5 * s, hx - fx * 4 * s, hy - 8 * s, 1.2 * s, kGreen, 0.4, 1.0);  // crest
    }
    FillEllipse(c, hx + fx * 1.8 * s, hy - 1.2 * s, 1.3 * s, 1.5 * s, Level(kNavy, 0));
    wing(cx - fx * 1.5 * s, cy - 1.0 * s, 19.0 * s, pelican ? 0.35 : 0.15,
         pelican ? 0.98 : 0.72);  // the near wing, in light
}

namespace {

Canvas Sprite(int w, int h, auto draw)
{
    Canvas c = MakeCanvas(w, h);
    draw(c);
    Finish(c);
    return c;
}

}  // namespace

void AddCreaturePictures(PictureList& out)
{
    // Where each creature's feet fall follows from where the game puts its picture's centre: Nibbet stands
    // with his centre at 18 + 38Y, the top face of the tessel under him is centred at 42.5 + 38Y, so his feet
    // are drawn 25 rows below the middle of his picture (the rows above his head stay empty).
    // Nibbet: 0, 2, 4, 6 standing for hop directions 1-4 (down-left, down-right, up-right, up-left), the odd
    // numbers in the air. 34 wide: one board cell and room for the outline.
    for (int i = 0; i < 8; ++i) {
        const int dir = i / 2 + 1;
        const bool air = i % 2 == 1;
        out.push_back(
            {NumberedName("Q", i), i, Sprite(34, 52, [&](Canvas& c) { DrawNibbet(c, 17, 33.5, 1.0, dir, air); })});
    }
    // The seal: 8 hop right in the air, 9 right landed, 10 left landed (also while dropping), 11 left in the
    // air; 40 its entry picture. It lands when its picture's lower edge reaches 58 + 38Y, the front corner of
    // the tessel; 11 empty rows under it put its tail on the middle of the top face.
    const struct {
        int n, facing, pose;
    } seal[] = {{8, 1, 1}, {9, 1, 0}, {10, -1, 0}, {11, -1, 1}, {40, 1, 2}};
    for (const auto& p : seal) {
        out.push_back({NumberedName("SP", p.n), p.n, Sprite(40, 48, [&](Canvas& c) {
                           DrawSeal(c, 20 - p.facing * 1.0, 17.5, 1.0, p.facing, p.pose);
                       })});
    }
    // Snowy the chaser: 18 + 2 (dir - 1) landed, + 1 in the air. It hatches 4 pixels below a resting snow
    // ball, centred at 38 + 38Y, so its feet are drawn 7 rows below the middle of its picture.
    for (int i = 0; i < 8; ++i) {
        const int dir = i / 2 + 1;
        const bool air = i % 2 == 1;
        out.push_back({NumberedName("SP", 18 + i), 18 + i,
                       Sprite(36, 66, [&](Canvas& c) { DrawSnowy(c, 18, 23.2, 1.0, dir, air); })});
    }
    // Left Icy 26 moving, 27 at rest; Right Icy 32 moving, 33 at rest.
    const struct {
        int n;
        bool left, moving;
    } icy[] = {{26, true, true}, {27, true, false}, {32, false, true}, {33, false, false}};
    for (const auto& p : icy) {
        out.push_back({NumberedName("SP", p.n), p.n,
                       Sprite(40, 36, [&](Canvas& c) { DrawIcy(c, 20, 18, 1.0, p.left, p.moving); })});
    }
    // The rolling snow ball, four frames.
    for (int f = 0; f < 4; ++f) {
        out.push_back(
            {NumberedName("SP", 41 + f), 41 + f, Sprite(24, 24, [&](Canvas& c) { DrawSnowBall(c, 12, 12, 1.0, f); })});
    }
    // Birds: the first four wing phases face right, the second four face left. A perched bird is centred
    // 16 pixels below the standing Nibbet, so its back is drawn low in the picture, just under his feet.
    for (int pelican = 1; pelican >= 0; --pelican) {
        for (int i = 0; i < 8; ++i) {
            const int facing = i < 4 ? 1 : -1;
            const std::string name = NumberedName(pelican ? "SP" : "GSP", 46 + i);
            out.push_back({name, (pelican ? 46 : 246) + i, Sprite(62, 56, [&](Canvas& c) {
                               DrawBird(c, 31 - facing * 3, 38.3, 1.15, pelican == 1, facing, i % 4);
                           })});
        }
    }
}

}  // namespace gfx
