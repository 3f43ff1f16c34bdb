// The frame pump's pacing: how late a pass starts after its deadline when the wait sleeps to the
// absolute deadline (clock_nanosleep with TIMER_ABSTIME) instead of spinning on the clock, and how much
// processor time the waiting takes. Each iteration waits for a deadline 55 ms ahead, as a pass does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "platform/system/clock.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The steady-clock instant at which the millisecond clock showed 0: found by watching one tick over.
Clock::time_point MillisecondZero()
{
    std::uint32_t start = platform::Milliseconds();
    std::uint32_t now = start;
    Clock::time_point at;
    while (now == start) {
        at = Clock::now();
        now = platform::Milliseconds();
    }
    return at - std::chrono::milliseconds(now);
}

void BM_WaitUntilDeadline(benchmark::State& state)
{
    const std::uint32_t ahead = static_cast<std::uint32_t>(state.range(0));
    const Clock::time_point zero = MillisecondZero();
    double total = 0;
    double worst = 0;
    long passes = 0;
    double cpuStart = ProcessCpuSeconds();
    Clock::time_point wallStart = Clock::now();
    for (auto _ : state) {
        std::uint32_t deadline = platform::Milliseconds() + ahead;
        platform::WaitUntil(deadline);
        double late =
            std::chrono::duration<double, std::milli>(Clock::now() - (zero + std::chrono::milliseconds(deadline)))
                .count();
        total += late;
        if (late > worst) worst = late;
        ++passes;
    }
    double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    state.counters["late_ms_mean"] = passes > 0 ? total / passes : 0;
    state.counters["late_ms_worst"] = worst;
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * (ProcessCpuSeconds() - cpuStart) / wall : 0;
}

BENCHMARK(BM_WaitUntilDeadline)->Arg(55)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
