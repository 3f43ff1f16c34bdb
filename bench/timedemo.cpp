// The timedemo: the long recorded game of the tests (tests/play/replays/long_game.tdrrec, the auto-player
// from level 1 round 1 into level 2, every creature met, bird flights) played back as `tdr95 --timedemo
// FILE --headless` plays it, as fast as the machine allows, every frame composed and flipped, the
// checkpoints' frame hashes taken and compared. One iteration is the whole playback; the counters give the
// passes per second and the times real time (a pass is 55 ms of play). Headless (SDL's dummy video
// driver), with the generated pictures and level set of this build.
#include <benchmark/benchmark.h>

#include <string>

#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/replay/replay.h"
#include "game/settings/settings.h"
#include "game/shell/startup.h"
#include "game/shell/window_proc.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/window.h"

namespace {

std::string g_problem;

const replay::Recording* Recording()
{
    static int ready = -1;
    static replay::Recording recording;
    if (ready >= 0) return ready == 1 ? &recording : nullptr;
    ready = 0;
    platform::UseHeadlessDrivers();
    // As start-up does: the palette picture is known before the display reads it, so that every picture
    // converts against the game's colours and the frames hash as they did when the game was recorded.
    display::RegisterProgramPictures();
    if (!platform::CreateMainWindow("bench", shell::WindowProcedure) || !display::SetUpDisplay()) {
        g_problem = "no display";
        return nullptr;
    }
    std::string gamedir = TDR_GAMEDIR;
    frame::GraphicsLibrary = platform::LoadResourceLibrary((gamedir + "/TDRgr95.zip").c_str());
    if (frame::GraphicsLibrary == nullptr) {
        g_problem = "no pictures in " + gamedir;
        return nullptr;
    }
    platform::UseSimulatedClock(true, 1000);
    display::LoadCatalogue();
    display::LoadImageSlot(display::kPointerImage, "SMOUSE");  // as start-up: rounds in mouse mode show it
    std::string set = gamedir + "/default.tdr";
    levels::SetText(levels::Set.path, levels::kPathLength, set.c_str());
    std::string file = std::string(TDR_SOURCE_DIR) + "/tests/play/replays/long_game.tdrrec";
    if (!replay::LoadRecording(file, &recording, &g_problem) || !replay::CheckPlayable(recording, set, &g_problem))
        return nullptr;
    frame::GameMode = 1;
    ready = 1;
    return &recording;
}

void BM_TimedemoHeadless(benchmark::State& state)
{
    const replay::Recording* recording = Recording();
    if (recording == nullptr) {
        state.SkipWithError(g_problem.c_str());
        return;
    }
    long long passes = 0;
    for (auto _ : state) {
        replay::PlaybackResult result = frame::Run(shell::PlayRecording(recording, false));
        frame::QuitRequested = 0;
        if (result.desyncPass >= 0) {
            state.SkipWithError(("desync: " + result.desyncWhat).c_str());
            return;
        }
        passes += result.passes;
    }
    state.SetItemsProcessed(passes);
    state.counters["passes"] = static_cast<double>(recording->passes.size());
    state.counters["passes_per_s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(passes) * frame::kPassPeriod / 1000.0, benchmark::Counter::kIsRate);
    state.counters["final_level"] = recording->final.level;
    state.counters["full_frame_rate"] = recording->settings[6];  // every frame composed when 1
}
BENCHMARK(BM_TimedemoHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
