// The calendar: the time of day, for naming what the player keeps (a recording's file). Play never reads
// it (its time is the pass clock, platform/system/clock.h). Any thread.
#pragma once

#include <string>

namespace platform {

// Seconds since 1970-01-01 00:00 UTC.
long long WallClockSeconds();

// `seconds` (as WallClockSeconds gives) in local time as "YYYY-MM-DD_HH-MM-SS"; empty when the system
// cannot convert it.
std::string LocalTimeStamp(long long seconds);

}  // namespace platform
