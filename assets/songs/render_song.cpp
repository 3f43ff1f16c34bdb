// Renders a song offline through the game's song player and synthesiser into a 16-bit stereo WAV file,
// exactly as the game would play it (the loop included): tdr_render_song SONG.mid OUT.wav SECONDS.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/audio/music.h"
#include "game/settings/settings.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/midi.h"

namespace {

void Put16(std::ofstream& out, int value)
{
    char b[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    out.write(b, 2);
}

void Put32(std::ofstream& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SONG.mid OUT.wav SECONDS\n", argv[0]);
        return 2;
    }
    std::filesystem::path song = std::filesystem::absolute(argv[1]);
    double seconds = std::atof(argv[3]);
    platform::UseOfflineMidi(true);
    audio::musicFolder = song.parent_path().string() + "/";
    settings::Settings.midiAllowed = 1;
    audio::OpenMusicStream();
    if (!platform::WaitMidiSynthReady(20000)) {
        std::fprintf(stderr, "no soundfont\n");
        return 1;
    }
    audio::SetMusicVolume(100);
    audio::PlaySong(song.filename().string().c_str());
    const int rate = platform::AudioSampleRate();
    const int block = 512;
    int frames = static_cast<int>(seconds * rate);
    std::vector<std::int16_t> pcm;
    std::vector<float> mix(2 * block);
    for (int done = 0; done < frames; done += block) {
        platform::RenderAudioOffline(mix.data(), block);
        for (float v : mix) pcm.push_back(static_cast<std::int16_t>(v * 32767.0f));
        // Lets the dispatcher refill, as it would while a device plays the block.
        if (audio::Music.stream) platform::WaitMidiDispatcherIdle(audio::Music.stream, 1000);
    }
    audio::CloseMusic();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    std::uint32_t bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 2);
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate * 4));
    Put16(out, 4);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    return out ? 0 : 1;
}
