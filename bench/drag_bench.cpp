// Frames of the real game, headless at 1280 x 720, while a finger drags one piece, or a group
// of 700 pieces, around a 35 x 35 board the generation screen cut from its picture (bevel and
// shadows drawn from the outlines): every frame of play as the game runs it (input, the play
// loop, the UI, the frame gathered and drawn, the driver paced). Reports the median and the
// 99th percentile frame time, and in the same run the peer: SDL's own OpenGL renderer drawing
// as many sprites (each piece and its shadow, one texture each, SDL_RenderCopyF) of the same
// size, with as many of them moving each frame, glFinish after each; ratio_* is ours over the
// peer's. allocations_per_frame counts the heap allocations of our frames.
//
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 ./build/drag_bench
//
// `taskset` pins it to two cores, as a small phone or laptop has; Mesa's software GL then
// draws with two threads.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <SDL.h>

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "core/log.h"
#include "platform/memory_tuning.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "play/game_controller.h"
#include "shell/game_main.h"

namespace {
std::atomic<size_t> g_allocations{0};
}  // namespace

// Every allocation of the program is counted, so the frames' own show.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    ++g_allocations;
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

using namespace platform;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kSide = 35;
constexpr int kFrames = 300;

struct FrameTimes {
    double median = 0, p99 = 0;
};

FrameTimes Summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
    };
    return {at(0.5), at(0.99)};
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// SDL's renderer drawing `sprites` quads of `side` pixels, `moving` pairs of them moved every
// frame.
bool PeerFrames(int sprites, int moving, float side, std::vector<double>& ms, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        error = std::string("SDL renderer: ") + SDL_GetError();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    constexpr int kTexture = 128;
    std::vector<uint32_t> pixels(kTexture * kTexture);
    for (int y = 0; y < kTexture; ++y) {
        for (int x = 0; x < kTexture; ++x) {
            const float d = std::hypot(x - 64.0f, y - 64.0f) / 64.0f;
            const uint32_t a = d < 0.9f ? 255 : 0;
            pixels[static_cast<size_t>(y * kTexture + x)] =
                (a << 24) | (static_cast<uint32_t>(y * 2) << 8) | static_cast<uint32_t>(x * 2);
        }
    }
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < sprites; ++i) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, kTexture, kTexture);
        SDL_UpdateTexture(t, nullptr, pixels.data(), kTexture * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures.push_back(t);
    }
    using Finish = void (*)();
    auto glFinish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    const int perRow = std::max(1, static_cast<int>(kWidth / (side * 0.8f)));
    for (int frame = 0; frame < kFrames + 5; ++frame) {
        const auto start = Clock::now();
        const float shift = 20.0f * std::sin(static_cast<float>(frame) * 0.1f);
        SDL_SetRenderDrawColor(renderer, 51, 77, 64, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < sprites; ++i) {
            const int cell = i / 2;  // a piece and its shadow share a place
            const float moved = i < 2 * moving ? shift : 0.0f;
            SDL_FRect dst{static_cast<float>(cell % perRow) * side * 0.8f + moved,
                          static_cast<float>(cell / perRow) * side * 0.8f + moved, side, side};
            SDL_RenderCopyF(renderer, textures[static_cast<size_t>(i)], nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
        if (glFinish)
            glFinish();
        if (frame >= 5)
            ms.push_back(Since(start));
    }
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

struct Run {
    std::vector<double> frames;
    size_t allocations = 0, sprites = 0;
    float pieceSide = 0;
    bool dragged = false;
    std::string error;
};

Vector2 OnScreen(Engine& engine, const game::PuzzlePiece& piece) {
    const Renderer* r = piece.renderer.get();
    const Vector3 p = engine.mainCamera()->WorldToScreenPoint(r->bounds().center);
    return {p.x, p.y};
}

Run PlayGame(int groupSize) {
    Run run;
    run.frames.reserve(kFrames);
    game::GameOptions options;
    options.headless = true;
    options.width = kWidth;
    options.height = kHeight;
    options.scene = "RuntimeGeneration";
    options.gridColumns = options.gridRows = kSide;
    options.noAds = true;
    options.seed = 7;
    options.frames = 100000;
    const auto dataDir = std::filesystem::temp_directory_path() / "jigsaw_drag_bench";
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir.string();

    enum class Phase { Loading, Settling, Gripping, Dragging, Done } phase = Phase::Loading;
    long long phaseFrame = 0;
    int candidate = 0;
    Vector2 grip{0, 0};
    Clock::time_point last = Clock::now();
    size_t allocationsAtStart = 0;
    game::GameRunHooks hooks;
    hooks.onBeforeStep = [&](Engine& engine, long long frame) {
        const double ms = Since(last);
        last = Clock::now();
        auto* play = engine.FindObjectOfType<game::GameController>();
        game::PuzzleController* board = play ? play->puzzle.get() : nullptr;
        switch (phase) {
            case Phase::Loading:
                if (board) {
                    phase = Phase::Settling;
                    phaseFrame = frame;
                } else if (frame > 3000) {
                    run.error = "the board was not made";
                    engine.Quit();
                }
                return;
            case Phase::Settling:
                if (!board || frame < phaseFrame + 60)
                    return;
                // The group's pieces side by side as in the picture, a little off their
                // places, where they fit and join.
                for (int id = 0; id < groupSize && groupSize > 1; ++id) {
                    board->MovePiece(id,
                                     board->pieces[static_cast<size_t>(id)].startPosition +
                                         Vector3(0.5f, -0.3f, 0.0f),
                                     false, 0.0f);
                }
                for (int id = 1; id < groupSize; ++id) {
                    const int other = id % kSide == 0 ? id - kSide : id - 1;
                    game::PuzzlePieceGroup::MergeGroupsOrPieces(
                        board->pieces[static_cast<size_t>(id)],
                        board->pieces[static_cast<size_t>(other)], *board);
                }
                phase = Phase::Gripping;
                phaseFrame = frame;
                return;
            case Phase::Gripping: {
                if (!board)
                    return;
                // A finger goes down on a piece of the group; a piece on top of it that is
                // taken instead is let go, and the next piece of the group is tried.
                if (frame == phaseFrame + 1 || frame == phaseFrame + 2)
                    return;
                if (frame > phaseFrame + 2) {
                    const game::PuzzlePieceGroup* group = board->currentPieceGroup();
                    const size_t taken = group ? group->puzzlePieces.size() : 1;
                    if (board->currentPieceId() >= 0 &&
                        (groupSize == 1 || taken == static_cast<size_t>(groupSize))) {
                        phase = Phase::Dragging;
                        phaseFrame = frame;
                        allocationsAtStart = g_allocations.load();
                        return;
                    }
                    engine.input().TouchUp(0);
                    engine.input().SetPrimary(false);
                    ++candidate;
                }
                // Pieces under the top bar or the trays are not tried.
                const int tries = std::max(groupSize, 100);
                for (; candidate < tries; ++candidate) {
                    grip = OnScreen(engine, board->pieces[static_cast<size_t>(candidate)]);
                    if (grip.x > 60 && grip.y > 60 && grip.x < 1100 && grip.y < 640)
                        break;
                }
                if (candidate >= tries) {
                    run.error = "no piece of the group could be taken";
                    engine.Quit();
                    return;
                }
                engine.input().TouchDown(0, grip);
                engine.input().SetPrimary(true);
                phaseFrame = frame;
                return;
            }
            case Phase::Dragging: {
                if (frame > phaseFrame + 1)
                    run.frames.push_back(ms);
                if (static_cast<int>(run.frames.size()) < kFrames) {
                    const float a = static_cast<float>(frame - phaseFrame) * 0.05f;
                    engine.input().TouchMove(
                        0, grip + Vector2(std::cos(a) - 1.0f, std::sin(a)) * 60.0f);
                    return;
                }
                run.allocations = g_allocations.load() - allocationsAtStart;
                engine.input().TouchUp(0);
                engine.input().SetPrimary(false);
                if (board) {
                    run.sprites = 2 * board->pieces.size();
                    const Bounds box = board->pieces[0].renderer->bounds();
                    const Vector3 a = engine.mainCamera()->WorldToScreenPoint(box.min());
                    const Vector3 b = engine.mainCamera()->WorldToScreenPoint(box.max());
                    run.pieceSide = std::fabs(b.y - a.y);
                }
                run.dragged = true;
                phase = Phase::Done;
                return;
            }
            case Phase::Done:
                engine.Quit();
                return;
        }
    };
    game::RunGame(options, hooks);
    std::filesystem::remove_all(dataDir);
    return run;
}

void BM_DragOn35x35Board(benchmark::State& state) {
    const int groupSize = static_cast<int>(state.range(0));
    Run run;
    for (auto _ : state)
        run = PlayGame(groupSize);
    if (!run.error.empty() || !run.dragged) {
        state.SkipWithError(run.error.empty() ? "no drag" : run.error.c_str());
        return;
    }
    std::vector<double> peer;
    std::string error;
    if (!PeerFrames(static_cast<int>(run.sprites), groupSize, std::max(run.pieceSide, 4.0f), peer,
                    error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const FrameTimes o = Summary(run.frames), p = Summary(peer);
    state.counters["median_ms"] = o.median;
    state.counters["p99_ms"] = o.p99;
    state.counters["peer_median_ms"] = p.median;
    state.counters["peer_p99_ms"] = p.p99;
    state.counters["ratio_median"] = p.median > 0 ? o.median / p.median : 0;
    state.counters["ratio_p99"] = p.p99 > 0 ? o.p99 / p.p99 : 0;
    state.counters["sprites"] = static_cast<double>(run.sprites);
    state.counters["allocations_per_frame"] =
        static_cast<double>(run.allocations) / static_cast<double>(run.frames.size());
}
BENCHMARK(BM_DragOn35x35Board)
    ->Arg(1)
    ->Arg(700)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    KeepLargeBlocksWarm();
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
