// The main window's renderer: which GL renderer strings are CPU rasterisers, when a probe is needed at
// all, that the probe's child answers and goes away, and that the software renderer draws into the
// window's own framebuffer however it was chosen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/video/renderer_probe.h"
#include "platform/video/window.h"

namespace {

long Ignore(const platform::Message&) { return 0; }

// Puts an environment variable back as it was when the scope ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(Renderer, CpuRasterisersAreToldFromGraphicsCards)
{
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::NamesSoftwareRasteriser(c.glRenderer), c.software)
            << (c.glRenderer != nullptr ? c.glRenderer : "(null)");
    }
}

TEST(Renderer, OnlyADriverThatShowsSomethingAndNoRendererNamedAsksTheProbe)
{
    const struct {
        const char* videoDriver;
        const char* renderDriver;
        bool noProbe;
    } cases[] = {
        {"dummy", nullptr, true},  {"offscreen", nullptr, true}, {"x11", "software", true},
        {"x11", "SOFTWARE", true}, {"x11", nullptr, false},      {nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        ScopedEnv video("SDL_VIDEODRIVER", c.videoDriver);
        ScopedEnv render("SDL_RENDER_DRIVER", c.renderDriver);
        EXPECT_EQ(platform::RendererNeedsNoProbe(), c.noProbe)
            << (c.videoDriver != nullptr ? c.videoDriver : "(default)") << " / "
            << (c.renderDriver != nullptr ? c.renderDriver : "(default)");
    }
}

TEST(Renderer, TheProbeChildAnswersWithoutGlOnADriverWithoutGlAndIsReaped)
{
    // The tests' dummy driver has no GL: the child says so at once, and nothing is left of it.
    auto start = std::chrono::steady_clock::now();
    platform::GlProbe probe = platform::StartGlProbe();
    ASSERT_GE(probe.child, 0);
    int child = probe.child;
    char name[64] = "unchanged";
    EXPECT_EQ(platform::FinishGlProbe(&probe, 5000, name, sizeof name), platform::GlProbeAnswer::NoGl);
    EXPECT_STREQ(name, "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "waited for the deadline";
    EXPECT_EQ(probe.child, -1);
    EXPECT_NE(kill(child, 0), 0) << "the child is still there";
    // A probe that never started answers as well.
    platform::GlProbe none;
    EXPECT_EQ(platform::FinishGlProbe(&none, 100), platform::GlProbeAnswer::NoGl);
}

TEST(Renderer, TheSoftwareRendererNamedByTheUserDrawsIntoTheWindowsOwnFramebuffer)
{
    // Without the hint SDL puts the software renderer's picture through GL again: the costliest of all.
    if (platform::MainWindowExists()) platform::DestroyMainWindow();
    ScopedEnv render("SDL_RENDER_DRIVER", "software");
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    ASSERT_TRUE(platform::CreateMainWindow("test", Ignore));
    EXPECT_STREQ(platform::MainRendererName(), "software");
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    EXPECT_STREQ(hint != nullptr ? hint : "(unset)", "0");
    platform::DestroyMainWindow();
}

}  // namespace
