// The one SDL audio device of the process, its callback, and the offline rendering used by tests.
//
// Choosing the driver: an SDL_AUDIODRIVER set by the user (or by the tests, "dummy") is obeyed. Otherwise
// the sound servers are tried first, then ALSA only when the machine has sound hardware (probing ALSA on
// a machine without a card prints a screen of library noise to stderr, which we never want), then the
// dummy driver, quietly. The callback mixes the effects, then the music, into a float stereo block; SDL
// converts to whatever the hardware takes.
#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

constexpr int kPreferredRate = 44100;
constexpr int kBlockFrames = 512;  // about 11.6 ms at 44100: short enough for a click to feel immediate

struct AudioState {
    SDL_AudioDeviceID device = 0;
    int users = 0;  // successful OpenAudioDevice calls not yet matched by CloseAudioDevice
    int rate = kPreferredRate;
    bool dummy = false;  // the open device is SDL's dummy driver: nothing is heard
    AudioRenderer effects = nullptr;
    void* effectsUser = nullptr;
    AudioRenderer music = nullptr;
    void* musicUser = nullptr;
};

AudioState g_audio;

void RenderBlock(float* mix, int frames)
{
    std::memset(mix, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    if (g_audio.effects) g_audio.effects(mix, frames, g_audio.effectsUser);
    if (g_audio.music) g_audio.music(mix, frames, g_audio.musicUser);
    for (int i = 0; i < 2 * frames; ++i) mix[i] = std::clamp(mix[i], -1.0f, 1.0f);
}

// SDL holds the device lock around every call, so the renderers and their registration never race.
void AudioCallback(void*, Uint8* stream, int length)
{
    RenderBlock(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

bool HasSoundHardware()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    }
    return false;
}

// A sound server's socket in the user's runtime directory: only then is its driver worth a try (a client
// library without a server may wait, retry or try to start one).
bool SoundServerListening(const char* socket)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(runtime) / socket, error);
}

// Runs `open` with stderr pointed at /dev/null: libraries behind SDL's drivers report failed probes
// there, and a missing sound card is not an error of ours.
template <typename Open>
bool Quietly(Open open)
{
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    bool ok = open();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return ok;
}

bool OpenWithDriver(const char* driver)
{
    if (SDL_AudioInit(driver) != 0) return false;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = kPreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBlockFrames;
    wanted.callback = AudioCallback;
    SDL_AudioSpec obtained;
    SDL_zero(obtained);
    // Format and channels are converted by SDL when the hardware wants others; the rate is the device's.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_AudioQuit();
        return false;
    }
    g_audio.device = device;
    g_audio.rate = obtained.freq > 0 ? obtained.freq : kPreferredRate;
    const char* current = SDL_GetCurrentAudioDriver();
    g_audio.dummy = current && std::strcmp(current, "dummy") == 0;
    return true;
}

}  // namespace

bool OpenAudioDevice()
{
    if (g_audio.device) {
        ++g_audio.users;
        return true;
    }
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tundrop");
    bool opened = false;
    const char* requested = std::getenv("SDL_AUDIODRIVER");
    if (requested && *requested) {
        opened = Quietly([&] { return OpenWithDriver(requested); });
    } else {
        if (SoundServerListening("pipewire-0")) opened = Quietly([] { return OpenWithDriver("pipewire"); });
        if (!opened && (std::getenv("PULSE_SERVER") || SoundServerListening("pulse/native")))
            opened = Quietly([] { return OpenWithDriver("pulseaudio"); });
        if (!opened && HasSoundHardware()) opened = Quietly([&] { return OpenWithDriver("alsa"); });
    }
    if (!opened) opened = OpenWithDriver("dummy");
    if (!opened) return false;
    g_audio.users = 1;
    SDL_PauseAudioDevice(g_audio.device, 0);
    return true;
}

void CloseAudioDevice()
{
    if (!g_audio.device) return;
    if (--g_audio.users > 0) return;
    SDL_CloseAudioDevice(g_audio.device);
    SDL_AudioQuit();
    g_audio.device = 0;
    g_audio.users = 0;
    g_audio.dummy = false;
    g_audio.rate = kPreferredRate;
}

bool AudioDeviceIsOpen() { return g_audio.device != 0; }

bool AudioDeviceIsDummy() { return g_audio.device != 0 && g_audio.dummy; }

int AudioSampleRate() { return g_audio.device ? g_audio.rate : kPreferredRate; }

void SetEffectsRenderer(AudioRenderer renderer, void* user)
{
    LockAudio();
    g_audio.effects = renderer;
    g_audio.effectsUser = user;
    UnlockAudio();
}

void SetMusicRenderer(AudioRenderer renderer, void* user)
{
    LockAudio();
    g_audio.music = renderer;
    g_audio.musicUser = user;
    UnlockAudio();
}

void LockAudio()
{
    if (g_audio.device) SDL_LockAudioDevice(g_audio.device);
}

void UnlockAudio()
{
    if (g_audio.device) SDL_UnlockAudioDevice(g_audio.device);
}

void RenderAudioOffline(float* mix, int frames)
{
    if (!mix || frames <= 0) return;
    LockAudio();
    RenderBlock(mix, frames);
    UnlockAudio();
}

}  // namespace platform
