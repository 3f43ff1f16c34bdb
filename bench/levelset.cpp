// Saving a whole set under a new name (SaveLevelSetAs): 32 rounds read key by key from the old file and
// written key by key into the new one, through the private-profile functions, as the Construction Set's
// "Save as ..." does. The goal: under 100 ms. Also LoadRound alone (what every round start costs) and one
// SaveRound (the Construction Set's "Save this set").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/set_actions.h"
#include "platform/dialogs/filedialog.h"
#include "platform/storage/profile.h"

namespace {

std::string g_target;  // what the file dialog answers

bool AnswerTarget(const platform::FileDialogRequest&, std::string* path)
{
    *path = g_target;
    return true;
}

// A folder with a full set: every round with 10 birds, 9 snow-ball starts and a busy board.
std::filesystem::path MakeFullSet()
{
    std::random_device device;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tdr-bench-levelset-" + std::to_string(device()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "full.tdr").string();
    levels::LevelSet header;
    levels::SetText(header.name, levels::kTextLength, "Benchmark set");
    levels::SetText(header.author, levels::kTextLength, "Bench");
    for (int level = 1; level <= levels::kLevels; ++level) {
        for (int round = 1; round <= levels::kRoundsPerLevel; ++round) {
            levels::RoundLayout layout;
            for (int y = 1; y <= levels::kRows; ++y) {
                for (int x = 0; x < levels::kColumns; ++x) layout.lines[y - 1][x] = (x + y) % 2 ? '.' : ' ';
                layout.lines[y - 1][levels::kColumns] = '\0';
            }
            layout.ballStarts = levels::kMaxBallStarts;
            for (int n = 0; n < layout.ballStarts; ++n) layout.ballStart[n] = {2 * n + 1, 2};
            layout.birdCount = levels::kMaxBirds;
            for (int n = 0; n < layout.birdCount; ++n) layout.birds[n] = {{2 * n, 4}, 'G', {2 * n + 1, 6}};
            layout.startNibbet = {5, 2};
            layout.leftIcyStart = {1, 10};
            layout.rightIcyStart = {39, 10};
            levels::WriteRound(path.c_str(), header, level, round, layout);
        }
    }
    return dir;
}

const std::filesystem::path& Folder()
{
    static const std::filesystem::path dir = MakeFullSet();
    return dir;
}

void UseSet(const std::string& path) { levels::SetText(levels::Set.path, levels::kPathLength, path.c_str()); }

void SaveLevelSetAsWholeSet(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    std::string source = (Folder() / "full.tdr").string();
    g_target = (Folder() / "copy.tdr").string();
    platform::SetFileDialogHook(AnswerTarget);
    for (auto _ : state) {
        std::error_code error;
        std::filesystem::remove(g_target, error);
        if (cold) platform::ClearProfileCache();  // neither file read before
        UseSet(source);
        levels::SaveLevelSetAs();
        benchmark::DoNotOptimize(levels::Layout.birdCount);
    }
    platform::SetFileDialogHook(nullptr);
    state.SetLabel(cold ? "old file not cached" : "old file cached");
}
BENCHMARK(SaveLevelSetAsWholeSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LoadOneRound(benchmark::State& state)
{
    UseSet((Folder() / "full.tdr").string());
    int k = 0;
    for (auto _ : state) {
        levels::Set.currentLevel = k / 4 % 8 + 1;
        levels::Set.currentRound = k % 4 + 1;
        ++k;
        levels::LoadRound();
        benchmark::DoNotOptimize(levels::Layout.ballStarts);
    }
}
BENCHMARK(LoadOneRound)->Unit(benchmark::kMicrosecond);

void SaveOneRound(benchmark::State& state)
{
    std::string path = (Folder() / "save.tdr").string();
    std::filesystem::copy_file(Folder() / "full.tdr", path, std::filesystem::copy_options::overwrite_existing);
    UseSet(path);
    levels::Set.currentLevel = 4;
    levels::Set.currentRound = 2;
    levels::LoadRound();
    for (auto _ : state) {
        levels::Layout.tesselShape = levels::Layout.tesselShape % 11 + 1;
        levels::SaveRound();  // one atomic replace of the file, flushed to disk
    }
}
BENCHMARK(SaveOneRound)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(Folder(), error);
    return 0;
}
