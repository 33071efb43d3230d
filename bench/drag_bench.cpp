// Frames of a 35 x 35 board cut at run time (bevel and shadows on, as the generation screen
// cuts) while one piece, or a group of 700 pieces, is dragged around: each frame is the
// board's drag step, one engine frame (every component and routine, the frame gathered and
// drawn into a 1280 x 720 headless target) and glFinish. Reports the median and the 99th
// percentile frame time, and in the same run the peer: SDL's own OpenGL renderer drawing the
// same number of sprites (each piece and its shadow, one texture each, SDL_RenderCopyF) with
// as many of them moving each frame; ratio_* is ours over the peer's. allocations_per_frame
// counts the heap allocations of our frames.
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
#include <new>
#include <string>
#include <vector>

#include <SDL.h>

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "core/log.h"
#include "formats/picture_codec.h"
#include "generation/puzzle_generator_runtime.h"
#include "platform/files.h"
#include "platform/memory_tuning.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/view/scene_view.h"
#include "platform/window/window.h"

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

FrameTimes Summary(std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
    };
    return {at(0.5), at(0.99)};
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// SDL's renderer drawing `sprites` quads of the pieces' size on screen, `moving` of them
// moved every frame.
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
    const int perRow = static_cast<int>(kWidth / side);
    for (int frame = 0; frame < kFrames + 5; ++frame) {
        const auto start = std::chrono::steady_clock::now();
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

void BM_DragOn35x35Board(benchmark::State& state) {
    const int groupSize = static_cast<int>(state.range(0));
    std::string error;
    std::vector<double> peer, ours;
    peer.reserve(kFrames + 5);
    ours.reserve(kFrames + 5);
    WindowSettings ws;
    ws.headless = true;
    ws.width = kWidth;
    ws.height = kHeight;
    auto window = Window::Create(ws, &error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    auto renderer = GlRenderer::Create(&Window::GetProcAddress, {}, &error);
    if (!renderer) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }
    size_t sprites = 0, sent = 0, allocations = 0;
    float pieceSide = 20.0f;
    for (auto _ : state) {
        Engine engine(EngineConfig{kWidth, kHeight, {}});
        SceneView view(*renderer);
        engine.set_drawHook([&](Engine& e) { view.Render(e, kWidth, kHeight); });
        GameObject* camObject = engine.CreateObject("Main Camera");
        camObject->set_tag("MainCamera");
        camObject->transform().set_position({0, 0, -10});
        auto* camera = camObject->AddComponent<Camera>();
        camera->orthographicSize = 6;

        DecodedImage picture =
            LoadImageFile((DataPath() / "pictures/default_picture.png").string());
        DecodedImage tab = LoadImageFile((DataPath() / "textures/tab_template.png").string());
        if (!picture || !tab) {
            state.SkipWithError("assets missing");
            return;
        }
        auto* generator =
            engine.CreateObject("Generator")->AddComponent<game::PuzzleGenerator_Runtime>();
        generator->subElement = tab.texture;
        generator->cols = generator->rows = kSide;
        generator->useShadows = true;
        generator->bevel = true;
        generator->shapeStyle = "curves";
        game::PuzzleController* board = generator->CreatePuzzleFromImage(picture.texture);
        if (!board) {
            state.SkipWithError("generation failed");
            return;
        }
        board->AlignWithCameraCenter(camera, true, 1.0f);
        board->DecomposePuzzle(false, nullptr);
        for (int id = 1; id < groupSize; ++id) {
            const int other = id % kSide == 0 ? id - kSide : id - 1;
            game::PuzzlePieceGroup::MergeGroupsOrPieces(board->pieces[static_cast<size_t>(id)],
                                                        board->pieces[static_cast<size_t>(other)],
                                                        *board);
        }
        // The whole table in view, as a board starts.
        const Bounds table = board->TableBounds();
        camera->transform().set_position({table.center.x, table.center.y, -10.0f});
        camera->orthographicSize = std::max(table.size().y, table.size().x / camera->aspect()) / 2;
        // The first frames upload every piece texture; they are not what a player waits for.
        for (int i = 0; i < 5; ++i)
            engine.Step(1.0f / 60.0f);
        renderer->Finish();
        // Taken by a piece of the group that lies on top where it is gripped; a piece picked
        // instead is let go a little below, which puts it back where it was.
        Vector3 grip(0.0f);
        bool held = false;
        for (int id = 0; id < groupSize && !held; ++id) {
            grip = board->pieces[static_cast<size_t>(id)].bounds().center;
            board->ProcessPuzzle(grip, true, 0.0f);
            const game::PuzzlePieceGroup* group = board->currentPieceGroup();
            const size_t taken = group ? group->puzzlePieces.size() : 1;
            held = board->currentPieceId() >= 0 &&
                   (groupSize == 1 || taken == static_cast<size_t>(groupSize));
            if (!held) {
                board->ProcessPuzzle(grip - Vector3(0.0f, 0.5f, 0.0f), false, 0.0f);
                engine.Step(1.0f / 60.0f);
            }
        }
        if (!held) {
            state.SkipWithError("no piece of the group could be taken");
            return;
        }
        const Bounds box = board->pieces[0].bounds();
        pieceSide = box.size().y / (2.0f * camera->orthographicSize) * kHeight;
        const size_t allocationsBefore = g_allocations.load();
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            const float t = static_cast<float>(frame) * 0.05f;
            board->ProcessPuzzle(grip + Vector3(std::sin(t), 0.5f * std::cos(t), 0.0f), true, 0.0f);
            engine.Step(1.0f / 60.0f);
            renderer->Finish();
            ours.push_back(Since(start));
            sent = renderer->stats().vertexBytesSent;
        }
        allocations = g_allocations.load() - allocationsBefore;
        sprites = static_cast<size_t>(renderer->stats().sprites);
        board->ProcessPuzzle(grip, false, 0.0f);
    }
    renderer.reset();
    window.reset();
    if (!PeerFrames(static_cast<int>(sprites), groupSize, pieceSide, peer, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const FrameTimes o = Summary(ours), p = Summary(peer);
    state.counters["median_ms"] = o.median;
    state.counters["p99_ms"] = o.p99;
    state.counters["peer_median_ms"] = p.median;
    state.counters["peer_p99_ms"] = p.p99;
    state.counters["ratio_median"] = p.median > 0 ? o.median / p.median : 0;
    state.counters["ratio_p99"] = p.p99 > 0 ? o.p99 / p.p99 : 0;
    state.counters["sprites"] = static_cast<double>(sprites);
    state.counters["vertex_KB_per_frame"] = static_cast<double>(sent) / 1024.0;
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / kFrames;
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
