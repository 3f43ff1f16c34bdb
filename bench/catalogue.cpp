// LoadCatalogue: every picture of the one-time load after the choice screen (199 pictures and the notice
// box), read, decoded, colour-matched and made into surfaces, over a headless display. It reads the real
// graphics library of this build's game directory when it has been generated; otherwise pictures of the
// same names and typical sizes written as bitmap files (the file fallback), so the figure is never empty.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/frame/run_state.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/window.h"

namespace {

// An 8-bit picture of `width` x `height` with a 256-entry table and flat bands of colour.
std::vector<char> BandedBmp(int width, int height)
{
    const int stride = (width + 3) / 4 * 4;
    const int offset = 14 + 40 + 1024;
    std::vector<char> out(static_cast<std::size_t>(offset + stride * height), 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(at + i)] = static_cast<char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    out[26] = 1;
    out[28] = 8;
    for (int i = 0; i < 256; ++i) {
        out[static_cast<std::size_t>(54 + 4 * i)] = static_cast<char>(i * 3);
        out[static_cast<std::size_t>(55 + 4 * i)] = static_cast<char>(i * 5);
        out[static_cast<std::size_t>(56 + 4 * i)] = static_cast<char>(i * 7);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<std::size_t>(offset + y * stride + x)] = static_cast<char>((x / 4 + y / 3) & 255);
    return out;
}

std::string g_source;            // what the benchmark reads, for its label
std::filesystem::path g_folder;  // the synthetic pictures, removed at the end

void SetUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::UseSimulatedClock(true);
    display::RegisterProgramPictures();
    platform::CreateMainWindow("bench", platform::DefaultWindowProcedure);
    display::SetUpDisplay();

    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path archive = exe.parent_path().parent_path() / "gamedir" / "TDRgr95.zip";
    if (std::filesystem::exists(archive, error)) {
        frame::GraphicsLibrary = platform::LoadResourceLibrary(archive.c_str());
    }
    if (frame::GraphicsLibrary != nullptr) {
        g_source = "real graphics library";
        return;
    }
    // Synthetic: tessels 60 x 60, pointers 32 x 32, the rest 48 x 40, as files in a folder of their own.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tdr-bench-catalogue-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    g_folder = dir;
    auto write = [](const std::string& name, int w, int h) {
        std::vector<char> bytes = BandedBmp(w, h);
        std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    write("GRBOX", 200, 60);
    for (int i = 0; i < display::kCatalogueEntryCount; ++i) {
        const display::CatalogueEntry& entry = display::kCatalogueEntries[i];
        const bool tessel = entry.imageNo >= 89 && entry.imageNo <= 136;
        const bool pointer = entry.imageNo >= 330;
        write(entry.name, tessel ? 60 : pointer ? 32 : 48, tessel ? 60 : pointer ? 32 : 40);
    }
    g_source = "synthetic bitmap files";
}

void BM_LoadCatalogue(benchmark::State& state)
{
    SetUp();
    state.SetLabel(g_source);
    for (auto _ : state) {
        display::LoadCatalogue();
        benchmark::DoNotOptimize(display::Images[0].Surface);
    }
    int filled = 0;
    for (const display::ImageRecord& record : display::Images) filled += record.Surface != nullptr;
    state.counters["slots_filled"] = filled;
}

}  // namespace

BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    display::FreeAllImageSlots();
    if (!g_folder.empty()) {
        std::error_code error;
        std::filesystem::current_path(g_folder.parent_path(), error);
        std::filesystem::remove_all(g_folder, error);
    }
    return 0;
}
