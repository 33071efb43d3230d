// Making a piece's pick mask from its picture, beside SDL converting the same pixels to
// another 32-bit layout (one read and one write of every texel): the mask is made once per
// piece when a board is prepared, so it should cost about one pass over the pixels.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "board/piece_mask.h"
#include "core/texture.h"

namespace {

// A piece the size a 35 x 35 cut of a 4000 x 3000 picture gives, with tabs: solid inside an
// ellipse, see-through around it.
platform::Texture& Piece() {
    static platform::Texture texture = [] {
        platform::Texture t(160, 180, false);
        auto& pixels = t.mutablePixels32();
        for (int y = 0; y < 180; ++y) {
            for (int x = 0; x < 160; ++x) {
                const float dx = (x - 80.0f) / 80.0f, dy = (y - 90.0f) / 90.0f;
                const uint8_t a = dx * dx + dy * dy < 1.0f ? 255 : 0;
                pixels[static_cast<size_t>(y * 160 + x)] =
                    platform::Color32(uint8_t(x), uint8_t(y), 90, a);
            }
        }
        return t;
    }();
    return texture;
}

void BM_PieceMaskFromAlpha(benchmark::State& state) {
    platform::Texture& t = Piece();
    for (auto _ : state) {
        game::PieceMask mask = game::PieceMask::FromAlpha(t, {0.0f, 0.0f, 160.0f, 180.0f});
        benchmark::DoNotOptimize(mask);
    }
    state.SetItemsProcessed(state.iterations() * 160 * 180);
}
BENCHMARK(BM_PieceMaskFromAlpha)->Unit(benchmark::kMicrosecond);

void BM_SdlConvertThePiece(benchmark::State& state) {
    platform::Texture& t = Piece();
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<platform::Color32*>(t.pixels32().data()), 160,
                                           180, 32, 160 * 4, SDL_PIXELFORMAT_RGBA32);
    for (auto _ : state) {
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
        benchmark::DoNotOptimize(copy);
        SDL_FreeSurface(copy);
    }
    SDL_FreeSurface(source);
    state.SetItemsProcessed(state.iterations() * 160 * 180);
}
BENCHMARK(BM_SdlConvertThePiece)->Unit(benchmark::kMicrosecond);

// Asking the mask about a point, as every press over a piece's box does.
void BM_PieceMaskCovers(benchmark::State& state) {
    const game::PieceMask mask = game::PieceMask::FromAlpha(Piece(), {0.0f, 0.0f, 160.0f, 180.0f});
    float u = 0.0f;
    for (auto _ : state) {
        u = u > 0.99f ? 0.0f : u + 0.013f;
        benchmark::DoNotOptimize(mask.Covers(u, 1.0f - u));
    }
}
BENCHMARK(BM_PieceMaskCovers);

}  // namespace

BENCHMARK_MAIN();
