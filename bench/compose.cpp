// One composed frame as the game makes it: the full 640 x 480 background, 300 shown sprites of 30 x 40
// pixels with black left out (plain, stretched, clipped, centred and on the board, 60 of each), and the
// flip: palette conversion into the streaming texture and the present (headless: SDL's dummy driver
// with the software renderer). Keyed copies a machine word at a time against a byte at a time, and the
// parts of the frame on their own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "game/display/background.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "platform/video/video.h"
#include "platform/video/window.h"

namespace {

long Ignore(const platform::Message&) { return 0; }

bool SetUpScene()
{
    static bool ready = false;
    if (ready) return true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!platform::CreateMainWindow("bench", Ignore) || !display::SetUpDisplay()) return false;

    std::mt19937 random(1);
    display::BackgroundSurface = platform::CreateSurface(640, 480, true);
    for (auto& pixel : display::BackgroundSurface->pixels) pixel = static_cast<std::uint8_t>(random());

    // Five sprite pictures: an ellipse of colour on black, as most of the game's pictures are.
    for (int image = 0; image < 5; ++image) {
        platform::Surface* surface = platform::CreateSurface(30, 40, true);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 30; ++x) {
                double dx = (x - 14.5) / 15.0;
                double dy = (y - 19.5) / 20.0;
                surface->pixels[static_cast<std::size_t>(y) * 30 + x] =
                    dx * dx + dy * dy <= 1.0 ? static_cast<std::uint8_t>(20 + image * 10 + (x ^ y) % 7) : 0;
            }
        }
        surface->hasColourKey = true;
        surface->colourKey = 0;
        display::Images[image].Surface = surface;
        display::Images[image].Width = 30;
        display::Images[image].Height = 40;
    }

    settings::Settings.scrollingAllowed = 1;
    display::ViewX = 200;
    display::ViewY = 150;
    int sprite = 9;
    for (int i = 0; i < 300; ++i, ++sprite) {
        if (sprite == 300) sprite = 500;  // 300-499 are drawn only in game or editor mode
        int x = static_cast<int>(random() % 600);
        int y = static_cast<int>(random() % 440);
        display::ShowSprite(sprite, x, y, i % 5);
        switch (i % 5) {
        case 0: break;                                                                // plain
        case 1: display::SetSpriteSize(sprite, 45, 60); break;                        // stretched
        case 2: display::SetSpriteClip(sprite, x + 5, y + 5, x + 20, y + 30); break;  // clipped
        case 3: display::Sprites[sprite].Centred = 1; break;                          // centred
        case 4: display::Sprites[sprite].OnBoard = 1; break;                          // on the board
        }
    }
    ready = true;
    return true;
}

void ComposeBenchmark(benchmark::State& state, bool bytewise)
{
    if (!SetUpScene()) {
        state.SkipWithError("no display");
        return;
    }
    platform::UseBytewiseKeyedCopiesForBenchmark(bytewise);
    for (auto _ : state) display::ComposeFrame();
    platform::UseBytewiseKeyedCopiesForBenchmark(false);
}

void BM_ComposeFrame(benchmark::State& state) { ComposeBenchmark(state, false); }
void BM_ComposeFrameBytewise(benchmark::State& state) { ComposeBenchmark(state, true); }

// The drawing into the back buffer without the flip: background and the 300 sprites.
void SpritesBenchmark(benchmark::State& state, bool bytewise)
{
    if (!SetUpScene()) {
        state.SkipWithError("no display");
        return;
    }
    platform::UseBytewiseKeyedCopiesForBenchmark(bytewise);
    platform::Rect whole{0, 0, 640, 480};
    for (auto _ : state) {
        platform::CopyFast(display::BackBuffer, 0, 0, display::BackgroundSurface, whole, false);
        for (int sprite = 0; sprite < display::kSpriteCount; ++sprite) {
            if (display::Sprites[sprite].Shown) display::DrawSprite(sprite);
        }
        benchmark::DoNotOptimize(display::BackBuffer->pixels.data());
    }
    platform::UseBytewiseKeyedCopiesForBenchmark(false);
}

void BM_DrawOnly(benchmark::State& state) { SpritesBenchmark(state, false); }
void BM_DrawOnlyBytewise(benchmark::State& state) { SpritesBenchmark(state, true); }

// The flip alone: palette conversion into the texture, render target, present. One pixel changes each
// time, so every flip presents (a picture that did not change is not presented again).
void BM_FlipOnly(benchmark::State& state)
{
    if (!SetUpScene()) {
        state.SkipWithError("no display");
        return;
    }
    std::uint8_t mark = 0;
    for (auto _ : state) {
        display::BackBuffer->pixels[0] = ++mark;
        platform::Flip();
    }
}

// A flip of a picture that did not change: compared, not presented.
void BM_FlipUnchanged(benchmark::State& state)
{
    if (!SetUpScene()) {
        state.SkipWithError("no display");
        return;
    }
    for (int i = 0; i < 2; ++i) {  // both buffers alike
        display::BackBuffer->pixels[0] = 0;
        platform::Flip();
    }
    for (auto _ : state) platform::Flip();
}

BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFrameBytewise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawOnlyBytewise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
