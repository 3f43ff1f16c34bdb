// Presenting: a 640 x 480 frame that changes completely, through the renderer the game chooses for the
// display it runs on (run it under Xvfb or on a desktop to measure the real path; with no display, SDL's
// dummy driver, which skips the copy to the window). Three measures:
//   BM_PresentChangedFrame   one changed frame converted, drawn and presented, as fast as it goes
//   BM_ChangingScreenCpu     15 s of the game's pace (a changed frame every 55 ms pass): CPU of a core
//   BM_DialogOpenCpu         15 s of a message box open over that screen: CPU of a core
// The two CPU figures count every thread of the process (the renderer's too): `cpu_percent`.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "game/display/device.h"
#include "platform/system/clock.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/video/video.h"
#include "platform/video/window.h"

namespace {

constexpr std::uint32_t kPassMilliseconds = 55;
constexpr std::uint32_t kMeasuredMilliseconds = 15000;

long Ignore(const platform::Message&) { return 0; }

bool SetUpScreen()
{
    static bool ready = false;
    if (ready) return true;
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!platform::CreateMainWindow("bench", Ignore) || !display::SetUpDisplay()) return false;
    ready = true;
    return true;
}

// Every pixel of the back buffer different from the frame before.
void ChangeWholeFrame(std::uint8_t frame)
{
    platform::Surface* back = display::BackBuffer;
    for (int y = 0; y < back->height; ++y) {
        std::uint8_t* row = back->pixels.data() + static_cast<std::size_t>(y) * back->pitch;
        for (int x = 0; x < back->width; ++x) row[x] = static_cast<std::uint8_t>(frame + x + y);
    }
}

struct CpuMeter {
    std::clock_t cpuStart = std::clock();
    std::uint32_t wallStart = platform::Milliseconds();
    double Percent() const
    {
        double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        double wallSeconds = (platform::Milliseconds() - wallStart) / 1000.0;
        return wallSeconds > 0 ? 100.0 * cpuSeconds / wallSeconds : 0.0;
    }
};

void BM_PresentChangedFrame(benchmark::State& state)
{
    if (!SetUpScreen()) {
        state.SkipWithError("no display");
        return;
    }
    state.SetLabel(platform::MainRendererName());
    std::uint8_t frame = 0;
    for (auto _ : state) {
        ChangeWholeFrame(++frame);
        platform::Flip();
    }
}

void BM_ChangingScreenCpu(benchmark::State& state)
{
    if (!SetUpScreen()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        CpuMeter meter;
        std::uint8_t frame = 0;
        std::uint32_t deadline = platform::Milliseconds();
        for (std::uint32_t pass = 0; pass < kMeasuredMilliseconds / kPassMilliseconds; ++pass) {
            ChangeWholeFrame(++frame);
            platform::Flip();
            deadline += kPassMilliseconds;
            platform::WaitUntil(deadline);
        }
        state.counters["cpu_percent"] = meter.Percent();
    }
}

std::uint32_t g_dialogDeadline = 0;
bool DialogTimeIsUp() { return static_cast<std::int32_t>(platform::Milliseconds() - g_dialogDeadline) >= 0; }

void BM_DialogOpenCpu(benchmark::State& state)
{
    if (!SetUpScreen()) {
        state.SkipWithError("no display");
        return;
    }
    ChangeWholeFrame(1);
    platform::Flip();
    for (auto _ : state) {
        CpuMeter meter;
        g_dialogDeadline = platform::Milliseconds() + kMeasuredMilliseconds;
        platform::SetDialogEndCheck(DialogTimeIsUp);
        platform::ShowMessageBox("Benchmark", "A message box open over the game for fifteen seconds.",
                                 platform::MessageBoxIcon::Information, platform::MessageBoxButtons::Ok, true);
        platform::SetDialogEndCheck(nullptr);
        state.counters["cpu_percent"] = meter.Percent();
    }
}

BENCHMARK(BM_PresentChangedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangingScreenCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_DialogOpenCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
