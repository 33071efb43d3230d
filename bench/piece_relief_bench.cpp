// What a board's relief costs when it is made: a 4000 x 3000 picture cut into 35 x 35 pieces
// with the bevel and the shadows drawn from each outline as the game draws them (the cut only
// sizes them), beside the same cut with the relief baked into pictures on the processor (a
// bevelled copy of each piece and a blurred shadow picture each, as the board baker tool still
// writes them), and the plain cut without any relief as the peer. One thread.
//
//   taskset -c 0 ./build/piece_relief_bench --benchmark_repetitions=5
//   (with --benchmark_report_aggregates_only=true for the medians alone)
//
// texture_MB is what the pieces' pictures hold (what goes to the GPU), peak_MB the most heap
// memory held at once during one cut above what was held before it (every allocation of this
// program is counted).

#include <benchmark/benchmark.h>

#include "bench/heap_peak.h"

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/log.h"
#include "formats/picture_codec.h"
#include "generation/picture_cut.h"
#include "generation/piece_relief.h"
#include "platform/memory_tuning.h"

namespace {

using platform::Color32;
using platform::Texture;
using platform::TexturePtr;

constexpr int kWidth = 4000, kHeight = 3000, kCells = 35;

const TexturePtr& Picture() {
    static TexturePtr picture = [] {
        auto t = std::make_shared<Texture>(kWidth, kHeight);
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> noise(-6, 6);
        auto clampByte = [](float v) {
            return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        };
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const float wave = 60.0f * std::sin(x / 53.0f) * std::cos(y / 71.0f);
                t->mutablePixels32()[static_cast<size_t>(y) * kWidth + x] =
                    Color32(clampByte(x * 255.0f / kWidth + noise(rng)),
                            clampByte(y * 255.0f / kHeight + noise(rng)),
                            clampByte(128 + wave + noise(rng)), 255);
            }
        }
        t->set_name("bench");
        return t;
    }();
    return picture;
}

const TexturePtr& Template() {
    static TexturePtr tab = platform::LoadImageFile(std::string(JIGSAW_SOURCE_DIR) +
                                                    "/assets/textures/tab_template.png")
                                .texture;
    return tab;
}

size_t Bytes(const Texture& t) {
    return static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) * sizeof(Color32);
}

enum class Relief { None, Drawn, Baked };

void CutWith(benchmark::State& state, Relief relief) {
    game::CutRequest request{kCells, kCells, 200, 123};
    request.style = game::ShapeStyle::Curves;
    request.bevel = request.shadows = relief != Relief::None;
    Picture();
    size_t peak = 0, textureBytes = 0;
    for (auto _ : state) {
        const size_t before = g_liveBytes.load();
        g_peakBytes = before;
        game::PictureCut cut = game::CutPicture(*Picture(), *Template(), request);
        // Held with the board, as the game once held them.
        std::vector<TexturePtr> shadows;
        textureBytes = 0;
        for (game::PuzzleElement& cell : cut.cells) {
            textureBytes += Bytes(*cell.texture);
            if (relief != Relief::Baked)
                continue;
            // As the cut once baked them: the bevel into the piece, then its shadow picture.
            game::BakeBevel(*cell.texture, static_cast<int>(2.0f * cut.relief.bevel));
            const game::PieceShadow shadow = game::BakeShadow(
                *cell.texture, cell.pivot, 2 * ((cut.relief.shadowMargin / 2 - 1) / 2));
            textureBytes += Bytes(*shadow.texture);
            shadows.push_back(shadow.texture);
        }
        benchmark::DoNotOptimize(cut.cells.data());
        peak = std::max(peak, g_peakBytes.load() - before);
        state.PauseTiming();
        cut = {};
        shadows = {};
        state.ResumeTiming();
    }
    state.counters["texture_MB"] = static_cast<double>(textureBytes) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void BM_PlainCut(benchmark::State& state) {
    CutWith(state, Relief::None);
}
void BM_CutWithDrawnRelief(benchmark::State& state) {
    CutWith(state, Relief::Drawn);
}
void BM_CutWithBakedRelief(benchmark::State& state) {
    CutWith(state, Relief::Baked);
}
BENCHMARK(BM_PlainCut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutWithDrawnRelief)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutWithBakedRelief)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::KeepLargeBlocksWarm();
    platform::Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
