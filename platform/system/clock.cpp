// The millisecond clock on CLOCK_MONOTONIC, and the simulated clock of the tests.
//
// Waiting sleeps to an absolute deadline with clock_nanosleep(TIMER_ABSTIME): the wake-up is the exact
// moment the millisecond count reaches the deadline, plus the kernel's latency (about 0.1 ms here), and
// an interrupted sleep resumes towards the same instant. The game this stands in for spun on the clock
// instead and took a whole processor.
#include "platform/system/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace platform {

namespace {

std::atomic<bool> g_simulated{false};
std::atomic<std::uint32_t> g_simulatedNow{0};
std::atomic<bool> g_realPace{false};
std::uint32_t g_paceStart = 0;       // simulated reading at the pace's anchor
std::int64_t g_paceAnchorNanos = 0;  // real instant of that reading

std::int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The instant the clock counts from: the first use in the process.
std::int64_t StartNanoseconds()
{
    static const std::int64_t start = MonotonicNanoseconds();
    return start;
}

std::int64_t ElapsedMilliseconds() { return (MonotonicNanoseconds() - StartNanoseconds()) / 1000000; }

void SleepUntilNanoseconds(std::int64_t target)
{
    timespec when{};
    when.tv_sec = static_cast<time_t>(target / 1000000000LL);
    when.tv_nsec = static_cast<long>(target % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {}
}

// Paced simulated clock: sleeps until the real clock has caught up with the simulated reading (a late
// pass is not made up for: the anchor moves with it).
void KeepPace()
{
    if (!g_realPace.load()) return;
    std::int64_t target =
        g_paceAnchorNanos + static_cast<std::int64_t>(g_simulatedNow.load() - g_paceStart) * 1000000LL;
    std::int64_t now = MonotonicNanoseconds();
    if (target > now) {
        SleepUntilNanoseconds(target);
    } else {
        g_paceStart = g_simulatedNow.load();
        g_paceAnchorNanos = now;
    }
}

}  // namespace

std::uint32_t Milliseconds()
{
    if (g_simulated.load()) return g_simulatedNow.load();
    return static_cast<std::uint32_t>(ElapsedMilliseconds());
}

void SleepMilliseconds(std::uint32_t duration)
{
    if (g_simulated.load()) {
        g_simulatedNow.fetch_add(duration);
        KeepPace();
        return;
    }
    SleepUntilNanoseconds(MonotonicNanoseconds() + static_cast<std::int64_t>(duration) * 1000000LL);
}

void WaitUntil(std::uint32_t deadline)
{
    if (g_simulated.load()) {
        std::uint32_t now = g_simulatedNow.load();
        std::int32_t ahead = static_cast<std::int32_t>(deadline - now);
        if (ahead > 0) g_simulatedNow.store(deadline);
        KeepPace();
        return;
    }
    std::int64_t elapsed = ElapsedMilliseconds();
    std::int32_t ahead = static_cast<std::int32_t>(deadline - static_cast<std::uint32_t>(elapsed));
    if (ahead <= 0) return;
    // The instant the millisecond count becomes `deadline`.
    SleepUntilNanoseconds(StartNanoseconds() + (elapsed + ahead) * 1000000LL);
}

void UseSimulatedClock(bool simulated, std::uint32_t start, bool realPace)
{
    g_simulatedNow.store(start);
    g_paceStart = start;
    g_paceAnchorNanos = MonotonicNanoseconds();
    g_realPace.store(simulated && realPace);
    g_simulated.store(simulated);
}

bool ClockIsSimulated() { return g_simulated.load(); }

void AdvanceSimulatedClock(std::uint32_t duration) { g_simulatedNow.fetch_add(duration); }

void SetSimulatedClock(std::uint32_t now) { g_simulatedNow.store(now); }

void SkipSimulatedClockTo(std::uint32_t now)
{
    g_paceStart += now - g_simulatedNow.load();
    g_simulatedNow.store(now);
}

}  // namespace platform
