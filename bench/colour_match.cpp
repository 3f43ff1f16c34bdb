// Colour matching of a 640 x 480 picture of 24 bits per pixel into an 8-bit surface against the game's
// palette: a picture of many colours (a smooth gradient with noise: nearly every pixel a new colour) and
// one drawn like the game's art (flat areas of a few dozen colours). "Cold" matches each time against a
// palette the cache has not seen (the cache is rebuilt), "warm" against the palette matched last.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/display/bitmaps.h"
#include "platform/storage/bitmap.h"
#include "platform/storage/libraries.h"

namespace {

void GamePalette(platform::Palette out)
{
    display::RegisterProgramPictures();
    const platform::ProgramResource* all2 = platform::FindProgramResource("BITMAP", "ALL2");
    platform::Bitmap picture;
    if (all2 != nullptr && platform::DecodeBitmap(all2->data, all2->size, &picture) && picture.colourCount == 256) {
        for (int i = 0; i < 256; ++i) out[i] = picture.colours[static_cast<std::size_t>(i)];
        return;
    }
    for (int i = 0; i < 256; ++i)  // without the art: the 3-3-2 cube
        out[i] = {static_cast<std::uint8_t>(((i >> 5) & 7) * 255 / 7),
                  static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7), static_cast<std::uint8_t>((i & 3) * 255 / 3), 0};
}

platform::Bitmap Picture(bool manyColours)
{
    platform::Bitmap bitmap;
    bitmap.width = 640;
    bitmap.height = 480;
    bitmap.bitsPerPixel = 24;
    bitmap.rgb.resize(640 * 480);
    std::uint32_t noise = 12345;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint32_t r, g, b;
            if (manyColours) {
                noise = noise * 1103515245u + 12345u;
                r = (x * 255 / 639 + ((noise >> 16) & 15)) & 255;
                g = (y * 255 / 479 + ((noise >> 20) & 15)) & 255;
                b = ((x + y) * 255 / 1118 + ((noise >> 24) & 15)) & 255;
            } else {
                const int cell = (x / 40) + (y / 30) * 16;  // 16 x 16 flat areas
                r = (cell * 37) & 255;
                g = (cell * 91) & 255;
                b = (cell * 53) & 255;
            }
            bitmap.rgb[static_cast<std::size_t>(y) * 640 + x] = (r << 16) | (g << 8) | b;
        }
    return bitmap;
}

void Match(benchmark::State& state, bool manyColours, bool cold)
{
    platform::Palette palette, other;
    GamePalette(palette);
    GamePalette(other);
    other[255].red ^= 1;  // a different palette: matching against it rebuilds the cache
    const platform::Bitmap bitmap = Picture(manyColours);
    platform::Surface surface;
    surface.width = 640;
    surface.height = 480;
    surface.pitch = 640;
    surface.pixels.assign(640 * 480, 0);
    bool flip = false;
    for (auto _ : state) {
        const platform::PaletteEntry* use = (cold && flip) ? other : palette;
        flip = !flip;
        benchmark::DoNotOptimize(platform::StretchBitmapToSurface(&surface, bitmap, 0, 0, 0, 0, use));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}

void BM_ManyColoursCold(benchmark::State& state) { Match(state, true, true); }
void BM_ManyColoursWarm(benchmark::State& state) { Match(state, true, false); }
void BM_FlatArtCold(benchmark::State& state) { Match(state, false, true); }
void BM_FlatArtWarm(benchmark::State& state) { Match(state, false, false); }

}  // namespace

BENCHMARK(BM_ManyColoursCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyColoursWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatArtCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatArtWarm)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
