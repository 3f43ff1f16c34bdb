// The sound device: secondary buffers hold a copy of their samples, decoded once (when unlocked) into
// floats at their own rate; the mixer, called from the audio callback, resamples each playing buffer to
// the device rate by linear interpolation and adds it into the block at its gain.
//
// Sharing with the audio thread: a buffer's play state (playing, looping, position, gain) and the device's
// list of buffers are written by the game thread only between LockAudio and UnlockAudio, in sections of a
// few stores; the callback runs under the same lock (SDL holds it around every callback). Memory is
// allocated and freed on the game thread only, outside the lock where it can be.
#include "platform/audio/sound.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "platform/audio/audio_device.h"

namespace platform {

struct SoundBuffer {
    SoundDevice* device = nullptr;
    bool primary = false;
    WaveFormat format;
    std::uint32_t size = 0;                 // bytes
    std::uint32_t frames = 0;               // whole frames in the bytes
    std::unique_ptr<std::uint8_t[]> bytes;  // what Lock hands out
    std::unique_ptr<float[]> samples;       // frames x channels, decoded at Unlock
    std::uint64_t step = 0;                 // source frames per device frame, 32.32 fixed point
    std::int32_t volume = 0;
    // Shared with the mixer (audio lock).
    bool playing = false;
    bool looping = false;
    std::uint64_t position = 0;  // in source frames, 32.32 fixed point
    float gain = 1.0f;
};

struct SoundDevice {
    bool offline = false;               // created for tests: no audio device behind it
    bool opened = false;                // holds one use of the audio device
    int level = 0;                      // co-operative level
    int rate = 44100;                   // device frames per second
    std::vector<SoundBuffer*> buffers;  // secondary buffers; the mixer reads it under the audio lock
};

namespace {

constexpr std::uint32_t kMinBufferBytes = 4;
constexpr std::uint32_t kMaxBufferBytes = 0x0FFFFFFF;
constexpr std::uint32_t kMinRate = 100;
constexpr std::uint32_t kMaxRate = 200000;
constexpr std::size_t kReservedBuffers = 256;  // the list never reallocates in normal play

bool g_offline = false;
bool g_acceptDummy = false;
SoundDevice* g_device = nullptr;  // one device per process

// Adds one buffer into the block. Returns with the buffer stopped (position 0) when a single play ends.
void MixBuffer(SoundBuffer& buffer, float* mix, int frames)
{
    const std::uint64_t length = static_cast<std::uint64_t>(buffer.frames) << 32;
    const float* samples = buffer.samples.get();
    const int channels = buffer.format.channels;
    const std::uint32_t last = buffer.frames - 1;
    const float gain = buffer.gain;
    std::uint64_t position = buffer.position;
    for (int i = 0; i < frames; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>(position >> 32);
        const float fraction = static_cast<float>(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        // The frame after the last is the first again when looping, so a loop joins without a step.
        const std::uint32_t next = index < last ? index + 1 : (buffer.looping ? 0 : index);
        if (channels == 1) {
            const float a = samples[index];
            const float value = gain * (a + (samples[next] - a) * fraction);
            mix[2 * i] += value;
            mix[2 * i + 1] += value;
        } else {
            const float l = samples[2 * index];
            const float r = samples[2 * index + 1];
            mix[2 * i] += gain * (l + (samples[2 * next] - l) * fraction);
            mix[2 * i + 1] += gain * (r + (samples[2 * next + 1] - r) * fraction);
        }
        position += buffer.step;
        if (position >= length) {
            if (buffer.looping) {
                position %= length;
            } else {
                buffer.playing = false;
                position = 0;
                break;
            }
        }
    }
    buffer.position = position;
}

// The effects renderer of the audio device: runs on the audio thread under the audio lock.
void MixEffects(float* mix, int frames, void* user)
{
    SoundDevice* device = static_cast<SoundDevice*>(user);
    for (SoundBuffer* buffer : device->buffers) {
        if (buffer->playing && buffer->frames > 0) MixBuffer(*buffer, mix, frames);
    }
}

// Decodes the bytes [from, to) of the buffer, widened to whole frames, into its float samples.
void DecodeSamples(SoundBuffer& buffer, std::uint32_t from, std::uint32_t to)
{
    const std::uint32_t align = buffer.format.blockAlign;
    std::uint32_t first = from / align;
    std::uint32_t end = (to + align - 1) / align;
    if (end > buffer.frames) end = buffer.frames;
    const int channels = buffer.format.channels;
    const std::uint8_t* bytes = buffer.bytes.get();
    float* out = buffer.samples.get();
    for (std::uint32_t frame = first; frame < end; ++frame) {
        for (int c = 0; c < channels; ++c) {
            const std::size_t sample = static_cast<std::size_t>(frame) * channels + c;
            float value;
            if (buffer.format.bitsPerSample == 8) {
                value = (static_cast<float>(bytes[sample]) - 128.0f) * (1.0f / 128.0f);
            } else {
                const std::uint8_t* p = bytes + 2 * sample;
                value = static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8)) * (1.0f / 32768.0f);
            }
            out[sample] = value;
        }
    }
}

bool PlayableFormat(const WaveFormat& format)
{
    if (format.formatTag != 1) return false;
    if (format.channels != 1 && format.channels != 2) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.samplesPerSec < kMinRate || format.samplesPerSec > kMaxRate) return false;
    return format.blockAlign == format.channels * format.bitsPerSample / 8;
}

bool Owns(const SoundBuffer& buffer, const void* region, std::uint32_t size)
{
    const std::uint8_t* start = buffer.bytes.get();
    const std::uint8_t* p = static_cast<const std::uint8_t*>(region);
    return p >= start && p + size <= start + buffer.size;
}

}  // namespace

float SoundVolumeGain(std::int32_t volume)
{
    if (volume <= kSoundVolumeMin) return 0.0f;
    if (volume >= kSoundVolumeMax) return 1.0f;
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

void UseOfflineSoundDevice(bool on) { g_offline = on; }

void AcceptDummySoundDriver(bool on) { g_acceptDummy = on; }

SoundResult CreateSoundDevice(SoundDevice** device)
{
    if (!device) return kSoundInvalidParam;
    *device = nullptr;
    if (g_device) return kSoundAllocated;
    std::unique_ptr<SoundDevice> created(new (std::nothrow) SoundDevice);
    if (!created) return kSoundOutOfMemory;
    created->offline = g_offline;
    if (!created->offline) {
        if (!OpenAudioDevice()) return kSoundNoDriver;
        created->opened = true;
        // SDL's dummy driver plays into nothing: to the game that is no sound card at all.
        if (AudioDeviceIsDummy() && !g_acceptDummy) {
            CloseAudioDevice();
            return kSoundNoDriver;
        }
    }
    created->rate = AudioSampleRate();
    created->buffers.reserve(kReservedBuffers);
    g_device = created.release();
    SetEffectsRenderer(MixEffects, g_device);
    *device = g_device;
    return kSoundOk;
}

SoundResult SetSoundCooperativeLevel(SoundDevice* device, int level)
{
    if (!device || device != g_device) return kSoundInvalidParam;
    if (level < 1 || level > 3) return kSoundInvalidParam;
    device->level = level;
    return kSoundOk;
}

void ReleaseSoundDevice(SoundDevice* device)
{
    if (!device || device != g_device) return;
    SetEffectsRenderer(nullptr, nullptr);
    for (SoundBuffer* buffer : device->buffers) delete buffer;
    device->buffers.clear();
    if (device->opened) CloseAudioDevice();
    delete device;
    g_device = nullptr;
}

SoundResult CreateSoundBuffer(SoundDevice* device, std::uint32_t flags, const WaveFormat* format, std::uint32_t size,
                              SoundBuffer** buffer)
{
    if (!buffer) return kSoundInvalidParam;
    *buffer = nullptr;
    if (!device || device != g_device) return kSoundInvalidParam;
    if (flags & kSoundBufferPrimary) {
        if (flags != kSoundBufferPrimary || format || size != 0) return kSoundInvalidParam;
        SoundBuffer* primary = new (std::nothrow) SoundBuffer;
        if (!primary) return kSoundOutOfMemory;
        primary->device = device;
        primary->primary = true;
        *buffer = primary;
        return kSoundOk;
    }
    if (!format || size < kMinBufferBytes || size > kMaxBufferBytes) return kSoundInvalidParam;
    if (!PlayableFormat(*format)) return kSoundBadFormat;
    std::unique_ptr<SoundBuffer> created(new (std::nothrow) SoundBuffer);
    if (!created) return kSoundOutOfMemory;
    created->device = device;
    created->format = *format;
    created->size = size;
    created->frames = size / format->blockAlign;
    created->bytes.reset(new (std::nothrow) std::uint8_t[size]());
    created->samples.reset(
        new (std::nothrow) float[static_cast<std::size_t>(created->frames) * format->channels + 1]());
    if (!created->bytes || !created->samples) return kSoundOutOfMemory;
    created->step =
        (static_cast<std::uint64_t>(format->samplesPerSec) << 32) / static_cast<std::uint64_t>(device->rate);
    LockAudio();
    device->buffers.push_back(created.get());
    UnlockAudio();
    *buffer = created.release();
    return kSoundOk;
}

void ReleaseSoundBuffer(SoundBuffer* buffer)
{
    if (!buffer) return;
    if (!buffer->primary && buffer->device == g_device && g_device) {
        std::vector<SoundBuffer*>& list = g_device->buffers;
        LockAudio();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == buffer) {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        }
        UnlockAudio();
    }
    delete buffer;
}

SoundResult LockSoundBuffer(SoundBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** region1,
                            std::uint32_t* size1, void** region2, std::uint32_t* size2)
{
    if (!buffer || !region1 || !size1) return kSoundInvalidParam;
    *region1 = nullptr;
    *size1 = 0;
    if (region2) *region2 = nullptr;
    if (size2) *size2 = 0;
    if (buffer->primary) return kSoundInvalidCall;
    if (offset >= buffer->size || bytes == 0 || bytes > buffer->size) return kSoundInvalidParam;
    const std::uint32_t first = bytes < buffer->size - offset ? bytes : buffer->size - offset;
    if (first < bytes && (!region2 || !size2)) return kSoundInvalidParam;
    *region1 = buffer->bytes.get() + offset;
    *size1 = first;
    if (first < bytes) {
        *region2 = buffer->bytes.get();
        *size2 = bytes - first;
    }
    return kSoundOk;
}

SoundResult UnlockSoundBuffer(SoundBuffer* buffer, void* region1, std::uint32_t size1, void* region2,
                              std::uint32_t size2)
{
    if (!buffer || buffer->primary) return kSoundInvalidParam;
    if ((region1 && !Owns(*buffer, region1, size1)) || (region2 && !Owns(*buffer, region2, size2)))
        return kSoundInvalidParam;
    // Only the game thread starts a buffer, so one that is not playing now stays silent while it is decoded
    // and needs no lock (loading a long clip then never delays the callback). One refilled while it plays
    // is decoded under the lock, so the mixer never reads it half-written.
    LockAudio();
    const bool playing = buffer->playing;
    if (!playing) UnlockAudio();
    const std::uint8_t* start = buffer->bytes.get();
    if (region1 && size1)
        DecodeSamples(*buffer, static_cast<std::uint32_t>(static_cast<std::uint8_t*>(region1) - start),
                      static_cast<std::uint32_t>(static_cast<std::uint8_t*>(region1) - start) + size1);
    if (region2 && size2)
        DecodeSamples(*buffer, static_cast<std::uint32_t>(static_cast<std::uint8_t*>(region2) - start),
                      static_cast<std::uint32_t>(static_cast<std::uint8_t*>(region2) - start) + size2);
    if (playing) UnlockAudio();
    return kSoundOk;
}

SoundResult SetSoundBufferPosition(SoundBuffer* buffer, std::uint32_t position)
{
    if (!buffer) return kSoundInvalidParam;
    if (buffer->primary) return kSoundInvalidCall;
    if (position > buffer->size) return kSoundInvalidParam;
    std::uint64_t frame = position / buffer->format.blockAlign;
    if (frame >= buffer->frames) frame = 0;
    LockAudio();
    buffer->position = frame << 32;
    UnlockAudio();
    return kSoundOk;
}

SoundResult GetSoundBufferPosition(SoundBuffer* buffer, std::uint32_t* position)
{
    if (!buffer || !position) return kSoundInvalidParam;
    if (buffer->primary) {
        *position = 0;
        return kSoundOk;
    }
    LockAudio();
    const std::uint64_t frame = buffer->position >> 32;
    UnlockAudio();
    *position = static_cast<std::uint32_t>(frame * buffer->format.blockAlign);
    return kSoundOk;
}

std::uint32_t SoundBufferMillisecondsLeft(SoundBuffer* buffer)
{
    if (!buffer || buffer->primary || buffer->format.samplesPerSec == 0) return 0;
    LockAudio();
    const std::uint64_t frame = buffer->position >> 32;
    UnlockAudio();
    const std::uint64_t left = frame < buffer->frames ? buffer->frames - frame : 0;
    const std::uint64_t rate = buffer->format.samplesPerSec;
    return static_cast<std::uint32_t>((left * 1000 + rate - 1) / rate);
}

SoundResult SetSoundBufferVolume(SoundBuffer* buffer, std::int32_t volume)
{
    if (!buffer) return kSoundInvalidParam;
    if (volume < kSoundVolumeMin || volume > kSoundVolumeMax) return kSoundInvalidParam;
    const float gain = SoundVolumeGain(volume);
    LockAudio();
    buffer->volume = volume;
    buffer->gain = gain;
    UnlockAudio();
    return kSoundOk;
}

SoundResult GetSoundBufferVolume(SoundBuffer* buffer, std::int32_t* volume)
{
    if (!buffer || !volume) return kSoundInvalidParam;
    *volume = buffer->volume;
    return kSoundOk;
}

SoundResult PlaySoundBuffer(SoundBuffer* buffer, std::uint32_t flags)
{
    if (!buffer || (flags & ~kSoundPlayLooping)) return kSoundInvalidParam;
    // The primary buffer only ever plays looping, as the sound interface demands.
    if (buffer->primary && !(flags & kSoundPlayLooping)) return kSoundInvalidParam;
    LockAudio();
    buffer->playing = true;
    buffer->looping = (flags & kSoundPlayLooping) != 0;
    UnlockAudio();
    return kSoundOk;
}

SoundResult StopSoundBuffer(SoundBuffer* buffer)
{
    if (!buffer) return kSoundInvalidParam;
    LockAudio();
    buffer->playing = false;
    UnlockAudio();
    return kSoundOk;
}

SoundResult GetSoundBufferStatus(SoundBuffer* buffer, std::uint32_t* status)
{
    if (!buffer || !status) return kSoundInvalidParam;
    LockAudio();
    *status =
        (buffer->playing ? kSoundStatusPlaying : 0) | (buffer->playing && buffer->looping ? kSoundStatusLooping : 0);
    UnlockAudio();
    return kSoundOk;
}

}  // namespace platform
