// The game palette, built from key colours per ramp. See palette.h for the roles of the entries.
#include "assets/gfx/palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {
namespace {

struct RampDef {
    RampInfo info;
    std::vector<Rgb> keys;  // dark to light, spread evenly over the ramp
};

// Ramps with their key colours. Darks lean towards blue-violet and lights towards warm white, so that the
// shading of every material reads as lit from the top left by a bright winter sky.
const std::vector<RampDef>& RampDefs()
{
    static const std::vector<RampDef> defs = {
        {{"grey", 12, 12}, {{38, 38, 50}, {120, 122, 135}, {240, 240, 246}}},
        {{"ice", 24, 16}, {{14, 36, 92}, {40, 100, 180}, {110, 185, 235}, {228, 248, 255}}},
        {{"snow", 40, 8}, {{176, 198, 228}, {214, 230, 246}, {250, 252, 254}}},
        {{"fur", 48, 12}, {{84, 22, 16}, {190, 70, 20}, {245, 140, 40}, {255, 222, 140}}},
        {{"red", 60, 10}, {{70, 8, 24}, {190, 30, 40}, {250, 110, 100}, {255, 190, 180}}},
        {{"gold", 70, 10}, {{80, 48, 8}, {200, 140, 10}, {250, 210, 60}, {255, 250, 190}}},
        {{"green", 80, 12}, {{8, 40, 24}, {30, 130, 50}, {120, 210, 70}, {215, 255, 170}}},
        {{"brown", 92, 10}, {{40, 24, 22}, {110, 72, 50}, {170, 130, 95}, {225, 205, 180}}},
        {{"marble", 102, 10}, {{104, 80, 100}, {180, 160, 170}, {236, 226, 224}, {252, 248, 240}}},
        {{"metal", 112, 12}, {{30, 38, 56}, {90, 104, 128}, {170, 182, 200}, {236, 242, 250}}},
        {{"purple", 124, 10}, {{36, 12, 58}, {110, 50, 160}, {180, 120, 230}, {235, 205, 255}}},
        {{"pink", 134, 8}, {{110, 20, 66}, {220, 90, 150}, {255, 205, 228}}},
        {{"navy", 142, 12}, {{8, 10, 34}, {30, 40, 100}, {92, 112, 196}}},
        {{"teal", 154, 10}, {{0, 42, 56}, {20, 140, 150}, {170, 255, 240}}},
        {{"skin", 164, 8}, {{120, 56, 40}, {220, 150, 110}, {255, 228, 204}}},
        {{"sky", 172, 8}, {{86, 136, 204}, {150, 190, 236}, {206, 228, 252}}},
        {{"rock", 221, 10}, {{26, 32, 62}, {80, 96, 140}, {176, 190, 220}}},
        {{"warm", 231, 8}, {{150, 60, 0}, {240, 140, 20}, {255, 220, 80}}},
        {{"shade", 239, 7}, {{96, 104, 170}, {150, 158, 214}, {196, 202, 240}}},
    };
    return defs;
}

// The twenty static colours of the classic 256-colour system palette.
const Rgb kStaticLow[10] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                            {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
const Rgb kStaticHigh[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                             {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};

Rgb Lerp(Rgb a, Rgb b, double t)
{
    auto mix = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::array<Rgb, 256> Build()
{
    std::array<Rgb, 256> pal{};
    std::array<bool, 256> set{};
    for (int i = 0; i < 10; ++i) {
        pal[i] = kStaticLow[i];
        pal[246 + i] = kStaticHigh[i];
        set[i] = set[246 + i] = true;
    }
    pal[kOutline] = {22, 20, 44};
    pal[kNearBlack] = {6, 6, 10};
    set[kOutline] = set[kNearBlack] = true;
    for (const RampDef& def : RampDefs()) {
        const int n = def.info.count;
        const int segments = static_cast<int>(def.keys.size()) - 1;
        for (int i = 0; i < n; ++i) {
            const double pos = n == 1 ? 0.0 : static_cast<double>(i) * segments / (n - 1);
            const int seg = std::min(static_cast<int>(pos), segments - 1);
            pal[def.info.first + i] = Lerp(def.keys[seg], def.keys[seg + 1], pos - seg);
            set[def.info.first + i] = true;
        }
    }
    // The cycling range's own colours: a violet gradient that rises to entry 200 and falls back, as the
    // game's gradients do, so backgrounds look smooth before a gradient is written. The falling half is one
    // step greener than the rising half, which keeps all 41 entries distinct.
    for (int k = 0; k < kCycleCount; ++k) {
        const int v = k <= 20 ? k : 40 - k;
        pal[kCycleFirst + k] = {static_cast<std::uint8_t>(60 + 9 * v),
                                static_cast<std::uint8_t>(30 + 3 * v + (k > 20 ? 1 : 0)),
                                static_cast<std::uint8_t>(150 - 3 * v)};
        set[kCycleFirst + k] = true;
    }
    // Make every entry distinct from every earlier one (static entries first), nudging blue by one step.
    std::vector<int> order;
    for (int i = 0; i < 256; ++i) {
        if (IsStaticEntry(i)) order.push_back(i);
    }
    for (int i = 0; i < 256; ++i) {
        if (!IsStaticEntry(i)) order.push_back(i);
    }
    for (std::size_t a = 0; a < order.size(); ++a) {
        Rgb& c = pal[order[a]];
        for (bool clash = true; clash;) {
            clash = false;
            for (std::size_t b = 0; b < a; ++b) {
                if (Same(c, pal[order[b]]) || (order[a] != 0 && c.r == 0 && c.g == 0 && c.b == 0)) {
                    c.b = c.b < 255 ? static_cast<std::uint8_t>(c.b + 1) : static_cast<std::uint8_t>(c.b - 1);
                    clash = true;
                    break;
                }
            }
        }
    }
    return pal;
}

}  // namespace

bool IsStaticEntry(int index) { return (index >= 0 && index <= 9) || (index >= 246 && index <= 255); }

const std::array<Rgb, 256>& Palette()
{
    static const std::array<Rgb, 256> palette = Build();
    return palette;
}

const RampInfo& GetRamp(Ramp ramp) { return RampDefs()[static_cast<std::size_t>(ramp)].info; }

std::uint8_t Level(Ramp ramp, int level)
{
    const RampInfo& info = GetRamp(ramp);
    return static_cast<std::uint8_t>(info.first + std::clamp(level, 0, info.count - 1));
}

std::uint8_t Tone(Ramp ramp, double t)
{
    const RampInfo& info = GetRamp(ramp);
    const int level = static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (info.count - 1)));
    return static_cast<std::uint8_t>(info.first + level);
}

}  // namespace gfx
