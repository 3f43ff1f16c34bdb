// The named single-instance marker: an advisory lock file in the user's runtime directory, one per user
// and display ($DISPLAY, else $WAYLAND_DISPLAY), held for the life of the process (the system drops it if
// the process dies).
#pragma once

namespace platform {

enum class InstanceResult { Created, AlreadyRunning, Unavailable };

struct InstanceMarker;
// Takes the marker of the given name. AlreadyRunning when another process holds it; Unavailable when no
// marker can be made at all (start-up then goes on without the check). `marker` is null unless Created.
InstanceResult CreateInstanceMarker(const char* name, InstanceMarker** marker);
void CloseInstanceMarker(InstanceMarker* marker);

}  // namespace platform
