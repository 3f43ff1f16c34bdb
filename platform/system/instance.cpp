// The single-instance marker as an advisory lock (flock) on a file named after the marker and the display
// the game shows on, in the user's runtime directory ($XDG_RUNTIME_DIR, private to the user), or else in /tmp under a per-user name. The
// lock belongs to the open file and is held until it is closed or the process ends, so a crashed copy
// never blocks the next start. The file itself is left in place: removing it would let a second copy lock
// a fresh file while the first still holds the old one. One copy runs per user and display: a second
// player on another display of the same machine (another seat, a remote session) is a game of its own.
#include "platform/system/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

struct InstanceMarker {
    int fd = -1;
};

namespace {

bool UsableDirectory(const char* path)
{
    struct stat info {};
    return path != nullptr && path[0] == '/' && stat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid();
}

bool SafeName(const char* name)
{
    if (name == nullptr || name[0] == '\0') return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\0' || static_cast<unsigned char>(*c) < 32) return false;
    }
    return std::string(name) != "." && std::string(name) != "..";
}

// The display the window will open on, as a file name part: the X display without its screen number
// (":0" and ":0.0" are one display), else the Wayland display, else nothing (no display server, one
// marker for the user). Characters other than letters, digits, '.' and '-' are written as %XX, so two
// displays never share a name and a path in WAYLAND_DISPLAY stays one file name.
std::string DisplayPart()
{
    std::string display;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x != nullptr && x[0] != '\0') {
        display = x;
        size_t colon = display.rfind(':');
        size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos) display.erase(dot);
    } else if (wayland != nullptr && wayland[0] != '\0') {
        display = std::string("wayland-") + wayland;
    }
    std::string part;
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : display) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '-') {
            part += c;
        } else {
            part += '%';
            part += kHex[u >> 4];
            part += kHex[u & 15];
        }
    }
    return part.empty() ? std::string() : "@" + part;
}

std::string MarkerPath(const char* name)
{
    std::string file = std::string(name) + DisplayPart();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (UsableDirectory(runtime)) return std::string(runtime) + "/" + file + ".lock";
    // /tmp is shared: the name carries the user id, and the file is opened without following links and
    // checked to be the user's own.
    return "/tmp/" + file + "-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

InstanceResult CreateInstanceMarker(const char* name, InstanceMarker** marker)
{
    if (marker != nullptr) *marker = nullptr;
    if (!SafeName(name)) return InstanceResult::Unavailable;
    std::string path = MarkerPath(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceResult::Unavailable;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(fd);
        return InstanceResult::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? InstanceResult::AlreadyRunning : InstanceResult::Unavailable;
    }
    if (marker == nullptr) {
        // Nobody to hold it: the check was made, the marker cannot be kept.
        close(fd);
        return InstanceResult::Created;
    }
    *marker = new InstanceMarker{fd};
    return InstanceResult::Created;
}

void CloseInstanceMarker(InstanceMarker* marker)
{
    if (marker == nullptr) return;
    if (marker->fd >= 0) close(marker->fd);
    delete marker;
}

}  // namespace platform
