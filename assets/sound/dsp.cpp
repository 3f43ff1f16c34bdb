/*
 * Builds sounds sample by sample, layers them into clips, finishes the clips and converts them to
 * and from WAVE bytes. The noise source and the two filters carry state from one call to the next,
 * so samples must be run in time order and a fresh object starts a sound from rest. Times arrive
 * in seconds and become sample counts through one rounding function, which keeps lengths and
 * offsets consistent. Trimming ends by calling the fades, and normalising takes its gain from the
 * gated loudness measurement.
 */
#include "assets/sound/dsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/storage/little_endian.h"

namespace sound_gen {

// Rounds to the nearest sample, so 0.003 s gives 66.15 and then 66. A negative time gives a
// negative count, which must be clamped before it becomes an unsigned size.
int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

Clip Silence(double seconds) { return Clip(static_cast<std::size_t>(std::max(0, Frames(seconds))), 0.0f); }

float Noise::Next()
{
    // xorshift32: cheap, repeatable, good enough for hiss and crashes.
    state ^= state << 13;
    // The state must never be zero, because these shifts would keep it at zero for good. The
    // constructor replaces a zero seed with 1, and a nonzero state stays nonzero.
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<double>(state) / 2147483648.0 - 1.0);
}

float LowPass::Run(float x, float cutoff)
{
    // The share of the gap to the input that is closed on each sample. A cutoff of 1000 Hz gives 1
    // - exp(-0.285), about 0.25; a cutoff of 0 gives 0 and freezes the output.
    const float a = 1.0f - std::exp(static_cast<float>(-2.0 * kPi * cutoff / kRate));
    z += a * (x - z);
    return z;
}

float BandPass::Run(float x, float centre, float q)
{
    // Chamberlin state-variable filter; stable while centre stays well under a sixth of the rate.
    const float f = static_cast<float>(2.0 * std::sin(kPi * std::min<double>(centre, kRate / 6.0) / kRate));
    // A higher q means less damping and a sharper resonance. The floor of 0.5 caps damping at 2
    // and avoids dividing by zero.
    const float damping = 1.0f / std::max(q, 0.5f);
    // The order matters: low moves using the previous band, high then uses the new low, and band
    // is updated last from that high.
    low += f * band;
    const float high = x - low - damping * band;
    band += f * high;
    return band;
}

float AttackDecay(double t, double attack, double decay)
{
    if (t < 0) return 0.0f;
    // With an attack of 0 this test fails for every t that gets here, so the division is never by
    // zero and the decay starts at full level.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float Ramp(double t, double from, double to, double start, double end)
{
    if (t <= start) return static_cast<float>(from);
    // The two tests cover every t when start equals end, so the division below always has a
    // nonzero span.
    if (t >= end) return static_cast<float>(to);
    return static_cast<float>(from + (to - from) * (t - start) / (end - start));
}

void Mix(Clip& clip, const Clip& add, double at, float gain)
{
    const std::size_t offset = static_cast<std::size_t>(std::max(0, Frames(at)));
    // Growing with zeros first lets a layer start beyond the current end, or go into an empty
    // clip, with silence filling the gap.
    if (clip.size() < offset + add.size()) clip.resize(offset + add.size(), 0.0f);
    for (std::size_t i = 0; i < add.size(); ++i) clip[offset + i] += gain * add[i];
}

void FadeEnds(Clip& clip, double fadeIn, double fadeOut)
{
    const std::size_t in = std::min(clip.size(), static_cast<std::size_t>(Frames(fadeIn)));
    const std::size_t out = std::min(clip.size(), static_cast<std::size_t>(Frames(fadeOut)));
    for (std::size_t i = 0; i < in; ++i) clip[i] *= static_cast<float>(i) / static_cast<float>(in);
    // Mirrors the fade-in from the back, so the very last sample becomes 0. A fade of zero samples
    // skips the loop and its division.
    for (std::size_t i = 0; i < out; ++i) clip[clip.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void TrimSilence(Clip& clip, float threshold, double margin)
{
    std::size_t first = 0;
    while (first < clip.size() && std::fabs(clip[first]) < threshold) ++first;
    if (first == clip.size()) return;  // all silence: leave it, the caller's clip is broken anyway
    std::size_t last = clip.size() - 1;
    while (last > first && std::fabs(clip[last]) < threshold) --last;
    const std::size_t keep = static_cast<std::size_t>(Frames(margin));
    // Compares before subtracting because the indices are unsigned: a margin longer than the
    // leading silence would otherwise wrap round to a huge index.
    first = first > keep ? first - keep : 0;
    last = std::min(clip.size() - 1, last + keep);
    clip =
        Clip(clip.begin() + static_cast<std::ptrdiff_t>(first), clip.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    FadeEnds(clip, 0.003, 0.003);
}

float GatedRms(const Clip& clip)
{
    const std::size_t window = static_cast<std::size_t>(Frames(0.020));
    double sum = 0;
    std::size_t counted = 0;
    for (std::size_t start = 0; start < clip.size(); start += window) {
        // The last window may be shorter than 441 samples, so its mean is taken over its real
        // length.
        const std::size_t end = std::min(clip.size(), start + window);
        double energy = 0;
        for (std::size_t i = start; i < end; ++i) energy += static_cast<double>(clip[i]) * clip[i];
        // Windows quieter than -50 dBFS are pauses and tails, not the sound's loudness.
        if (energy / static_cast<double>(end - start) > 1e-5) {
            // Adds energy rather than window averages, so a short last window weighs only as much
            // as its samples.
            sum += energy;
            counted += end - start;
        }
    }
    return counted ? static_cast<float>(std::sqrt(sum / static_cast<double>(counted))) : 0.0f;
}

void NormaliseLoudness(Clip& clip, float targetRms, float ceiling)
{
    const float rms = GatedRms(clip);
    // An empty or wholly quiet clip measures 0 and is left unchanged, which also avoids an
    // infinite gain.
    if (rms <= 0.0f) return;
    const float gain = targetRms / rms;
    // With a ceiling of 0.9 the knee is 0.63. A scaled peak of 0.9 gives over = 1, tanh 0.76, and
    // comes out near 0.84. Samples bent this way leave the final loudness somewhat under the
    // target.
    const float knee = ceiling * 0.7f;
    for (float& s : clip) {
        float v = s * gain;
        const float magnitude = std::fabs(v);
        if (magnitude > knee) {
            // Above the knee the level bends smoothly towards the ceiling and never reaches it.
            const float over = (magnitude - knee) / (ceiling - knee);
            const float bent = knee + (ceiling - knee) * std::tanh(over);
            v = v < 0 ? -bent : bent;
        }
        s = v;
    }
}

namespace {

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::uint32_t Get32(const std::uint8_t* p)
{
    // Each byte is widened before shifting, so a top byte of 128 or more doesn't shift into the
    // sign bit of an int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::vector<std::uint8_t> WaveImage(const Clip& clip)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the samples.
    platform::AppendLittleEndian(out, 36 + dataBytes + (dataBytes & 1), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    platform::AppendLittleEndian(out, 16, 4);
    platform::AppendLittleEndian(out, 1, 2);  // PCM
    platform::AppendLittleEndian(out, 1, 2);  // mono
    platform::AppendLittleEndian(out, kRate, 4);
    platform::AppendLittleEndian(out, kRate * 2, 4);
    platform::AppendLittleEndian(out, 2, 2);
    platform::AppendLittleEndian(out, 16, 2);
    PutTag(out, "data");
    platform::AppendLittleEndian(out, dataBytes, 4);
    for (float s : clip) {
        // Clamping first keeps the rounded value within -32767..32767, so the narrowing to 16 bits
        // cannot wrap.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        platform::AppendLittleEndian(
            out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))), 2);
    }
    return out;
}

bool ReadWave(const std::vector<std::uint8_t>& image, Clip* clip)
{
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 || std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        return false;
    std::size_t pos = 12;
    int channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    while (pos + 8 <= image.size()) {
        const std::uint8_t* chunk = image.data() + pos;
        // The loop condition guarantees 8 header bytes here, so the subtractions that limit this
        // size cannot underflow.
        std::size_t size = Get32(chunk + 4);
        // The speech program writes its data size as "unknown" when it streams: take what is there.
        if (size > image.size() - pos - 8) size = image.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            channels = Get16(chunk + 10);
            rate = Get32(chunk + 12);
            bits = Get16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into the image rather than copying, and is used only during this call.
            data = chunk + 8;
            dataBytes = size;
        }
        // Chunks are padded to an even length, so an odd size skips one extra byte. That may step
        // just past the end, which the loop condition then catches.
        pos += 8 + size + (size & 1);
    }
    // Checked after the whole walk, so the chunks may come in either order. The output clip is
    // untouched on failure.
    if (!data || bits != 16 || channels < 1 || channels > 2 || rate == 0) return false;
    const std::size_t frames = dataBytes / (2 * static_cast<std::size_t>(channels));
    Clip source(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += static_cast<float>(static_cast<std::int16_t>(Get16(data + 2 * (i * channels + c)))) / 32768.0f;
        source[i] = sum / static_cast<float>(channels);
    }
    if (rate == static_cast<std::uint32_t>(kRate)) {
        *clip = std::move(source);
        return true;
    }
    // Linear resampling is plenty for speech going to a game mixer.
    const double step = static_cast<double>(rate) / kRate;
    // A 44100 Hz source has a step of 2, so 1000 frames become 500. No frames give no output, so
    // frames - 1 below is never evaluated at zero.
    const std::size_t outFrames = static_cast<std::size_t>(static_cast<double>(frames) / step);
    clip->assign(outFrames, 0.0f);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double x = static_cast<double>(i) * step;
        const std::size_t k = static_cast<std::size_t>(x);
        const float f = static_cast<float>(x - static_cast<double>(k));
        const float a = source[std::min(k, frames - 1)];
        // Past the last sample the neighbour is the last sample itself, so the end holds its level
        // instead of reading out of range.
        const float b = source[std::min(k + 1, frames - 1)];
        (*clip)[i] = a + (b - a) * f;
    }
    return true;
}

}  // namespace sound_gen
