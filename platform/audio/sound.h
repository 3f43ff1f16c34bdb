// The sound device: static sound buffers mixed in software into the one audio device of the process
// (platform/audio/audio_device). Stands in for the system sound interface the game was designed on: a device
// at priority level for the main window, a primary buffer playing in a loop, static secondary buffers
// created from a wave format and a size, locked and filled, played once or looping from their position,
// stopped (the position stays), with a volume in hundredths of a decibel.
//
// Game thread: every function. The mixer runs on the audio thread and reads the buffers' play state;
// the game side changes that state in very short sections under the audio lock, so the callback is never
// held longer than a few stores, and never allocates, blocks or touches a file.
//
// No device: when no real audio output exists (no sound card, or only SDL's dummy driver) the device
// cannot be created (kSoundNoDriver) and the game goes on silently. Tests call UseOfflineSoundDevice so
// that a device can be created without any output, and render the mix with RenderAudioOffline.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Result codes, with the values of the interface the game was designed on.
using SoundResult = std::int32_t;
constexpr SoundResult kSoundOk = 0;
constexpr SoundResult kSoundAllocated = static_cast<SoundResult>(0x8878000Au);  // already in use
constexpr SoundResult kSoundNoAggregation = static_cast<SoundResult>(0x80040110u);
constexpr SoundResult kSoundOutOfMemory = static_cast<SoundResult>(0x8007000Eu);
constexpr SoundResult kSoundInvalidParam = static_cast<SoundResult>(0x80070057u);
constexpr SoundResult kSoundNoDriver = static_cast<SoundResult>(0x88780078u);
constexpr SoundResult kSoundBadFormat = static_cast<SoundResult>(0x88780064u);
constexpr SoundResult kSoundInvalidCall = static_cast<SoundResult>(0x88780032u);
constexpr SoundResult kSoundGeneric = static_cast<SoundResult>(0x80004005u);

// Buffer flags (the values the game's sound calls pass). A primary buffer has no format and no samples.
constexpr std::uint32_t kSoundBufferPrimary = 0x00000001;
constexpr std::uint32_t kSoundBufferStatic = 0x00000002;
constexpr std::uint32_t kSoundBufferCtrlFrequency = 0x00000020;
constexpr std::uint32_t kSoundBufferCtrlPan = 0x00000040;
constexpr std::uint32_t kSoundBufferCtrlVolume = 0x00000080;

constexpr std::uint32_t kSoundPlayLooping = 0x00000001;  // play flag
constexpr int kSoundCooperativePriority = 2;             // co-operative level

// Status bits of GetSoundBufferStatus.
constexpr std::uint32_t kSoundStatusPlaying = 0x00000001;
constexpr std::uint32_t kSoundStatusLooping = 0x00000004;

constexpr std::int32_t kSoundVolumeMax = 0;       // full volume
constexpr std::int32_t kSoundVolumeMin = -10000;  // -100 dB: silence

// The wave format of a secondary buffer. Playable: PCM (tag 1), 1 or 2 channels, 8 (unsigned) or 16
// (signed little-endian) bits, 100 to 200000 frames per second, blockAlign = channels x bits / 8.
struct WaveFormat {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t samplesPerSec = 22050;
    std::uint32_t avgBytesPerSec = 44100;
    std::uint16_t blockAlign = 2;
    std::uint16_t bitsPerSample = 16;
};

struct SoundDevice;  // opaque
struct SoundBuffer;  // opaque

// The default device. kSoundNoDriver when no real output exists (see above). One device per process:
// kSoundAllocated while another exists.
SoundResult CreateSoundDevice(SoundDevice** device);
// The co-operative level for the main window (the one window of the process).
SoundResult SetSoundCooperativeLevel(SoundDevice* device, int level);
// Releases the device and every buffer still created from it.
void ReleaseSoundDevice(SoundDevice* device);

// A buffer: kSoundBufferPrimary alone (format null, size 0) gives the primary buffer; otherwise a
// secondary buffer of `size` bytes in `format` (copied), silent until locked and filled.
SoundResult CreateSoundBuffer(SoundDevice* device, std::uint32_t flags, const WaveFormat* format, std::uint32_t size,
                              SoundBuffer** buffer);
void ReleaseSoundBuffer(SoundBuffer* buffer);

// Locks `bytes` bytes from `offset` for writing. The buffer is circular: a region that runs past its end
// continues at its start in the second region. Unlock hands the samples to the mixer.
SoundResult LockSoundBuffer(SoundBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** region1,
                            std::uint32_t* size1, void** region2, std::uint32_t* size2);
SoundResult UnlockSoundBuffer(SoundBuffer* buffer, void* region1, std::uint32_t size1, void* region2,
                              std::uint32_t size2);

// Play position in bytes (rounded down to a whole frame). Set it while playing to jump.
SoundResult SetSoundBufferPosition(SoundBuffer* buffer, std::uint32_t position);
SoundResult GetSoundBufferPosition(SoundBuffer* buffer, std::uint32_t* position);
// Volume in hundredths of a decibel, kSoundVolumeMin..0; heard as a gain of 10^(volume / 2000).
SoundResult SetSoundBufferVolume(SoundBuffer* buffer, std::int32_t volume);
SoundResult GetSoundBufferVolume(SoundBuffer* buffer, std::int32_t* volume);
// Plays from the current position, once (to the end, where the position returns to 0 and the buffer
// stops) or looping (kSoundPlayLooping). A primary buffer only records that it plays.
SoundResult PlaySoundBuffer(SoundBuffer* buffer, std::uint32_t flags);
// Stops; the position stays where it was.
SoundResult StopSoundBuffer(SoundBuffer* buffer);
SoundResult GetSoundBufferStatus(SoundBuffer* buffer, std::uint32_t* status);
// What is left to play from the current position, in milliseconds rounded up (0 for a primary buffer):
// how long a sound played once may still be heard.
std::uint32_t SoundBufferMillisecondsLeft(SoundBuffer* buffer);

// Tests: with `on`, CreateSoundDevice succeeds without any audio output, and the mix is rendered only by
// RenderAudioOffline (platform/audio/audio_device.h) at its 44100 frames per second.
void UseOfflineSoundDevice(bool on);

// Tests: with `on`, SDL's dummy driver counts as a device, so the mixer runs on SDL's audio thread in real
// time while the game thread plays, stops and releases (the sharing between the two threads is tested).
void AcceptDummySoundDriver(bool on);

// The gain of a volume in hundredths of a decibel (0 for kSoundVolumeMin and below).
float SoundVolumeGain(std::int32_t volume);

}  // namespace platform
