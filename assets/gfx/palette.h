// The game palette: one source of truth for every picture generator. Entries 0-9 and 246-255 are the
// twenty static system colours, 180-220 the cycling range (painted only by the backgrounds), the rest are
// shading ramps from dark to light. Index 0 is black, the transparent colour of every sprite; no other entry
// is pure black, and every entry is a distinct colour so that nearest-colour matching maps each back to
// itself.
#pragma once

#include <array>
#include <cstdint>

namespace gfx {

struct Rgb {
    std::uint8_t r, g, b;
};

// Fixed roles.
constexpr std::uint8_t kTransparent = 0;  // black: left out when a sprite is drawn
constexpr std::uint8_t kOutline = 10;     // the dark outline of every sprite (not black)
constexpr std::uint8_t kNearBlack = 11;   // the darkest opaque colour (dissolve tiles, deep shadows)
constexpr int kCycleFirst = 180;          // first entry of the cycling range
constexpr int kCycleLast = 220;           // last entry of the cycling range
constexpr int kCycleCount = kCycleLast - kCycleFirst + 1;

// Shading ramps, each a run of entries from dark (level 0) to light.
enum Ramp {
    kGrey,
    kIce,
    kSnow,
    kFur,
    kRed,
    kGold,
    kGreen,
    kBrown,
    kMarble,
    kMetal,
    kPurple,
    kPink,
    kNavy,
    kTeal,
    kSkin,
    kSky,
    kRock,
    kWarm,
    kShade,
    kRampCount
};

struct RampInfo {
    const char* name;
    int first;  // palette index of level 0
    int count;  // number of levels
};

// The 256 colours (built once, on first use).
const std::array<Rgb, 256>& Palette();
const RampInfo& GetRamp(Ramp ramp);
// The entry of a ramp at level `level` (clamped to the ramp).
std::uint8_t Level(Ramp ramp, int level);
// The entry of a ramp at brightness t (0 dark .. 1 light, clamped).
std::uint8_t Tone(Ramp ramp, double t);
// True for the static system entries 0-9 and 246-255.
bool IsStaticEntry(int index);

}  // namespace gfx
