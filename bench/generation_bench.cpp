// Cutting a 4000 x 3000 picture into 35 x 35 and 10 x 10 pieces: the cut alone (CutPicture,
// in each shape style; bench/piece_relief_bench.cpp measures the relief)
// and the generator component's whole board, scene objects and board preparation included,
// beside a reference loop that does only the unavoidable work on the same cells: copy each
// cell's block with its margins out of the picture and multiply its alpha by a mask of the
// block's size, and the same through OpenCV when it is installed. One thread.
//
//   ./build/generation_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
//
// peak_MB is the most heap memory held at once during one generation, above what was held
// before it (this program counts every allocation).

#include <benchmark/benchmark.h>

#include "bench/heap_peak.h"

#include <malloc.h>
#include "platform/memory_tuning.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>

#ifdef JIGSAW_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

#include "core/clock.h"
#include "core/log.h"
#include "formats/picture_codec.h"
#include "generation/picture_cut.h"
#include "generation/puzzle_generator_runtime.h"
#include "platform/scene/engine.h"

namespace {

using platform::Color32;
using platform::Texture;
using platform::TexturePtr;

constexpr int kWidth = 4000, kHeight = 3000;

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

struct Scene {
    platform::Engine engine;
    game::PuzzleGenerator_Runtime* generator = nullptr;
    explicit Scene(int cells) {
        generator = engine.CreateObject("Generator")->AddComponent<game::PuzzleGenerator_Runtime>();
        generator->subElement = Template();
        generator->cols = cells;
        generator->rows = cells;
    }
    void DestroyBoard() {
        if (game::PuzzleController* board = generator->puzzle.get())
            engine.Destroy(&board->gameObject());
        engine.Step(0.0f);
    }
};

void BM_CreatePuzzleFromImage(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    platform::FixMilliseconds(123);
    const int cells = static_cast<int>(state.range(0));
    Scene scene(cells);
    Picture();
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = g_liveBytes.load();
        g_peakBytes = before;
        game::PuzzleController* board = scene.generator->CreatePuzzleFromImage(Picture());
        benchmark::DoNotOptimize(board);
        peak = std::max(peak, g_peakBytes.load() - before);
        state.PauseTiming();
        if (!board)
            state.SkipWithError("generation failed");
        scene.DestroyBoard();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["pieces"] = cells * cells;
    platform::FixMilliseconds(-1);
}
BENCHMARK(BM_CreatePuzzleFromImage)->Arg(35)->Arg(10)->Unit(benchmark::kMillisecond);

// Arguments: cells per side and the shape style (0 template, 1 curves, 2 wobbly).
void BM_CutPicture(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    game::CutRequest request{cells, cells, 200, 123};
    request.style = state.range(1) == 2   ? game::ShapeStyle::Wobbly
                    : state.range(1) == 1 ? game::ShapeStyle::Curves
                                          : game::ShapeStyle::Template;
    state.SetLabel(game::NameOf(request.style));
    Picture();
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = g_liveBytes.load();
        g_peakBytes = before;
        game::PictureCut cut = game::CutPicture(*Picture(), *Template(), request);
        benchmark::DoNotOptimize(cut.cells.data());
        peak = std::max(peak, g_peakBytes.load() - before);
        state.PauseTiming();
        cut = {};
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["pieces"] = cells * cells;
}
BENCHMARK(BM_CutPicture)
    ->Args({35, 0})
    ->Args({35, 1})
    ->Args({35, 2})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({10, 2})
    ->Unit(benchmark::kMillisecond);

// One cell's block as the generator cuts it, and a mask of the block's size.
struct Block {
    int px, py, bw, bh;
    std::vector<float> mask;
};

std::vector<Block> BlocksOf(int cells) {
    const int base = 200;
    const game::PictureCut cut =
        game::CutPicture(*Picture(), *Template(), {cells, cells, base, 123});
    const float ratioX = cut.ratio.x;
    const float ratioY = cut.ratio.y;
    std::vector<Block> blocks;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const game::PuzzleElement& e = cut.cells[i * cells + j];
            Block b;
            b.px = static_cast<int>(ratioX * (j * base - e.pixelOffset.x));
            b.py = static_cast<int>(kHeight - ratioY * ((i + 1) * base) -
                                    ratioY * e.pixelOffset.height);
            b.bw = e.texture->width();
            b.bh = e.texture->height();
            b.mask.resize(static_cast<size_t>(b.bw) * b.bh);
            for (int y = 0; y < b.bh; ++y) {
                for (int x = 0; x < b.bw; ++x)
                    b.mask[y * b.bw + x] =
                        e.MaskAt(e.maskWidth * x / b.bw, e.maskHeight * y / b.bh);
            }
            blocks.push_back(std::move(b));
        }
    }
    return blocks;
}

void BM_ReferenceCopyAndMask(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    const std::vector<Block> blocks = BlocksOf(cells);
    const Color32* source = Picture()->pixels32().data();
    for (auto _ : state) {
        std::vector<std::vector<Color32>> out;
        out.reserve(blocks.size());
        for (const Block& b : blocks) {
            std::vector<Color32>& pixels = out.emplace_back(static_cast<size_t>(b.bw) * b.bh);
            for (int row = 0; row < b.bh; ++row) {
                std::memcpy(pixels.data() + static_cast<size_t>(row) * b.bw,
                            source + static_cast<size_t>(b.py + row) * kWidth + b.px,
                            static_cast<size_t>(b.bw) * sizeof(Color32));
            }
            const float* m = b.mask.data();
            for (size_t k = 0; k < pixels.size(); ++k)
                pixels[k].a = static_cast<uint8_t>(pixels[k].a * m[k] + 0.5f);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceCopyAndMask)->Arg(35)->Arg(10)->Unit(benchmark::kMillisecond);

#ifdef JIGSAW_HAVE_OPENCV
// The same blocks through OpenCV, one thread: each block cloned out of the picture and its
// alpha channel multiplied by the block's 8-bit mask.
void BM_OpenCVCopyAndMask(benchmark::State& state) {
    cv::setNumThreads(1);
    const int cells = static_cast<int>(state.range(0));
    const std::vector<Block> blocks = BlocksOf(cells);
    std::vector<cv::Mat> masks;
    for (const Block& b : blocks) {
        cv::Mat m(b.bh, b.bw, CV_8UC1);
        for (int k = 0; k < b.bw * b.bh; ++k)
            m.data[k] = static_cast<uint8_t>(b.mask[static_cast<size_t>(k)] * 255.0f + 0.5f);
        masks.push_back(m);
    }
    const cv::Mat picture(kHeight, kWidth, CV_8UC4,
                          const_cast<Color32*>(Picture()->pixels32().data()));
    for (auto _ : state) {
        std::vector<cv::Mat> out;
        out.reserve(blocks.size());
        cv::Mat alpha;
        for (size_t k = 0; k < blocks.size(); ++k) {
            const Block& b = blocks[k];
            cv::Mat& piece = out.emplace_back(picture(cv::Rect(b.px, b.py, b.bw, b.bh)).clone());
            cv::extractChannel(piece, alpha, 3);
            cv::multiply(alpha, masks[k], alpha, 1.0 / 255.0);
            cv::insertChannel(alpha, piece, 3);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenCVCopyAndMask)->Arg(35)->Arg(10)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    // The same allocator settings as the game, so fresh pictures reuse warm memory.
    platform::KeepLargeBlocksWarm();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
