// The song reader's cost per second of music: the busiest song of the game (the level 8 song) and the
// calm title song are merged into stream buffers, buffer after buffer, looping, as the stream callback
// does while the song plays. "music_s" counts seconds of music produced per second of work; its inverse
// is the reader's share of a core while music plays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/audio/song_reader.h"
#include "platform/dialogs/msgbox.h"

namespace {

std::vector<std::uint8_t> GameSong(const char* name)
{
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    std::ifstream in(exe.parent_path().parent_path() / "gamedir" / name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// `fromFile`: the reader reads the game directory's file through its track buffers, as in the game;
// otherwise the same bytes from memory (the reader's own work alone).
void ReadSong(benchmark::State& state, const char* name, bool fromFile)
{
    std::vector<std::uint8_t> song = GameSong(name);
    if (song.empty()) {
        state.SkipWithError("the song is missing: build the game directory first");
        return;
    }
    platform::SetMessageBoxHook([](const platform::RecordedMessageBox&) { return platform::kMessageBoxOk; });
    std::filesystem::path path =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "gamedir" / name;
    bool opened =
        fromFile ? audio::OpenSongReader(path.string()) : audio::OpenSongReaderFromMemory(song.data(), song.size());
    if (!opened) {
        state.SkipWithError("the song does not open");
        return;
    }
    std::vector<std::uint8_t> bytes(audio::kStreamBufferBytes);
    audio::StreamBuffer buffer;
    buffer.data = bytes.data();
    double musicSeconds = 0;
    double tempo = 500000;
    const double division = audio::Reader.division;
    int fill = 0;
    for (auto _ : state) {
        buffer.startOffset = 0;
        buffer.maxLength = audio::kStreamBufferBytes;
        buffer.bytesRecorded = 0;
        buffer.startTick = 0;
        buffer.timeUp = 0;
        if (audio::FillStreamBuffer(fill++ == 0, &buffer) != audio::FillResult::Ok) {
            state.SkipWithError("the song failed");
            break;
        }
        // The music this buffer holds, at the tempo the stream would play it.
        for (std::uint32_t at = 0; at + 12 <= buffer.bytesRecorded; at += 12) {
            musicSeconds += Word(buffer.data + at) * tempo / division / 1e6;
            std::uint32_t event = Word(buffer.data + at + 8);
            if ((event >> 24) == 1) tempo = event & 0xFFFFFF;
        }
        benchmark::DoNotOptimize(buffer.bytesRecorded);
    }
    audio::CloseSongReader();
    state.counters["music_s"] = benchmark::Counter(musicSeconds, benchmark::Counter::kIsRate);
    // Elapsed time over music time, in microseconds of work per second of music.
    state.counters["us_per_music_s"] =
        benchmark::Counter(musicSeconds / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReadLevel8Song(benchmark::State& state) { ReadSong(state, "s8.mid", false); }
void BM_ReadTitleSong(benchmark::State& state) { ReadSong(state, "ttl.mid", false); }
void BM_ReadLevel8SongFromFile(benchmark::State& state) { ReadSong(state, "s8.mid", true); }

BENCHMARK(BM_ReadLevel8Song);
BENCHMARK(BM_ReadTitleSong);
BENCHMARK(BM_ReadLevel8SongFromFile);

}  // namespace

BENCHMARK_MAIN();
