// Internal to platform/: the one SDL audio device of the process, shared by the sound effects mixer
// (platform/audio/sound) and the synthesiser of the music (platform/audio/midi). The dummy driver refuses a second
// device, and one callback mixing both keeps music and effects in step.
//
// The device callback runs on SDL's audio thread: it calls the effects mixer, then the music renderer,
// into one float stereo block, and converts to the device format. Renderers never block, allocate or touch
// a file there. Tests render offline with RenderAudioOffline and no device at all.
#pragma once

namespace platform {

// Adds `frames` stereo frames (interleaved left, right, nominal range -1..1) into `mix`.
using AudioRenderer = void (*)(float* mix, int frames, void* user);

// Opens the device if it is not open (a real one, else quietly the dummy driver). False when none opens.
// Counted: each successful call is matched by one CloseAudioDevice, and the device closes with the last.
bool OpenAudioDevice();
void CloseAudioDevice();
bool AudioDeviceIsOpen();
// The open device is SDL's dummy driver: it runs the callback in real time but nothing is heard.
bool AudioDeviceIsDummy();
int AudioSampleRate();  // the device's rate, or 44100 when rendering offline

// The two renderers; null removes one. Set and cleared under the device lock.
void SetEffectsRenderer(AudioRenderer renderer, void* user);
void SetMusicRenderer(AudioRenderer renderer, void* user);

// Locks out the audio callback while shared state changes (short sections only).
void LockAudio();
void UnlockAudio();

// Tests: runs both renderers for `frames` frames into `mix` (cleared first), as the callback would.
void RenderAudioOffline(float* mix, int frames);

}  // namespace platform
