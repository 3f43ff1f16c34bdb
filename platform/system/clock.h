// The millisecond clock of the game (the multimedia clock it was designed on), sleeping, and waiting for
// an absolute deadline. Game thread; Milliseconds() may be read from any thread.
//
// Tests switch to a simulated clock: every sleep or wait returns at once and advances the simulated time
// by exactly what was waited for, so a whole round runs in milliseconds and deterministically.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 (every comparison of readings allows for it).
std::uint32_t Milliseconds();

// Sleeps for the given time (no busy wait).
void SleepMilliseconds(std::uint32_t duration);

// Sleeps until Milliseconds() has reached the deadline (compared with wrap-around); returns at once when
// it already has. Sleeps to an absolute deadline, so lateness does not accumulate.
void WaitUntil(std::uint32_t deadline);

// Switches between the real and the simulated clock. The simulated clock starts at `start`.
// `realPace`: the simulated clock's sleeps and waits also take their time on the real clock (a recorded
// or replayed game is shown at its pace while every reading stays a function of the game's own waits).
void UseSimulatedClock(bool simulated, std::uint32_t start = 0, bool realPace = false);
bool ClockIsSimulated();
// Moves the simulated clock forward (tests: time that "passes" while nothing waits).
void AdvanceSimulatedClock(std::uint32_t duration);
// Sets the simulated clock to a reading (a replay puts back the clock a recording read).
void SetSimulatedClock(std::uint32_t now);
// The same, the time skipped owing nothing to the real pace (a replay passing over a dialog the player
// spent his time in, which it does not show).
void SkipSimulatedClockTo(std::uint32_t now);

}  // namespace platform
