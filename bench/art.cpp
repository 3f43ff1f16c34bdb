// The picture generators: drawing each group of pictures and encoding them as BMP files. The whole graphics
// library must be drawn within the build's 20-second budget for the pictures (it takes well under one).
#include <benchmark/benchmark.h>

#include "assets/gfx/pictures.h"

namespace {

template <void (*Group)(gfx::PictureList&)>
void BM_DrawGroup(benchmark::State& state)
{
    for (auto _ : state) {
        gfx::PictureList pictures;
        Group(pictures);
        benchmark::DoNotOptimize(pictures.data());
    }
}
BENCHMARK(BM_DrawGroup<gfx::AddCreaturePictures>)->Name("DrawCreatures")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGroup<gfx::AddTesselPictures>)->Name("DrawTessels")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGroup<gfx::AddStatusPictures>)->Name("DrawStatus")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGroup<gfx::AddScreenPictures>)->Name("DrawScreens")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGroup<gfx::AddPointerPictures>)->Name("DrawPointers")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGroup<gfx::AddEffectPictures>)->Name("DrawEffects")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGroup<gfx::AddBackgroundPictures>)->Name("DrawBackgrounds")->Unit(benchmark::kMillisecond);

void BM_EncodeBackgrounds(benchmark::State& state)
{
    gfx::PictureList pictures;
    gfx::AddBackgroundPictures(pictures);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const gfx::Picture& p : pictures) bytes += gfx::EncodeBmp(p.canvas).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeBackgrounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
