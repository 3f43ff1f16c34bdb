/*
 * Reads the system's calendar clock as whole seconds and, separately, turns such a count into
 * local time text.
 */
#include "platform/system/wall_clock.h"

#include <chrono>
#include <ctime>

namespace platform {

long long WallClockSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string LocalTimeStamp(long long seconds)
{
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    char stamp[32] = "";
    if (localtime_r(&when, &local) == nullptr) return {};
    // strftime() returns 0 when the text does not fit; a four-digit year needs 20 bytes with the
    // terminator.
    if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local) == 0) return {};
    return stamp;
}

}  // namespace platform
