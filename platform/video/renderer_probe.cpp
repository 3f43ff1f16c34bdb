// The GL probe in a child process; see renderer_probe.h.
#include "platform/video/renderer_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

// The child: one hidden GL window, its renderer string, the answer on `fd`. It never returns: _exit skips
// every destructor and atexit handler of the parent's image (and SDL's teardown, which costs time).
[[noreturn]] void AnswerProbe(int fd)
{
    // N stands until a renderer string has been read, so a failure at any step below still sends
    // an answer, which FinishGlProbe turns into NoGl.
    std::string answer = "N";
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window =
            SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString =
            context != nullptr ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
        constexpr unsigned int kGlRenderer = 0x1F01;
        const char* name = getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
        // The first letter carries the verdict and the rest is the name itself: "llvmpipe" goes
        // out as "Sllvmpipe". FinishGlProbe takes the two apart again.
        if (name != nullptr) answer = std::string(NamesSoftwareRasteriser(name) ? "S" : "H") + name;
    }
    const char* at = answer.c_str();
    std::size_t left = answer.size();
    // A pipe may accept only part of the bytes, and a signal may interrupt the call, so the loop
    // advances by what was written until nothing is left.
    while (left > 0) {
        ssize_t written = write(fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    _exit(0);
}

// The monotonic clock keeps a change of the system time from stretching or cutting the deadline in
// FinishGlProbe. 2 s and 345678901 ns give 2345.
long long NowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Ignores case; an unset variable or hint (null) equals nothing.
bool Equals(const char* a, const char* b) { return a != nullptr && SDL_strcasecmp(a, b) == 0; }

}  // namespace

// Matches anywhere in the string but minds the case, so "llvmpipe (256 bits)" counts. Null gives
// false.
bool NamesSoftwareRasteriser(const char* glRenderer)
{
    if (glRenderer == nullptr) return false;
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(glRenderer, rasteriser) != nullptr) return true;
    }
    return false;
}

bool RendererNeedsNoProbe()
{
    const char* video = std::getenv("SDL_VIDEODRIVER");
    if (Equals(video, "dummy") || Equals(video, "offscreen") || Equals(video, "evdev")) return true;
    return Equals(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "software");
}

GlProbe StartGlProbe()
{
    GlProbe probe;
    int fds[2];
    // Close-on-exec keeps both ends out of programs this process may start later; a stray write
    // end there would hold back the end of file.
    if (pipe2(fds, O_CLOEXEC) != 0) return probe;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return probe;
    }
    if (child == 0) {
        close(fds[0]);
        AnswerProbe(fds[1]);
    }
    // The parent must drop its own write end: while it is open, the read in FinishGlProbe sees no
    // end of file and would wait out the whole timeout.
    close(fds[1]);
    probe.child = static_cast<int>(child);
    probe.answerFd = fds[0];
    return probe;
}

GlProbeAnswer FinishGlProbe(GlProbe* probe, int timeoutMilliseconds, char* glRenderer, int size)
{
    if (glRenderer != nullptr && size > 0) glRenderer[0] = '\0';
    if (probe == nullptr || probe->child < 0) return GlProbeAnswer::NoGl;
    std::string answer;
    const long long deadline = NowMilliseconds() + timeoutMilliseconds;
    for (;;) {
        // Recomputed on each pass, so interruptions and partial reads do not extend the wait: with
        // 3000 ms allowed and data after 1200, the next poll gets 1800.
        long long left = deadline - NowMilliseconds();
        if (left <= 0) break;
        pollfd wait{probe->answerFd, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        ssize_t got = read(probe->answerFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the child has written all and is gone
        answer.append(buffer, static_cast<std::size_t>(got));
        if (answer.size() > 4096) break;
    }
    close(probe->answerFd);
    // A child still there after the deadline hangs somewhere in a driver: it is ended.
    auto child = static_cast<pid_t>(probe->child);
    int status = 0;
    // Zero means the child has not exited yet. The second waitpid may block, since SIGKILL cannot
    // be caught, and it leaves no zombie.
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    *probe = GlProbe{};
    if (answer.empty() || (answer[0] != 'H' && answer[0] != 'S')) return GlProbeAnswer::NoGl;
    if (glRenderer != nullptr && size > 0) {
        // Skips the verdict letter. strncpy adds no terminator when it cuts: size 4 and "Hmesa"
        // copy "mes", and the next line ends it at index 3.
        std::strncpy(glRenderer, answer.c_str() + 1, static_cast<std::size_t>(size) - 1);
        glRenderer[size - 1] = '\0';
    }
    return answer[0] == 'H' ? GlProbeAnswer::Hardware : GlProbeAnswer::SoftwareRasteriser;
}

}  // namespace platform
