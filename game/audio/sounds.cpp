// The sound slots over the platform's sound device: loading WAVE resources by name from the sound library
// into static buffers, and playing, looping and stopping them by slot number.
//
// Index: the table and its names; RIFF walking (ParseWaveImage); loading (LoadWaveBuffer); the device;
// the slot operations; the gated plays; the error box.
#include "game/audio/sounds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"
#include "platform/audio/sound.h"
#include "platform/storage/libraries.h"
#include "platform/storage/little_endian.h"
#include "platform/system/clock.h"
#include "platform/video/window.h"

namespace audio {

SoundSlotTable Sounds;

const char* const kEffectSetNames[kLastEffectSlot - kFirstEffectSlot + 1] = {
    "FLOOP", "BLUUP", "YEAH",  "POOL", "EXTRA", "SPIN",     "BOING",    "FALL",  "UHOH",
    "CRASH", "DIE2",  "GREEN", "WW",   "UGG",   "GAMEOVER", "JOYSTICK", "MOUSE",
};

const char* const kWaveNames[kWaveNameCount] = {
    // The opening screens, the title, the menu and the exit.
    "DRUMS",
    "FANFARE",
    "SPLASH",
    "BOING",
    "GAME",
    "CSET",
    "vc21",
    "vc22",
    "BUTTON",
    // The level scenes.
    "vc12",
    "vc13",
    "vc15",
    "vc16",
    "vc17",
    "vc18",
    "vc19",
    "vc20",
    // Screens and dialogs that speak.
    "vc3",
    "vc4",
    "vc6",
    "vc7",
    "vc8",
    "vc9",
    "vc10",
    "vc11",
    "CNTT",
    "LTT",
    // The effect set.
    "FLOOP",
    "BLUUP",
    "YEAH",
    "POOL",
    "EXTRA",
    "SPIN",
    "FALL",
    "UHOH",
    "CRASH",
    "DIE2",
    "GREEN",
    "WW",
    "UGG",
    "GAMEOVER",
    "JOYSTICK",
    "MOUSE",
};

namespace {

// The flags of every slot's buffer: static, frequency, pan and volume control (0xE2).
constexpr std::uint32_t kSlotBufferFlags = platform::kSoundBufferStatic | platform::kSoundBufferCtrlFrequency |
                                           platform::kSoundBufferCtrlPan | platform::kSoundBufferCtrlVolume;

// The largest sound a buffer takes (the sound interface's limit, which the stored sounds respect).
constexpr std::size_t kMaxBufferBytes = 0x0FFFFFFF;

bool ValidSlot(int slot) { return slot >= 0 && slot < kSoundSlots; }

using platform::ReadLe16;
using platform::ReadLe32;

// The wave format from the format chunk's bytes (at least 14). A 14-byte header has no sample size: for
// PCM it follows from the block size and the channels.
platform::WaveFormat DecodeWaveFormat(const std::uint8_t* bytes, std::size_t size)
{
    platform::WaveFormat format;
    format.formatTag = ReadLe16(bytes);
    format.channels = ReadLe16(bytes + 2);
    format.samplesPerSec = ReadLe32(bytes + 4);
    format.avgBytesPerSec = ReadLe32(bytes + 8);
    format.blockAlign = ReadLe16(bytes + 12);
    if (size >= 16)
        format.bitsPerSample = ReadLe16(bytes + 14);
    else
        format.bitsPerSample =
            format.channels ? static_cast<std::uint16_t>(format.blockAlign * 8 / format.channels) : 0;
    return format;
}

// The attenuation of every play, from the effects volume 0..100 (a stored value outside is held to it).
std::int32_t WaveAttenuation()
{
    int volume = settings::Settings.waveVolume;
    if (volume < 0) volume = 0;
    if (volume > 100) volume = 100;
    return (volume - 100) * 10;
}

// A buffer holding the sound of a RIFF WAVE image, or null.
platform::SoundBuffer* LoadWaveImage(const std::uint8_t* image, std::size_t imageSize)
{
    std::size_t format = 0, formatSize = 0, data = 0, dataSize = 0;
    if (!ParseWaveImage(image, imageSize, &format, &formatSize, &data, &dataSize)) return nullptr;
    if (dataSize > kMaxBufferBytes) return nullptr;
    platform::WaveFormat waveFormat = DecodeWaveFormat(image + format, formatSize);
    platform::SoundBuffer* buffer = nullptr;
    if (platform::CreateSoundBuffer(Sounds.device, kSlotBufferFlags, &waveFormat, static_cast<std::uint32_t>(dataSize),
                                    &buffer) != platform::kSoundOk)
        return nullptr;
    void* region1 = nullptr;
    void* region2 = nullptr;
    std::uint32_t size1 = 0, size2 = 0;
    if (platform::LockSoundBuffer(buffer, 0, static_cast<std::uint32_t>(dataSize), &region1, &size1, &region2,
                                  &size2) != platform::kSoundOk ||
        data == 0 || dataSize == 0) {
        platform::ReleaseSoundBuffer(buffer);
        return nullptr;
    }
    const std::uint8_t* samples = image + data;
    std::size_t first = size1 < dataSize ? size1 : dataSize;
    std::memcpy(region1, samples, first);
    if (region2 && first < dataSize) {
        std::size_t rest = dataSize - first;
        std::memcpy(region2, samples + first, rest < size2 ? rest : size2);
    }
    platform::UnlockSoundBuffer(buffer, region1, size1, region2, size2);
    return buffer;
}

// A buffer holding the named WAVE resource of the sound library, or null.
platform::SoundBuffer* LoadWaveBuffer(const char* name)
{
    std::vector<std::uint8_t> image;
    if (!name || !platform::FindResourceData(frame::SoundLibrary, "WAVE", name, &image)) return nullptr;
    return LoadWaveImage(image.data(), image.size());
}

bool PlaySlot(int slot, std::uint32_t flags, int reportFailure)
{
    if (!Sounds.device || !ValidSlot(slot) || !Sounds.slots[slot].buffer) return false;
    platform::SoundBuffer* buffer = Sounds.slots[slot].buffer;
    platform::SetSoundBufferPosition(buffer, 0);
    platform::SetSoundBufferVolume(buffer, WaveAttenuation());
    platform::SoundResult result = platform::PlaySoundBuffer(buffer, flags);
    if (result == platform::kSoundOk) return true;
    if (reportFailure) {
        if (const char* text = SoundErrorText(result, 1)) SoundErrorBox("DSound P", text);
    }
    return false;
}

}  // namespace

// The walk follows the chunk rules of the format: the image ends at 8 + the RIFF length (and never past
// the bytes there are); each chunk is an identifier, a size and its data, padded to an even length. All
// arithmetic is 64-bit, so a size near 4 GiB cannot wrap a position back into the image.
bool ParseWaveImage(const std::uint8_t* image, std::size_t imageSize, std::size_t* format, std::size_t* formatSize,
                    std::size_t* data, std::size_t* dataSize)
{
    if (format) *format = 0;
    if (formatSize) *formatSize = 0;
    if (data) *data = 0;
    if (dataSize) *dataSize = 0;
    if (!image || imageSize < 12) return false;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return false;
    std::uint64_t end = 8 + static_cast<std::uint64_t>(ReadLe32(image + 4));
    if (end > imageSize) end = imageSize;
    std::uint64_t position = 12;
    if (position >= end) return false;

    const bool wantFormat = format || formatSize;
    const bool wantData = data || dataSize;
    bool haveFormat = false;
    bool haveData = false;
    for (;;) {
        if (position + 8 > end) return false;  // no room for a chunk header
        const std::uint8_t* chunk = image + position;
        const std::uint64_t size = ReadLe32(chunk + 4);
        const std::uint64_t body = position + 8;
        const std::uint64_t available = end - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && wantFormat && !haveFormat) {
            if (size < 14 || available < 14) return false;
            if (format) *format = static_cast<std::size_t>(body);
            if (formatSize) *formatSize = static_cast<std::size_t>(size < available ? size : available);
            haveFormat = true;
            if (!wantData || haveData) return true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && wantData && !haveData) {
            if (data) *data = static_cast<std::size_t>(body);
            if (dataSize) *dataSize = static_cast<std::size_t>(size < available ? size : available);
            haveData = true;
            if (!wantFormat || haveFormat) return true;
        }
        position = body + size + (size & 1);
        if (position >= end) return false;
    }
}

bool StartSoundDevice()
{
    if (Sounds.device) return true;
    platform::SoundDevice* device = nullptr;
    platform::SoundResult result = platform::CreateSoundDevice(&device);
    if (result != platform::kSoundOk) {
        if (const char* text = SoundErrorText(result, 0)) SoundErrorBox("DSound", text);
        return false;
    }
    result = platform::SetSoundCooperativeLevel(device, platform::kSoundCooperativePriority);
    if (result != platform::kSoundOk) {
        if (const char* text = SoundErrorText(result, 0)) SoundErrorBox("DSound 2", text);
        platform::ReleaseSoundDevice(device);
        return false;
    }
    Sounds.device = device;
    // A primary buffer that will not play is not worth a message: the device mixes all the same.
    platform::SoundBuffer* primary = nullptr;
    if (platform::CreateSoundBuffer(device, platform::kSoundBufferPrimary, nullptr, 0, &primary) ==
        platform::kSoundOk) {
        if (platform::PlaySoundBuffer(primary, platform::kSoundPlayLooping) == platform::kSoundOk)
            Sounds.primary = primary;
        else
            platform::ReleaseSoundBuffer(primary);
    }
    return true;
}

bool LoadSoundSlot(int slot, const char* name)
{
    if (!Sounds.device || !ValidSlot(slot)) return false;
    ReleaseSoundSlot(slot);
    Sounds.slots[slot].buffer = LoadWaveBuffer(name);
    return Sounds.slots[slot].buffer != nullptr;
}

bool LoadSoundSlotImage(int slot, const std::uint8_t* image, std::size_t imageSize)
{
    if (!Sounds.device || !ValidSlot(slot)) return false;
    ReleaseSoundSlot(slot);
    Sounds.slots[slot].buffer = LoadWaveImage(image, imageSize);
    return Sounds.slots[slot].buffer != nullptr;
}

bool ReleaseSoundSlot(int slot)
{
    if (!ValidSlot(slot)) return true;
    if (Sounds.slots[slot].buffer) platform::ReleaseSoundBuffer(Sounds.slots[slot].buffer);
    Sounds.slots[slot].buffer = nullptr;
    return true;
}

bool PlaySoundSlot(int slot) { return PlaySlot(slot, 0, 1); }

bool PlaySoundSlotLooping(int slot) { return PlaySlot(slot, platform::kSoundPlayLooping, 0); }

bool StopSoundSlot(int slot)
{
    if (!Sounds.device || !ValidSlot(slot) || !Sounds.slots[slot].buffer) return false;
    return platform::StopSoundBuffer(Sounds.slots[slot].buffer) == platform::kSoundOk;
}

bool SlotIsPlaying(int slot)
{
    if (!Sounds.device || !ValidSlot(slot) || !Sounds.slots[slot].buffer) return false;
    std::uint32_t status = 0;
    if (platform::GetSoundBufferStatus(Sounds.slots[slot].buffer, &status) != platform::kSoundOk) return false;
    return (status & platform::kSoundStatusPlaying) != 0;
}

void WaitForSlotToEnd(int slot, int maxMilliseconds)
{
    if (!SlotIsPlaying(slot) || maxMilliseconds <= 0) return;
    const std::uint32_t left = platform::SoundBufferMillisecondsLeft(Sounds.slots[slot].buffer);
    const std::uint32_t limit = std::min(left, static_cast<std::uint32_t>(maxMilliseconds));
    const std::uint32_t start = platform::Milliseconds();
    while (SlotIsPlaying(slot) && platform::Milliseconds() - start < limit)
        platform::SleepMilliseconds(std::min<std::uint32_t>(10, limit - (platform::Milliseconds() - start)));
}

void PlayEffect(int slot)
{
    if (settings::Settings.soundAllowed) PlaySoundSlot(slot);
}

void PlayVoice(int slot)
{
    if (settings::Settings.voiceAllowed) PlaySoundSlot(slot);
}

void PlayEffectLooping(int slot)
{
    if (settings::Settings.soundAllowed) PlaySoundSlotLooping(slot);
}

void WithVoice(int slot, const char* clip, const std::function<void()>& during)
{
    LoadSoundSlot(slot, clip);
    PlayVoice(slot);
    during();
    ReleaseSoundSlot(slot);
}

void InstallDialogSounds()
{
    ui::SoundHooks.click = [] { PlayEffect(kSlotButton); };
    ui::SoundHooks.nameLimit = [] { PlayEffect(kSlotUhOh); };
}

void LoadEffectSet()
{
    for (int slot = kFirstEffectSlot; slot <= kLastEffectSlot; ++slot)
        LoadSoundSlot(slot, kEffectSetNames[slot - kFirstEffectSlot]);
}

void ReleaseAllSounds()
{
    for (int slot = 0; slot < kSoundSlots; ++slot) ReleaseSoundSlot(slot);
    if (Sounds.primary) {
        platform::StopSoundBuffer(Sounds.primary);
        platform::ReleaseSoundBuffer(Sounds.primary);
        Sounds.primary = nullptr;
    }
    if (Sounds.device) platform::ReleaseSoundDevice(Sounds.device);
    Sounds.device = nullptr;
}

const char* SoundErrorText(std::int32_t result, int allowNoDriver)
{
    switch (result) {
    case platform::kSoundAllocated: return "Already in use";
    case platform::kSoundNoAggregation: return "Aggregation Not Supported";
    case platform::kSoundOutOfMemory: return "Out of Memory Not Supported";
    case platform::kSoundInvalidParam: return "INVALID Parameter";
    case platform::kSoundNoDriver: return allowNoDriver ? "No Driver Found" : nullptr;
    default: return nullptr;
    }
}

void SoundErrorBox(const char* title, const char* text)
{
    ui::FlipToGdi();
    // The two-button message dialog; which button was pressed does not matter.
    ui::AskYesNo(text, title);
    platform::ReleasePointerConfinement();
    platform::HideSystemCursor();
}

}  // namespace audio
