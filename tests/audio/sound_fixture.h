// Shared pieces of the sound tests: WAVE images built by hand, a sound library made of them, and a
// fixture with an offline device (nothing is heard; the mix is rendered by RenderAudioOffline).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sound_test {

using Bytes = std::vector<std::uint8_t>;

// One chunk: identifier and contents; a pad byte follows odd contents unless `pad` is false.
struct Chunk {
    std::string id;
    Bytes body;
    bool pad = true;
    std::uint32_t declaredSize = 0xFFFFFFFFu;  // the size field; all ones: the body's own size
};

Bytes FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                 std::size_t size = 16);
// "RIFF", length (the real one unless given), "WAVE", the chunks.
Bytes RiffImage(const std::vector<Chunk>& chunks, std::int64_t riffLength = -1);
// A plain PCM image of 16-bit samples.
Bytes Pcm16(const std::vector<std::int16_t>& samples, std::uint16_t channels, std::uint32_t rate);

// A ramp 0, step, 2 step... of `frames` mono 16-bit frames at 44100 (the offline mixing rate, so the
// mixer's output is the samples themselves).
std::vector<std::int16_t> Ramp(int frames, int step);

class SoundTest : public ::testing::Test {
protected:
    // An offline device, every switch on at full volume, and a sound library of `waves` (name, image).
    void SetUp() override;
    void TearDown() override;
    void UseLibrary(const std::vector<std::pair<std::string, Bytes>>& waves);
    // Renders `frames` frames of the mix: interleaved left, right.
    std::vector<float> Render(int frames);

    std::string libraryDir_;
};

}  // namespace sound_test
