// Fuzz target: RIFF WAVE images, as the sound library could hold them, through the whole load: the chunk
// walk, the wave format, the static buffer, and a play rendered by the offline mixer.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/audio/sounds.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = [] {
        platform::UseOfflineSoundDevice(true);
        return audio::StartSoundDevice();
    }();
    if (!started) std::abort();

    std::size_t format = 0, formatSize = 0, samples = 0, samplesSize = 0;
    if (audio::ParseWaveImage(data, size, &format, &formatSize, &samples, &samplesSize)) {
        // What the walk reports always lies inside the image.
        if (format + formatSize > size || samples + samplesSize > size || formatSize < 14) std::abort();
    }
    constexpr int kSlot = 20;
    if (audio::LoadSoundSlotImage(kSlot, data, size)) {
        std::vector<float> mix(2 * 2048);
        audio::PlaySoundSlot(kSlot);
        platform::RenderAudioOffline(mix.data(), 2048);
        audio::PlaySoundSlotLooping(kSlot);
        platform::RenderAudioOffline(mix.data(), 2048);
        for (float s : mix)
            if (!std::isfinite(s) || s < -1.0f || s > 1.0f) std::abort();
        audio::StopSoundSlot(kSlot);
    }
    audio::ReleaseSoundSlot(kSlot);
    return 0;
}
