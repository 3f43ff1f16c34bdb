// Small sound-building helpers for the generator of the sound library: a clip of float samples at the
// library's rate, oscillators, envelopes, filters, a seeded noise source, and the finishing steps every
// clip goes through (silence trimmed, loudness normalised, 16-bit RIFF WAVE).
//
// Everything is deterministic: no clock, no global random state; the noise is our own generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound_gen {

constexpr int kRate = 22050;  // every clip of the library: 16-bit mono at this rate
constexpr double kPi = 3.14159265358979323846;

using Clip = std::vector<float>;

// A clip of `seconds` of silence.
Clip Silence(double seconds);
int Frames(double seconds);

// A repeatable white-noise source (-1..1).
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
    float Next();
};

// A one-pole low-pass and a resonant two-pole band-pass (state-variable filter), sample by sample.
struct LowPass {
    float z = 0;
    float Run(float x, float cutoff);  // cutoff in Hz
};
struct BandPass {
    float low = 0, band = 0;
    float Run(float x, float centre, float q);
};

// Envelopes over t in seconds: attack-decay with an exponential tail, and a linear ramp.
float AttackDecay(double t, double attack, double decay);
float Ramp(double t, double from, double to, double start, double end);

// Adds `add` into `clip` from `at` seconds, scaled; grows the clip when needed.
void Mix(Clip& clip, const Clip& add, double at, float gain);

// Finishing: cut leading and trailing silence below `threshold` (linear) keeping `margin` seconds, with
// 3 ms fades at the cut ends.
void TrimSilence(Clip& clip, float threshold, double margin);
// Scales the clip so its loudness (RMS over its non-silent 20 ms windows) reaches `targetRms`, then holds
// its peaks under `ceiling` with a soft knee.
void NormaliseLoudness(Clip& clip, float targetRms, float ceiling);
// The loudness as NormaliseLoudness measures it.
float GatedRms(const Clip& clip);
// Short linear fades at both ends (no click when a clip starts or stops).
void FadeEnds(Clip& clip, double fadeIn, double fadeOut);

// RIFF WAVE image of the clip: PCM, mono, 16 bits, kRate.
std::vector<std::uint8_t> WaveImage(const Clip& clip);
// Reads a 16-bit PCM RIFF WAVE (mono or stereo, any rate) into a clip at kRate. False when unreadable.
bool ReadWave(const std::vector<std::uint8_t>& image, Clip* clip);

}  // namespace sound_gen
