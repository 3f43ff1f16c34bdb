// The synthesised effects of the sound library: one builder per WAVE name.
#pragma once

#include "assets/sound/dsp.h"

namespace sound_gen {

struct EffectRecipe {
    const char* name;  // the WAVE name
    Clip (*build)();
    bool loops;               // played looping: neither trimmed nor faded, so its ends meet without a click
    float loudness;           // target gated RMS (the common level, or lower for the quiet click)
    const char* description;  // for docs/SOUND.md
};

extern const EffectRecipe kEffects[];
extern const int kEffectCount;

constexpr float kCommonLoudness = 0.12f;  // about -18 dBFS RMS
constexpr float kPeakCeiling = 0.95f;

}  // namespace sound_gen
