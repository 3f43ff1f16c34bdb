// The cost of mixing: one 10 ms block (441 frames at 44100) with sounds playing, resampled from the
// library's 22050 Hz, the way the audio callback renders it. The goal is well under 1% of a core:
// under 100 us per 10 ms block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound.h"

namespace {

void MixBlock(benchmark::State& state)
{
    const int sounds = static_cast<int>(state.range(0));
    platform::UseOfflineSoundDevice(true);
    platform::SoundDevice* device = nullptr;
    if (platform::CreateSoundDevice(&device) != platform::kSoundOk) {
        state.SkipWithError("no offline device");
        return;
    }
    platform::WaveFormat format;            // 16-bit mono 22050: every sound of the library
    const std::uint32_t bytes = 2 * 22050;  // one second
    std::vector<platform::SoundBuffer*> buffers;
    for (int k = 0; k < sounds; ++k) {
        platform::SoundBuffer* buffer = nullptr;
        platform::CreateSoundBuffer(device, 0xE2, &format, bytes, &buffer);
        void* region = nullptr;
        void* second = nullptr;
        std::uint32_t size = 0, secondSize = 0;
        platform::LockSoundBuffer(buffer, 0, bytes, &region, &size, &second, &secondSize);
        auto* samples = static_cast<std::int16_t*>(region);
        for (std::uint32_t i = 0; i < size / 2; ++i)
            samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.05 * (k + 1) * i));
        platform::UnlockSoundBuffer(buffer, region, size, second, secondSize);
        platform::SetSoundBufferVolume(buffer, -300 * k);
        platform::PlaySoundBuffer(buffer, platform::kSoundPlayLooping);
        buffers.push_back(buffer);
    }
    std::vector<float> mix(2 * 441);
    for (auto _ : state) {
        platform::RenderAudioOffline(mix.data(), 441);
        benchmark::DoNotOptimize(mix.data());
    }
    platform::ReleaseSoundDevice(device);
}

}  // namespace

BENCHMARK(MixBlock)->Arg(1)->Arg(8)->Arg(17)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
