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

// Snowy mountains under a flowing sky: the title, menu and level introduction, and rounds of type 2.
Canvas Mountains()
{
    Canvas c = Field(
        [](double x, double y) { return y / 5.5 + 5.0 * std::sin(x / 83.0) + 2.0 * std::sin(x / 29.0 + y / 47.0); });
    struct Ridge {
        double base, amp, seed;
        Ramp rock;
        double lo, hi;
    };
    const Ridge ridges[] = {
        {250, 70, 0.3, kRock, 0.45, 0.95}, {320, 60, 1.7, kRock, 0.2, 0.7}, {400, 28, 2.9, kShade, 0.35, 0.9}};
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
    // Round backgrounds, style 1 to 8 ("BG8" is style 7 and "BG7" style 8).
    out.push_back({"BG1", -1, Field([](double x, double y) { return (x + y) / 9.0 + 5.0 * std::sin(y / 43.0); })});
    out.push_back({"BG2", -1, Field([&](double x, double y) { return Polar(x, y, 320, 240, &a) / 7.0; })});
    out.push_back({"BG3", -1, Field([&](double x, double y) {
                       const double r = Polar(x, y, 250, 190, &a);
                       return 11.0 *
                              (std::sin(x / 53.0) + std::sin(y / 37.0) + std::sin((x + y) / 71.0) + std::sin(r / 29.0));
                   })});
    out.push_back({"BG4", -1, Field([](double x, double y) {
                       // Diamonds on the board's own lattice, two tessels wide (120 x 76 pixels).
                       const double dx = std::fabs(std::fmod(x, 120.0) - 60.0) / 60.0;
                       const double dy = std::fabs(std::fmod(y + 38.0, 76.0) - 38.0) / 38.0;
                       return (dx + dy) * 20.5 + (x + 2 * y) / 40.0;
                   })});
    out.push_back({"BG5", -1, Field([&](double x, double y) {
                       const double r = Polar(x, y, 320, 240, &a);
                       return (a / (2 * kPi)) * 2 * kCycleCount + r / 6.0;
                   })});
    out.push_back({"BG6", -1, Field([](double x, double y) {
                       return y / 6.5 + 9.0 * std::sin(x / 90.0 + 2.0 * std::sin(y / 120.0)) + 3.0 * std::sin(x / 23.0);
                   })});
    out.push_back({"BG7", -1, Field([](double x, double y) {
                       // Square tiles, each with its own ring, neighbours half a turn apart.
                       const int tx = static_cast<int>(x / 80), ty = static_cast<int>(y / 80);
                       const double r = std::hypot(std::fmod(x, 80.0) - 40.0, std::fmod(y, 80.0) - 40.0);
                       return r / 2.4 + ((tx + ty) % 2) * 20.0;
                   })});
    out.push_back({"BG8", -1, Field([&](double x, double y) {
                       // A six-fold ice crystal filling the screen.
                       const double r = Polar(x, y, 320, 240, &a);
                       double s = std::fmod(a + kPi, kPi / 3);
                       s = std::fabs(s - kPi / 6);
                       return r / 8.0 + 9.0 * std::cos(s * 6.0) * std::min(1.0, r / 60.0) + 4.0 * std::sin(r / 23.0);
                   })});
    out.push_back({"BIGBLANK", -1, MakeCanvas(kW, kH, kTransparent)});
}

}  // namespace gfx
