// The synthesiser's share of a core while a song plays: the whole music path (song player, stream
// buffers, dispatcher refills, the stream's sample-time scheduling and FluidSynth with the General MIDI
// soundfont) renders one second of a song offline per iteration, in the audio device's 512-frame blocks.
// "core_share" is the work time per second of music: 0.05 means 5% of one core. The dispatcher's refills
// run on their own thread and are counted in by waiting for them after each block.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "game/audio/music.h"
#include "game/audio/song_reader.h"
#include "game/settings/settings.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/midi.h"
#include "platform/dialogs/msgbox.h"

namespace {

void PlaySongFor(benchmark::State& state, const char* name)
{
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    audio::musicFolder = (exe.parent_path().parent_path() / "gamedir").string() + "/";
    platform::SetMessageBoxHook([](const platform::RecordedMessageBox&) { return platform::kMessageBoxOk; });
    platform::UseOfflineMidi(true);
    settings::Settings.midiAllowed = 1;
    audio::OpenMusicStream();
    if (!platform::WaitMidiSynthReady(20000)) {
        state.SkipWithError("no soundfont");
        return;
    }
    audio::SetMusicVolume(100);
    audio::PlaySong(name);
    if (!audio::Reader.file) {
        state.SkipWithError("the song is missing: build the game directory first");
        return;
    }
    const int rate = platform::AudioSampleRate();
    std::vector<float> block(2 * 512);
    // Let every preset of the song load (dynamic sample loading) before measuring.
    for (int done = 0; done < 4 * rate; done += 512) {
        platform::RenderAudioOffline(block.data(), 512);
        platform::WaitMidiDispatcherIdle(audio::Music.stream, 1000);
    }
    for (auto _ : state) {
        for (int done = 0; done < rate; done += 512) {
            platform::RenderAudioOffline(block.data(), 512);
            platform::WaitMidiDispatcherIdle(audio::Music.stream, 1000);
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["core_share"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["underruns"] = platform::MidiStreamUnderruns(audio::Music.stream);
    audio::CloseMusic();
}

void BM_SynthLevel8Song(benchmark::State& state) { PlaySongFor(state, "s8.mid"); }
void BM_SynthTitleSong(benchmark::State& state) { PlaySongFor(state, "ttl.mid"); }

BENCHMARK(BM_SynthLevel8Song)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SynthTitleSong)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
