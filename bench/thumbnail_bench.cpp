// Making a library thumbnail (192 pixels on the long side) from a 4000 x 3000 photo: our
// area-averaging shrink beside SDL's bilinear stretch (SDL_SoftStretchLinear), which reads
// only four source pixels per thumbnail pixel and so aliases, and SDL's nearest-pixel
// stretch (SDL_SoftStretch). The decode that precedes it is measured in picture_decode_bench.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <random>

#include "core/texture.h"
#include "services/gallery/thumbnail_cache.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kThumbWidth = 192;
constexpr int kThumbHeight = 144;

const platform::Texture& Photo() {
    static const platform::Texture photo = [] {
        platform::Texture t(kWidth, kHeight, false);
        std::mt19937 rng(7);
        for (auto& px : t.mutablePixels32()) {
            const uint32_t v = rng();
            px = platform::Color32(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, 255);
        }
        return t;
    }();
    return photo;
}

void BM_ShrinkToFit(benchmark::State& state) {
    const platform::Texture& photo = Photo();
    for (auto _ : state) {
        platform::TexturePtr thumb = platform::ShrinkToFit(photo, kThumbWidth);
        benchmark::DoNotOptimize(thumb->pixels32().data());
    }
}
BENCHMARK(BM_ShrinkToFit)->Unit(benchmark::kMillisecond);

template <bool kLinear>
void BM_SdlStretch(benchmark::State& state) {
    const platform::Texture& photo = Photo();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<platform::Color32*>(photo.pixels32().data()), kWidth, kHeight, 32, kWidth * 4,
        SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* dst =
        SDL_CreateRGBSurfaceWithFormat(0, kThumbWidth, kThumbHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    for (auto _ : state) {
        const int rc = kLinear ? SDL_SoftStretchLinear(src, nullptr, dst, nullptr)
                               : SDL_SoftStretch(src, nullptr, dst, nullptr);
        if (rc != 0)
            state.SkipWithError(SDL_GetError());
        benchmark::DoNotOptimize(dst->pixels);
    }
    SDL_FreeSurface(dst);
    SDL_FreeSurface(src);
}
BENCHMARK(BM_SdlStretch<true>)->Name("BM_SdlStretchLinear")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlStretch<false>)->Name("BM_SdlStretchNearest")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
