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
#include "platform/storage/little_endian.h"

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
    // The RIFF WAVE header: PCM, stereo, 16 bits at the device's rate, then the samples.
    std::uint32_t bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<std::uint8_t> header;
    auto tag = [&header](const char* text) { header.insert(header.end(), text, text + 4); };
    tag("RIFF");
    platform::AppendLittleEndian(header, 36 + bytes, 4);
    tag("WAVE");
    tag("fmt ");
    platform::AppendLittleEndian(header, 16, 4);
    platform::AppendLittleEndian(header, 1, 2);  // PCM
    platform::AppendLittleEndian(header, 2, 2);  // stereo
    platform::AppendLittleEndian(header, static_cast<std::uint32_t>(rate), 4);
    platform::AppendLittleEndian(header, static_cast<std::uint32_t>(rate * 4), 4);
    platform::AppendLittleEndian(header, 4, 2);
    platform::AppendLittleEndian(header, 16, 2);
    tag("data");
    platform::AppendLittleEndian(header, bytes, 4);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    return out ? 0 : 1;
}
