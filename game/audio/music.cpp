// The song player (see music.h). First cut: the entry points and the player's state; the stream handling
// follows with the MIDI layer.
#include "game/audio/music.h"

namespace audio {

MusicPlayer Music;
std::string currentSong;
std::string musicFolder;

std::uint32_t MusicVolumeWord(int volume)
{
    if (volume < 0) volume = 0;
    if (volume > 100) volume = 100;
    std::uint32_t level = static_cast<std::uint32_t>(volume) * 65535u / 100u;
    return level | (level << 16);
}

void OpenMusicStream() {}

void SetMusicVolume(int volume) { Music.volumeWord = MusicVolumeWord(volume); }

void PlaySong(const char* name)
{
    currentSong = name ? name : "";
    RestartCurrentSong();
}

void RestartCurrentSong() {}

void StopMusic() { Music.active = 0; }

void CloseMusic() { StopMusic(); }

void StreamDoneHandler(platform::MidiStream*, std::uint32_t, std::uintptr_t, platform::MidiHeader*) {}

}  // namespace audio
