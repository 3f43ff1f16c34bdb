// Peak memory of the readers of the player's files on files just under their 32 MiB limit: a level set
// read through the private-profile reader (what the game and tdrtool do), in several shapes, and a
// registry hive. Each read runs in a child process so that its peak is its own; the counters are the
// growth of the peak resident size in MiB and as a multiple of the file's size. The goal: memory
// proportional to the file, a small multiple of it for any shape.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/storage/profile.h"
#include "platform/storage/registry.h"

namespace {

constexpr std::size_t kFileBytes = 30u * 1024 * 1024;

std::filesystem::path Folder()
{
    static const std::filesystem::path dir = [] {
        std::random_device device;
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("tdr-bench-memory-" + std::to_string(device()));
        std::filesystem::create_directories(made);
        static std::string removed = made.string();
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(removed, error);
        });
        return made;
    }();
    return dir;
}

// A file of `unit(i)` repeated until it is kFileBytes long.
std::string MakeFile(const char* name, const std::function<std::string(std::size_t)>& unit)
{
    std::string path = (Folder() / name).string();
    if (std::filesystem::exists(path)) return path;
    std::string text;
    text.reserve(kFileBytes + 256);
    for (std::size_t i = 0; text.size() < kFileBytes; ++i) text += unit(i);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The growth of the peak resident size while `work` runs, in kilobytes, measured in a child.
long PeakGrowth(const std::function<void()>& work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        long before = PeakKilobytes();
        work();
        long growth = PeakKilobytes() - before;
        if (write(pipeFds[1], &growth, sizeof growth) != sizeof growth) _exit(1);
        _exit(0);
    }
    long growth = -1;
    if (read(pipeFds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(pipeFds[0]);
    close(pipeFds[1]);
    waitpid(child, nullptr, 0);
    return growth;
}

void Report(benchmark::State& state, const std::string& path, const std::function<void()>& read)
{
    long growth = 0;
    for (auto _ : state) growth = PeakGrowth(read);
    double bytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["peak_MiB"] = static_cast<double>(growth) / 1024.0;
    state.counters["times_file"] = static_cast<double>(growth) * 1024.0 / bytes;
}

void ReadSet(benchmark::State& state, const std::string& path)
{
    Report(state, path, [&path] {
        platform::ClearProfileCache();
        char value[64];
        platform::GetProfileString("Options", "Name", "", value, sizeof value, path.c_str());
    });
}

void BM_SetOfNewlines(benchmark::State& state)
{
    ReadSet(state, MakeFile("newlines.tdr", [](std::size_t) { return std::string(64, '\n'); }));
}

// The shape of real sets: rounds of 10 board lines and some 40 numbered keys.
void BM_SetOfRounds(benchmark::State& state)
{
    ReadSet(state, MakeFile("rounds.tdr", [](std::size_t i) {
                std::string round = "[Level" + std::to_string(i) + "Round1]\r\n";
                for (int row = 1; row <= 10; ++row)
                    round += "Line" + std::to_string(row) + "=AAAA..../+AAAA....AAAA..../+AAAA....AAAA\r\n";
                for (int key = 1; key <= 40; ++key)
                    round += "BallStartX" + std::to_string(key) + "=" + std::to_string(key) + "\r\n";
                return round;
            }));
}

// The worst shapes: a short key of its own on every line, and a section of its own on every line.
void BM_SetOfDistinctKeys(benchmark::State& state)
{
    ReadSet(state, MakeFile("keys.tdr", [](std::size_t i) {
                return i == 0 ? std::string("[Options]\n") : "k" + std::to_string(i) + "=\n";
            }));
}

void BM_SetOfDistinctSections(benchmark::State& state)
{
    ReadSet(state, MakeFile("sections.tdr", [](std::size_t i) { return "[" + std::to_string(i) + "]\n"; }));
}

void BM_HiveOfNewlines(benchmark::State& state)
{
    std::filesystem::path config = Folder() / "config";
    std::filesystem::create_directories(config / "tundrop");
    std::string hive = (config / "tundrop" / "registry-user.reg").string();
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"Name\"=\"x\"\n";
    text.resize(kFileBytes, '\n');
    std::ofstream(hive, std::ios::binary) << text;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    Report(state, hive, [] {
        platform::RegistryKey key = 0;
        platform::OpenRegistryKey(platform::kRegistryCurrentUser, "Software", &key);
    });
}

}  // namespace

BENCHMARK(BM_SetOfNewlines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOfRounds)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOfDistinctKeys)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOfDistinctSections)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiveOfNewlines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
