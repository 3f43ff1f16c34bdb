// The 640 x 480 backgrounds. Most of each is painted with the cycling range 180-220: a pattern value per
// pixel picks the entry, so that the round's gradient, rotated one entry per frame, flows along the pattern
// (rays, rings, waves...). The gradient rises over 21 entries and falls back over 20, so a pattern that
// counts through the range wraps smoothly. "TDRBKG1" adds snowy mountains in fixed colours under a flowing
// sky; "BIGBLANK" is plain black.
#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/gfx/pictures.h"

namespace gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 640, kH = 480;

std::uint8_t CycleEntry(double f)
{
    const int k = static_cast<int>(std::floor(f));
    return static_cast<std::uint8_t>(kCycleFirst + ((k % kCycleCount) + kCycleCount) % kCycleCount);
}

Canvas Field(const std::function<double(double, double)>& f)
{
    Canvas c = MakeCanvas(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) c.px[static_cast<std::size_t>(y) * kW + x] = CycleEntry(f(x + 0.5, y + 0.5));
    }
    return c;
}

double Polar(double x, double y, double cx, double cy, double* angle)
{
    *angle = std::atan2(y - cy, x - cx);
    return std::hypot(x - cx, y - cy);
}

// The 8 x 8 ordered-dither threshold of a pixel, 0..1: a density below it leaves the pixel to what lies
// under it, so a glow can thin out into the night without blending colours.
double Threshold(int x, int y)
{
    static const int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                     {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                     {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                     {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
    return (kBayer[y & 7][x & 7] + 0.5) / 64.0;
}

// A cheap smooth noise from a few sines, about -1..1.
double Ripple(double x, double y, double seed)
{
    return 0.5 * std::sin(x / 37.0 + seed + 1.7 * std::sin(y / 53.0 + seed)) +
           0.3 * std::sin((x - y) / 19.0 + 2.3 * seed) + 0.2 * std::sin((x + 2.0 * y) / 11.0 + 3.1 * seed);
}

double Smooth(double edge0, double edge1, double v)
{
    const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A fixed pseudo-random value 0..1 per pixel: a scattered threshold, for glows that should sparkle (star
// clouds, glints) rather than show the regular dither grid.
double Scatter(int x, int y, unsigned seed)
{
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h % 1024u) / 1024.0;
}

// The night sky: dark navy, a little lighter towards the horizon, with sparse stars.
std::uint8_t NightSky(int x, int y, double horizon)
{
    const double star = Scatter(x, y, 7);
    if (star > 0.9975 && y < horizon - 8) return star > 0.9992 ? Level(kSnow, 7) : Level(kShade, 3);
    return Dither(kNavy, 0.05 + 0.32 * std::clamp(y / std::max(horizon, 1.0), 0.0, 1.0), x, y);
}

// A round background: a night scene. Above the horizon lies the flowing part, `glow` giving the cycling
// entry of a pixel or -1 for the night sky behind it. Below, where the board stands, everything is fixed and
// dark (`ground`: the colour of a pixel, its depth below the horizon 0..1 given), so that the tessels,
// light on top, stand out of it under every gradient and at every step of the cycling. A dark ridge with a
// faintly lit crest separates the two.
struct Scene {
    std::function<int(double, double)> glow;
    std::function<double(double)> horizon;
    std::function<std::uint8_t(int, int, double)> ground;
};

Canvas Paint(const Scene& s)
{
    Canvas c = MakeCanvas(kW, kH);
    for (int x = 0; x < kW; ++x) {
        const double horizon = s.horizon(x + 0.5);
        for (int y = 0; y < kH; ++y) {
            const double fy = y + 0.5;
            std::uint8_t colour;
            if (fy < horizon) {
                const int entry = s.glow(x + 0.5, fy);
                colour = entry >= 0 ? static_cast<std::uint8_t>(entry) : NightSky(x, y, horizon);
            } else if (fy < horizon + 1.5) {
                colour = Level(kNavy, 7);  // the crest, caught by the light of the sky
            } else {
                colour = s.ground(x, y, (fy - horizon) / (kH - horizon + 1.0));
            }
            c.px[static_cast<std::size_t>(y) * kW + x] = colour;
        }
    }
    return c;
}

// Hills along the horizon.
double Hills(double x, double base, double amp, double seed)
{
    return base - amp * (0.6 * std::sin(x / 71.0 + seed) + 0.3 * std::sin(x / 29.0 + 2.0 * seed) +
                         0.1 * std::sin(x / 9.0 + seed));
}

int Glow(bool lit, double flow) { return lit ? CycleEntry(flow) : -1; }

// Grounds: all within the darkest levels of navy (and the outline colour), never lighter than navy 5.
std::uint8_t SnowPlain(int x, int y, double depth)
{
    const double drift = Ripple(x * 0.8, y * 2.6, 0.3);
    return Dither(kNavy, 0.34 - 0.26 * depth + 0.07 * drift, x, y);
}

std::uint8_t IceFloes(int x, int y, double depth)
{
    // Floes: cells of a squashed lattice, a lighter rim where a floe meets the dark water.
    const double u = x / (46.0 + 30.0 * depth), v = y / (14.0 + 24.0 * depth);
    const double cell = std::fabs(std::sin(u * kPi + 0.8 * std::sin(v * 1.3))) * std::fabs(std::sin(v * kPi + 0.6 * std::sin(u)));
    if (cell < 0.05) return Level(kNavy, 1);
    return Dither(kNavy, (cell < 0.12 ? 0.42 : 0.3) - 0.2 * depth, x, y);
}

std::uint8_t CaveFloor(int x, int y, double depth)
{
    const double grain = Ripple(x * 1.6, y * 3.0, 2.0);
    return grain > 0.78 ? Level(kRock, 1) : Dither(kNavy, 0.3 - 0.22 * depth + 0.05 * grain, x, y);
}

std::uint8_t Lake(int x, int y, double depth)
{
    // A frozen lake: long faint streaks of reflected light.
    const double streak = std::sin(y / 2.1 + 1.3 * std::sin(x / 97.0)) * std::sin(x / 41.0 + y / 13.0);
    return Dither(kNavy, 0.3 - 0.2 * depth + (streak > 0.8 ? 0.1 : 0.0), x, y);
}

std::uint8_t Shore(int x, int y, double depth)
{
    const double dune = std::sin(y / 9.0 + 2.0 * std::sin(x / 61.0));
    return Dither(kNavy, 0.32 - 0.25 * depth + 0.06 * dune, x, y);
}

std::uint8_t CrackedIce(int x, int y, double depth)
{
    const double a = std::fabs(std::sin(x / 53.0 + y / 31.0 + 1.5 * std::sin(y / 40.0)));
    const double b = std::fabs(std::sin(x / 37.0 - y / 23.0 + 1.2 * std::sin(x / 70.0)));
    if (std::min(a, b) < 0.025) return Level(kNavy, 5);
    return Dither(kNavy, 0.28 - 0.2 * depth, x, y);
}

// An aurora curtain: a bright wavy hem and thin rays rising from it that thin out upwards. True when the
// pixel is lit; `up` is set to its height above the hem.
bool Aurora(double x, double y, double hemY, double rayLength, double seed, double* up)
{
    const double hem = hemY + 14 * std::sin(x / 83.0 + seed) + 6 * std::sin(x / 27.0 + 2 * seed);
    *up = hem - y;
    if (*up < 0) return false;
    if (*up < 5 + 2 * std::sin(x / 11.0 + seed)) return true;
    const double length = rayLength * (0.6 + 0.4 * std::sin(x / 57.0 + 3 * seed));
    const double streak = 0.5 + 0.5 * std::sin(x / 2.9 + 3.0 * std::sin(x / 31.0 + seed));
    const double height = *up / length;
    return height < 1 && streak > 0.25 + 0.7 * height &&
           Smooth(1.0, 0.3, height) > Threshold(static_cast<int>(x), static_cast<int>(y));
}

// Snowy mountains under a night sky with an aurora: the title, credits, menu and level introduction, and
// rounds of type 2. The peaks stay below the band where the credits' actors hop (y 220-300), which lies on
// plain dark sky, and the aurora keeps to the upper sky.
Canvas Mountains()
{
    Canvas c = MakeCanvas(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            double up = 0;
            const bool lit = Aurora(fx, fy, 150, 110, 0.6, &up);
            c.px[static_cast<std::size_t>(y) * kW + x] =
                lit ? CycleEntry(fx / 7.0 + up / 6.0) : NightSky(x, y, 430);
        }
    }
    struct Ridge {
        double base, amp, seed;
        Ramp rock;
    };
    const Ridge ridges[] = {{340, 40, 0.3, kRock}, {390, 34, 1.7, kRock}, {425, 16, 2.9, kShade}};
    for (const Ridge& r : ridges) {
        auto height = [&](double x) {
            return r.base -
                   r.amp * (0.55 * std::sin(x / 97.0 + r.seed) + 0.3 * std::sin(x / 41.0 + 2.1 * r.seed) +
                            0.15 * std::sin(x / 17.0 + 3.3 * r.seed) + 0.4 * std::fabs(std::sin(x / 150.0 + r.seed)));
        };
        for (int x = 0; x < kW; ++x) {
            const double top = height(x + 0.5);
            // The light follows the broad shape of the ridge (its small bumps left out), so whole faces are
            // lit or in shade rather than thin streaks.
            auto broad = [&](double px) {
                return r.base -
                       r.amp * (0.55 * std::sin(px / 97.0 + r.seed) + 0.3 * std::sin(px / 41.0 + 2.1 * r.seed) +
                                0.4 * std::fabs(std::sin(px / 150.0 + r.seed)));
            };
            const double slope = (broad(x + 8.0) - broad(x - 8.0)) / 5.0;  // positive: the ground falls to the right
            // Slopes facing the light (falling to the right) are bright, the others in shade.
            const double light = std::clamp(slope * 0.35, -0.3, 0.3);
            for (int y = std::max(0, static_cast<int>(std::ceil(top))); y < kH; ++y) {
                const double depth = y - top;
                double t = 0.55 + light - depth / 260.0;
                Ramp ramp = r.rock;
                // Snow lies on the peaks and high slopes, down to a ragged snow line.
                const double snowLine = 26.0 + 10.0 * std::sin(x / 13.0 + r.seed) + 6.0 * std::sin(x / 5.0);
                if (&r != &ridges[2] && depth < snowLine && top < r.base) {
                    ramp = light > -0.05 ? kSnow : kShade;
                    t = (light > -0.05 ? 0.75 + light : 0.8 + light) - depth / 140.0;
                }
                Put(c, x, y, Dither(ramp, t, x, y));
            }
        }
    }
    // The snow field in front, with soft blue hollows.
    for (int y = 430; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double edge = 432 + 6 * std::sin(x / 37.0) + 3 * std::sin(x / 11.0);
            if (y < edge) continue;
            const double t = 0.95 - (y - edge) / 160.0 - 0.25 * std::max(0.0, std::sin(x / 57.0 + y / 23.0));
            Put(c, x, y, Dither(kSnow, t, x, y));
        }
    }
    // Snowy pines along the edge of the snow field, lit from the left.
    const struct {
        double x, base, height;
    } pines[] = {{36, 446, 64}, {88, 440, 44}, {232, 444, 52}, {548, 442, 58}, {604, 447, 70}, {176, 438, 34}};
    for (const auto& p : pines) {
        Tube(c, p.x, p.base - 6, p.x, p.base + 4, 2.5, kBrown, 0.1, 0.6);
        for (int tier = 0; tier < 3; ++tier) {
            const double top = p.base - p.height + tier * p.height * 0.24, bottom = top + p.height * 0.45;
            const double half = p.height * (0.2 + 0.08 * tier);
            const std::vector<Pt> tri = {{p.x, top}, {p.x + half, bottom}, {p.x - half, bottom}};
            GradientPolygon(c, tri, kGreen, {p.x - half, top}, 0.55, {p.x + half, bottom}, 0.02);
            // Snow on the upper edges of each tier.
            Line(c, p.x, top + 1, p.x - half * 0.8, bottom - 2, Level(kSnow, 6), 2.0);
            Line(c, p.x, top + 1, p.x + half * 0.5, top + (bottom - top) * 0.55, Level(kShade, 5), 1.5);
        }
    }
    return c;
}

}  // namespace

void AddBackgroundPictures(PictureList& out)
{
    double a = 0;
    // The maker's backdrop (intro, choice screen): rays turning out of the logo.
    out.push_back({"QRXBKG", -1, Field([&](double x, double y) {
                       const double r = Polar(x, y, 320, 175, &a);
                       return (a / (2 * kPi)) * 12 * kCycleCount + r / 9.0;
                   })});
    out.push_back({"TDRBKG1", -1, Mountains()});
    // Round backgrounds, style 1 to 8 ("BG8" is style 7 and "BG7" style 8): a night scene each, the flowing
    // colour in its sky, above y 120 or so.
    // BG1: an aurora, two curtains of rays hanging from a bright hem, over a snowy plain.
    out.push_back({"BG1", -1, Paint({[](double x, double y) -> int {
                                         double up = 0;
                                         if (Aurora(x, y, 98, 80, 0.4, &up)) return CycleEntry(x / 6.0 + up / 5.0);
                                         if (Aurora(x, y, 56, 50, 2.1, &up)) return CycleEntry(x / 6.0 + up / 5.0 + 20);
                                         return -1;
                                     },
                                     [](double x) { return Hills(x, 118, 6, 0.4); }, SnowPlain})});
    // BG2: a winter dawn, long bands of lit cloud, over a sea of ice floes.
    out.push_back({"BG2", -1, Paint({[](double x, double y) -> int {
                                         const double band = std::sin(y / 5.5 + 1.4 * std::sin(x / 53.0) + 0.5 * std::sin(x / 17.0 + y / 9.0));
                                         const double need = 0.95 - 0.7 * Smooth(10, 112, y);
                                         return Glow(band > need || y < 6, y / 2.4 + x / 40.0);
                                     },
                                     [](double) { return 114.0; }, IceFloes})});
    // BG3: an ice cavern, veins of crystal glowing through the rock of its ceiling, icicles hanging from its
    // edge over the dark cave floor.
    out.push_back({"BG3", -1, Paint({[](double x, double y) -> int {
                                         const int px = static_cast<int>(x), py = static_cast<int>(y);
                                         const double edge = 92 + 7 * std::sin(x / 29.0) + 3 * std::sin(x / 7.0);
                                         if (y >= edge) {
                                             // Icicles: narrow, tapering, a light edge on their left.
                                             const double phase = std::fmod(x + 1000, 13.0);
                                             const double length = 6 + 22 * std::pow(std::fabs(std::sin(x / 13.0 * kPi * 0.37)), 3.0);
                                             const double half = 3.5 * (1 - (y - edge) / length);
                                             if (y - edge < length && std::fabs(phase - 6.5) < half)
                                                 return Level(kIce, phase < 6.5 ? 9 : 5);
                                             return Dither(kNavy, 0.12, px, py);
                                         }
                                         const double a1 = std::fabs(std::sin(x / 41.0 + 2.2 * std::sin(y / 19.0) + 0.9 * std::sin((x + y) / 57.0)));
                                         const double a2 = std::fabs(std::sin(x / 23.0 - y / 17.0 + 1.7 * std::sin(x / 61.0)));
                                         const double a3 = std::fabs(std::sin((x + 2 * y) / 31.0 + 1.4 * std::sin(x / 47.0)));
                                         if (a1 < 0.22 || (a2 < 0.12 && y > 20) || a3 < 0.07)
                                             return CycleEntry(x / 5.0 + y / 3.0);
                                         if (a1 < 0.3 || a2 < 0.16 || a3 < 0.11) return Level(kRock, 2);  // the veins' rims
                                         return Dither(kRock, 0.06 + 0.05 * Ripple(x * 1.4, y * 1.8, 2.0), px, py);
                                     },
                                     [](double) { return 122.0; }, CaveFloor})});
    // BG4: a river of stars, a nebula winding across the sky with dark lanes of dust, over low hills.
    out.push_back({"BG4", -1, Paint({[](double x, double y) -> int {
                                         const double middle = 54 + 24 * std::sin(x / 120.0 + 0.5);
                                         const double d = std::fabs(y - middle) / 34.0;
                                         const double dust = Ripple(x * 1.3, y * 2.0, 1.1);
                                         const double density = Smooth(1.0, 0.15, d) * (0.75 + 0.25 * dust) - (std::fabs(dust) < 0.08 ? 0.5 : 0);
                                         return Glow(density > Scatter(static_cast<int>(x), static_cast<int>(y), 3), x / 5.0 + 5.0 * dust);
                                     },
                                     [](double x) { return Hills(x, 116, 8, 1.9); }, SnowPlain})});
    // BG5: a sunrise behind two far peaks, its rays fanning up the sky.
    out.push_back({"BG5", -1, Paint({[&](double x, double y) -> int {
                                         const double r = Polar(x, y, 330, 120, &a);
                                         const double rays = 0.5 + 0.5 * std::sin(a * 14.0);
                                         const double density = Smooth(0.35, 0.75, rays) * Smooth(340, 60, r) + Smooth(56, 30, r);
                                         return Glow(density > Threshold(static_cast<int>(x), static_cast<int>(y)), r / 4.0);
                                     },
                                     [](double x) {
                                         return 122 - 34 * std::max(0.0, 1 - std::fabs(x - 230) / 120) -
                                                26 * std::max(0.0, 1 - std::fabs(x - 450) / 95) + 2 * std::sin(x / 7.0);
                                     },
                                     CrackedIce})});
    // BG6: a night sea, lines of waves rolling in under the stars towards a dark shore.
    out.push_back({"BG6", -1, Paint({[](double x, double y) -> int {
                                         if (y < 50) return -1;
                                         const double crest = std::sin(y / (1.2 + y / 60.0) + 2.0 * std::sin(x / 45.0 + y / 20.0));
                                         return Glow(crest > 0.55 - 0.5 * Smooth(50, 110, y), y / 1.6 + 4.0 * std::sin(x / 37.0));
                                     },
                                     [](double x) { return 114 + 4 * std::sin(x / 33.0) + 2 * std::sin(x / 8.0); }, Shore})});
    // BG7 (style 8): a garland of great ice stars hanging in the sky, lit from within.
    out.push_back({"BG7", -1, Paint({[&](double x, double y) -> int {
                                         const double cx = std::round((x - 40) / 100.0) * 100.0 + 40, cy = 52.0 + 8 * std::sin(cx);
                                         const double r = Polar(x, y, cx, cy, &a);
                                         const double arms = std::pow(std::fabs(std::cos(3.0 * a)), 8.0);
                                         const bool lit = r < 6 + 50 * arms || r < 13 ||
                                                         Smooth(30, 12, r) * 0.3 > Threshold(static_cast<int>(x), static_cast<int>(y));
                                         return Glow(lit, r / 1.2 + cx / 8.0);
                                     },
                                     [](double x) { return 112 + 6 * std::sin(x / 40.0); }, CrackedIce})});
    // BG8 (style 7): the full moon with its halo of rings, over a frozen lake.
    out.push_back({"BG8", -1, Paint({[&](double x, double y) -> int {
                                         const double r = Polar(x, y, 280, 48, &a);
                                         if (r < 22) return static_cast<int>(Dither(kSnow, 0.9 - 0.3 * std::max(0.0, (x - 270) / 30.0), static_cast<int>(x), static_cast<int>(y)));
                                         const double rings = 0.5 + 0.5 * std::cos(r / 6.0);
                                         return Glow(Smooth(0.35, 0.8, rings) * Smooth(230, 50, r) > Threshold(static_cast<int>(x), static_cast<int>(y)), r / 2.2);
                                     },
                                     [](double x) { return Hills(x, 116, 5, 3.3); }, Lake})});
    out.push_back({"BIGBLANK", -1, MakeCanvas(kW, kH, kTransparent)});
}

}  // namespace gfx
