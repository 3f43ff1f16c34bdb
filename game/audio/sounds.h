// The sound slots: every short sound of the game (effects, spoken voice clips, the click of dialog
// buttons) is a WAVE resource of the sound library, loaded by name into one of 50 numbered slots and
// played by slot number. A slot holds at most one sound and plays one instance at a time: playing it
// again restarts it from the beginning.
//
// Game thread only. The slot operations do not look at the user's switches; callers use PlayEffect or
// PlayVoice, which test settings::Settings.soundAllowed / voiceAllowed first. Every play is at the
// attenuation (waveVolume - 100) x 10 hundredths of a decibel, read at the play.
//
// Written by: this concern only. Read by: tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {
struct SoundDevice;
struct SoundBuffer;
}  // namespace platform

namespace audio {

constexpr int kSoundSlots = 50;

// The slots of the game's sounds (the table in docs/SOUND.md): every slot number is given to its owner
// here, and the check below keeps them apart.
constexpr int kSlotIntroDrums = 1;    // "DRUMS" (splash), "vc21" (logo)
constexpr int kSlotIntro = 2;         // "FANFARE", "GAME"/"CSET", "BOING" (title, round start), "vc22" (exit)
constexpr int kSlotSplash = 3;        // "SPLASH"
constexpr int kSlotIntermission = 4;  // the intermission clips
constexpr int kSlotMenuVoice = 5;     // "GAME" on the main menu
constexpr int kSlotScratchVoice = 7;  // "vc3".."vc11", loaded by screens and dialogs
constexpr int kSlotBestScore = 9;     // "CNTT"
constexpr int kFirstEffectSlot = 10;  // the effect set: slots 10 to 26, in the order of kEffectSetNames
constexpr int kSlotFloop = 10;        // "FLOOP"
constexpr int kSlotBluup = 11;        // "BLUUP": a landing
constexpr int kSlotYeah = 12;         // "YEAH"
constexpr int kSlotPool = 13;         // "POOL"
constexpr int kSlotExtra = 14;        // "EXTRA": an extra life
constexpr int kSlotSpin = 15;         // "SPIN", looping during a bird's flight
constexpr int kSlotBoing = 16;        // "BOING"
constexpr int kSlotFall = 17;         // "FALL"
constexpr int kSlotUhOh = 18;         // "UHOH"; also the name entry's full field
constexpr int kSlotCrash = 19;        // "CRASH"
constexpr int kSlotDie = 20;          // "DIE2"
constexpr int kSlotGreen = 21;        // "GREEN": the seal turns a tessel back
constexpr int kSlotWw = 22;           // "WW"
constexpr int kSlotUgg = 23;          // "UGG"
constexpr int kSlotGameOver = 24;     // "GAMEOVER" (voice)
constexpr int kSlotJoystick = 25;     // "JOYSTICK" (voice)
constexpr int kSlotMouse = 26;        // "MOUSE" (voice)
constexpr int kLastEffectSlot = 26;
constexpr int kSlotScoreTable = 30;  // "LTT" (voice)
constexpr int kSlotButton = 36;      // "BUTTON", the click of every button and menu choice
constexpr int kSlotTestWave = 45;    // "FLOOP" for the sound settings dialog's "Test Wave"

namespace detail {
// The slots outside the effect set, each its owner's alone.
constexpr int kOwnSlots[] = {kSlotIntroDrums, kSlotIntro,      kSlotSplash,     kSlotIntermission, kSlotMenuVoice,
                             kSlotScratchVoice, kSlotBestScore, kSlotScoreTable, kSlotButton,       kSlotTestWave};
constexpr bool SlotsAreApart()
{
    if (kFirstEffectSlot > kLastEffectSlot || kLastEffectSlot >= kSoundSlots) return false;
    for (const int& a : kOwnSlots) {
        if (a < 0 || a >= kSoundSlots || (a >= kFirstEffectSlot && a <= kLastEffectSlot)) return false;
        for (const int& b : kOwnSlots)
            if (&a != &b && a == b) return false;
    }
    return true;
}
static_assert(SlotsAreApart(), "two owners share a sound slot, or one is inside the effect set");
}  // namespace detail

// One slot: empty, or owning one static buffer holding a copy of its sound's samples.
struct SoundSlot {
    platform::SoundBuffer* buffer = nullptr;  // null when the slot is empty
};

// The sound device and the table of slots.
struct SoundSlotTable {
    platform::SoundDevice* device = nullptr;   // null: no device; every slot operation fails
    platform::SoundBuffer* primary = nullptr;  // the primary buffer, playing in a loop while the device lives
    SoundSlot slots[kSoundSlots];              // slots 0 to 49
};

extern SoundSlotTable Sounds;  // the one table of the game

// The names of the effect set, slots 10 to 26 in order.
extern const char* const kEffectSetNames[kLastEffectSlot - kFirstEffectSlot + 1];
// Every WAVE name the game loads into some slot: the sound library must hold them all.
constexpr int kWaveNameCount = 43;
extern const char* const kWaveNames[kWaveNameCount];

// Creates the device (priority level for the main window) and starts its primary buffer looping.
// Succeeds at once when the device exists. A failure shows SoundErrorBox "DSound" / "DSound 2" for the
// result codes it names, and leaves no device.
bool StartSoundDevice();

// Loads the WAVE resource `name` of the sound library into `slot`. Fails at once without a device (the
// slot untouched); otherwise releases the slot's sound first and succeeds when the slot holds the new one.
bool LoadSoundSlot(int slot, const char* name);
// As LoadSoundSlot, from a RIFF WAVE image in memory rather than the sound library (tests, fuzzing).
bool LoadSoundSlotImage(int slot, const std::uint8_t* image, std::size_t imageSize);
// Empties the slot. Always succeeds, with or without a device.
bool ReleaseSoundSlot(int slot);
// Plays the slot once from the start at the current wave volume. Fails silently without a device or
// sound; a failed play shows SoundErrorBox "DSound P" for the result codes it names.
bool PlaySoundSlot(int slot);
// As PlaySoundSlot, looping, and never shows a failure.
bool PlaySoundSlotLooping(int slot);
// Stops the slot; its position stays where it stopped (the next play rewinds anyway).
bool StopSoundSlot(int slot);

// The slot's sound is playing now.
bool SlotIsPlaying(int slot);
// Waits until the slot's sound has ended, at most `maxMilliseconds` and never longer than what was left of
// the sound when the wait began (an output that has stalled or drains slowly does not hold the caller);
// no wait for a slot that is not playing. The program's exit lets its farewell voice be heard before
// ReleaseAllSounds cuts every sound off.
void WaitForSlotToEnd(int slot, int maxMilliseconds);

// PlaySoundSlot when the user's "Sound Effects" switch is on.
void PlayEffect(int slot);
// PlaySoundSlot when the user's "Voice Effects" switch is on.
void PlayVoice(int slot);
// PlaySoundSlotLooping, gated like PlayEffect (the flight of a carrier bird).
void PlayEffectLooping(int slot);

// A voice clip that goes with a dialog: `clip` into `slot`, PlayVoice, `during` (the dialog), then the slot
// emptied again.
void WithVoice(int slot, const char* clip, const std::function<void()>& during);
// Gives the game's dialogs their sounds (ui::SoundHooks: the click of kSlotButton, the name entry's kSlotUhOh); start-up calls
// it once.
void InstallDialogSounds();

// Loads slots 10 to 26 with the effect set; a failed load leaves that slot empty, the others still load.
void LoadEffectSet();
// Releases every slot, then the device (shutdown).
void ReleaseAllSounds();

// Walks a RIFF WAVE image. Each non-null output is wanted: `format` receives the offset of the "fmt "
// chunk's data (and `formatSize` its size, clipped to the image), `data` the offset of the samples and
// `dataSize` their size (clipped to the image). Outputs start cleared. False when the image is not a RIFF
// WAVE or a wanted chunk is missing or malformed.
bool ParseWaveImage(const std::uint8_t* image, std::size_t imageSize, std::size_t* format, std::size_t* formatSize,
                    std::size_t* data, std::size_t* dataSize);

// The sound error message: the yes/no message dialog over the desktop surface with `title` and `text`;
// its answer is ignored, the pointer is released and hidden afterwards.
void SoundErrorBox(const char* title, const char* text);
// The text of SoundErrorBox for a device result code, or null when the code has none. "No Driver Found"
// belongs to the plays only: with `allowNoDriver` 0 that code has no text either.
const char* SoundErrorText(std::int32_t result, int allowNoDriver);

}  // namespace audio
