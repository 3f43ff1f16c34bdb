// Which renderer the main window gets, decided without keeping a GL renderer's libraries in the game.
//
// GL is only worth it on a graphics card: on a CPU rasteriser (Mesa's llvmpipe or softpipe, swrast: Xvfb,
// a machine without a GPU driver) SDL's software renderer drawing straight into the window's framebuffer
// costs a tenth of the CPU. Finding out needs a GL context, and a GL context loads the driver (60 MiB and,
// for llvmpipe, a rasteriser thread per core) which stays loaded after the context is gone. So the
// question is asked in a short-lived child process, forked before the game's own video starts: it opens
// a hidden GL window, reads GL_RENDERER, writes the answer to a pipe and exits.
//
// Internal to platform/video (window.cpp); game code never includes it.
#pragma once

namespace platform {

enum class GlProbeAnswer {
    Hardware,            // GL runs on a graphics card: the GL renderer is the better one
    SoftwareRasteriser,  // GL is a CPU rasteriser: the software renderer is the better one
    NoGl,                // no GL context could be made (or the probe did not answer in time)
};

// Whether a GL_RENDERER string names a CPU rasteriser.
bool NamesSoftwareRasteriser(const char* glRenderer);

// A probe under way: the child's process and the pipe of its answer.
struct GlProbe {
    int child = -1;
    int answerFd = -1;
};

// Starts the child that asks whether GL runs on a graphics card. Call before SDL's video subsystem is
// started in this process (the child must not share the parent's display connection); the parent may
// start its own video while the child works. A probe that cannot be started answers NoGl when finished.
GlProbe StartGlProbe();
// Waits at most `timeoutMilliseconds` for the answer (a child that hangs is killed) and reaps the child.
// `glRenderer`, when given, receives the GL_RENDERER string (empty without one), cut to `size`.
GlProbeAnswer FinishGlProbe(GlProbe* probe, int timeoutMilliseconds, char* glRenderer = nullptr, int size = 0);

// The software renderer is the only sensible one for SDL's video drivers that show nothing (dummy,
// offscreen) and for the driver the user names "software": true when the video driver SDL will use, or
// the render driver asked for, needs no probe. Reads SDL_VIDEODRIVER and SDL_RENDER_DRIVER.
bool RendererNeedsNoProbe();

}  // namespace platform
