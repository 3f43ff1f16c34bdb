// The millisecond clock of the game (the multimedia clock it was designed on), sleeping, and waiting for
// an absolute deadline. Game thread; Milliseconds() may be read from any thread.
//
// Tests switch to a simulated clock: every sleep or wait returns at once and advances the simulated time
// by exactly what was waited for, so a whole round runs in milliseconds and deterministically.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the original's clock.
std::uint32_t Milliseconds();

// Sleeps for the given time (no busy wait).
void SleepMilliseconds(std::uint32_t duration);

// Sleeps until Milliseconds() has reached the deadline (compared with wrap-around); returns at once when
// it already has. Sleeps to an absolute deadline, so lateness does not accumulate.
void WaitUntil(std::uint32_t deadline);

// Switches between the real and the simulated clock. The simulated clock starts at `start`.
void UseSimulatedClock(bool simulated, std::uint32_t start = 0);
bool ClockIsSimulated();
// Moves the simulated clock forward (tests: time that "passes" while nothing waits).
void AdvanceSimulatedClock(std::uint32_t duration);

}  // namespace platform
