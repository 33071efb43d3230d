// Frames per second of a full puzzle board: 1,225 rotated pieces of 128 x 128 pixels, each
// with its own texture, shown at about 64 pixels on a 1280 x 720 off-screen target, plus five
// quads standing in for UI widgets. Headless (SDL's offscreen driver, Mesa in software),
// glFinish after every frame. The same quads go through SDL's own OpenGL renderers (one
// texture each, SDL_RenderCopyEx) in the same run for comparison.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>

#include "core/log.h"
#include "platform/render/camera_matrices.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_target.h"
#include "platform/window/window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kGrid = 35;  // 35 x 35 = 1,225 pieces
constexpr int kPieceTexture = 128;
constexpr float kPieceSize = 64;
constexpr int kWidgets = 5;

struct Piece {
    float x, y, angle;  // centre in pixels from the bottom-left, degrees
};

struct Widget {
    float x, y, w, h;
};

// A piece-like picture: a colour gradient with a round transparent edge.
std::unique_ptr<platform::Texture> PieceTexture(int index) {
    // Pieces come out at 128 texels and are drawn at 64 pixels, so every draw samples its texture
    // at about half scale.
    auto t = std::make_unique<platform::Texture>(kPieceTexture, kPieceTexture);
    auto& px = t->mutablePixels32();
    const float c = kPieceTexture / 2.0f;
    for (int y = 0; y < kPieceTexture; ++y) {
        for (int x = 0; x < kPieceTexture; ++x) {
            // Half a pixel is added so that the distance is taken from pixel centres, which keeps
            // the disc symmetric around c = 64; dividing by c makes 1.0 the edge of the picture.
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            // Opaque up to 0.9 of the radius, then a linear fade: the factor 2550 makes the fade
            // start at 0.1 * 2550 = 255 and end at 0. At x = 127, y = 64 the distance is about
            // 0.992, giving alpha 19; the corners lie beyond 1.0 and get 0.
            auto a = static_cast<uint8_t>(d < 0.9f ? 255 : d < 1.0f ? (1.0f - d) * 2550 : 0);
            // The red channel wraps modulo 256, so neighbouring pieces differ in tint: index 7
            // gives 259, stored as 3. The other two reach at most 127 * 2 = 254 and do not wrap.
            px[static_cast<size_t>(y * kPieceTexture + x)] =
                platform::Color32(static_cast<uint8_t>(index * 37), static_cast<uint8_t>(x * 2),
                                  static_cast<uint8_t>(y * 2), a);
        }
    }
    t->Apply();
    return t;
}

// Both renderers draw from this one scene. The vectors are tied by index: textures[i] belongs to
// pieces[i], and textures[pieces.size() + k] to widgets[k], so the widget textures must be
// appended after the last piece.
struct Scene {
    std::vector<std::unique_ptr<platform::Texture>> textures;  // pieces, then widgets
    std::vector<Piece> pieces;
    std::vector<Widget> widgets;

    Scene() {
        // The fixed seed gives the same angles on each run, so that timings can be compared.
        std::mt19937 rng(1225);
        std::uniform_real_distribution<float> angle(0.0f, 360.0f);
        for (int i = 0; i < kGrid * kGrid; ++i) {
            textures.push_back(PieceTexture(i));
            // The index runs along rows: 36 is column 1, row 1. Centres go from 32 to 1248 across
            // and from 32 to 688 up, about 35.8 and 19.3 pixels apart, so the 64-pixel pieces
            // overlap heavily and blending is a real part of the load.
            const float gx = static_cast<float>(i % kGrid), gy = static_cast<float>(i / kGrid);
            pieces.push_back(Piece{32 + gx * (kWidth - 64) / (kGrid - 1),
                                   32 + gy * (kHeight - 64) / (kGrid - 1), angle(rng)});
        }
        for (int i = 0; i < kWidgets; ++i) {
            auto t = std::make_unique<platform::Texture>(160, 48);
            // Alpha 220 keeps the widgets slightly see-through, so they have to be blended over
            // the pieces below them.
            t->SetPixels32(std::vector<platform::Color32>(160 * 48, {40, 40, 60, 220}));
            t->Apply();
            textures.push_back(std::move(t));
            widgets.push_back(Widget{120.0f + 200.0f * i, 680, 160, 48});
        }
    }
};

// Built on the first call and kept until exit, about 77 MB of piece pixels. Callers fetch it
// before their timing starts, which keeps the building out of the figures.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

std::unique_ptr<platform::Window>& TheWindow() {
    // Creation is tried once. If it fails, the null pointer is kept and each benchmark that asks
    // for the window skips itself.
    static std::unique_ptr<platform::Window> window = [] {
        platform::WindowSettings settings;
        settings.headless = true;
        settings.width = kWidth;
        settings.height = kHeight;
        std::string error;
        auto w = platform::Window::Create(settings, &error);
        if (!w)
            platform::Log::Error("No window for the benchmark: " + error);
        return w;
    }();
    return window;
}

// Corners of a rotated square around (x, y).
std::array<platform::Vector3, 4> Corners(float x, float y, float w, float h, float degrees) {
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    std::array<platform::Vector3, 4> out;
    // Counter-clockwise from the bottom-left while y points up. A 64 x 64 square turned by 90
    // degrees moves its first corner from (-32, -32) to (32, -32) relative to the centre.
    const float local[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int k = 0; k < 4; ++k) {
        out[static_cast<size_t>(k)] = {x + local[k][0] * c - local[k][1] * s,
                                       y + local[k][0] * s + local[k][1] * c, 0};
    }
    return out;
}

void RunGlRenderer(benchmark::State& state, const platform::RendererSettings& settings,
                   bool offscreenTarget = true) {
    auto& window = TheWindow();
    if (!window) {
        state.SkipWithError("no headless window");
        return;
    }
    // GL calls go to whichever context is current, and SDL's renderer makes a context of its own,
    // so this one is selected before the renderer is created.
    window->MakeCurrent();
    std::string error;
    auto renderer =
        platform::GlRenderer::Create(&platform::Window::GetProcAddress, settings, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Declared after the renderer, so it is destroyed first, while the renderer it was made with
    // still exists.
    auto target = platform::RenderTarget::Create(*renderer, kWidth, kHeight, &error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    Scene& scene = TheScene();
    // World units are pixels, origin at the bottom-left of the target.
    const platform::Matrix4 camera = platform::OrthographicViewProjection(
        {kWidth / 2.0f, kHeight / 2.0f, -10}, platform::IdentityRotation(), kHeight / 2.0f,
        static_cast<float>(kWidth) / kHeight);
    // Allocated once and refilled by each frame, so the loop does not time this allocation. The
    // items hold plain pointers to textures that the static scene owns.
    std::vector<platform::SpriteDrawItem> items(scene.pieces.size() + scene.widgets.size());

    float turn = 0;
    auto frame = [&] {
        // Corners are recomputed each frame, as the scene's transforms would be.
        turn += 0.5f;
        for (size_t i = 0; i < scene.pieces.size(); ++i) {
            const Piece& p = scene.pieces[i];
            platform::SpriteDrawItem& item = items[i];
            item.texture = scene.textures[i].get();
            item.corners = Corners(p.x, p.y, kPieceSize, kPieceSize, p.angle + turn);
            item.depth = 10;
        }
        for (size_t k = 0; k < scene.widgets.size(); ++k) {
            const Widget& w = scene.widgets[k];
            platform::SpriteDrawItem& item = items[scene.pieces.size() + k];
            item.texture = scene.textures[scene.pieces.size() + k].get();
            item.corners = Corners(w.x, w.y, w.w, w.h, 0);
            // Puts the widgets in a higher sorting order than the pieces, whose order is left at
            // its default.
            item.sortingOrder = 100;
        }
        renderer->BeginFrame();
        if (offscreenTarget) {
            renderer->BindTarget(*target);
        } else {
            renderer->BindDefaultTarget(window->pixelWidth(), window->pixelHeight());
        }
        renderer->Clear(platform::Color(0.2f, 0.3f, 0.25f));
        renderer->DrawSprites(items, camera);
        // Waiting for the GPU inside the frame makes the measured time include the drawing itself
        // and not just the handing over of commands.
        renderer->Finish();
        renderer->EndFrame();
    };
    // The first frame uploads every texture; it is timed on its own, outside the loop.
    const Uint64 start = SDL_GetPerformanceCounter();
    // The renderer is new in each run, so this frame starts without textures from an earlier run.
    // Leaving it in the loop would mix the upload cost into the steady frame rate.
    frame();
    const double firstFrameMs = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                                static_cast<double>(SDL_GetPerformanceFrequency());
    for (auto _ : state)
        frame();
    state.counters["first_frame_ms"] = firstFrameMs;
    // A rate counter is divided by the elapsed time: 400 frames in 2 seconds show as 200.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    state.counters["atlas_pages"] = renderer->stats().textures.atlasPages;
    state.counters["uploads"] = renderer->stats().textures.uploads;
}

void BM_GlRendererAtlas(benchmark::State& state) {
    RunGlRenderer(state, {});
}

// Into the window's own frame buffer (headless: SDL's EGL surface) instead of a target.
void BM_GlRendererWindowBuffer(benchmark::State& state) {
    RunGlRenderer(state, {}, false);
}

// The same renderer with every texture on its own, to show what the atlas buys.
void BM_GlRendererNoAtlas(benchmark::State& state) {
    platform::RendererSettings settings;
    settings.textures.atlasMaxSide = 0;
    RunGlRenderer(state, settings);
}

void RunSdlRenderer(benchmark::State& state, const char* driver) {
    // Only the existence of the shared window is checked here; the drawing goes to a separate
    // window created below.
    if (!TheWindow()) {
        state.SkipWithError("no headless video");
        return;
    }
    // Must be set before SDL_CreateRenderer, which reads the hint when it picks a driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_Window* window = SDL_CreateWindow("sdl renderer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        // The SDL error is copied before the window is destroyed, since later SDL calls may
        // overwrite it.
        std::string error = std::string(driver) + ": " + SDL_GetError();
        if (window)
            SDL_DestroyWindow(window);
        state.SkipWithError(error.c_str());
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    // SDL may fall back to another driver when the hinted one cannot be used, so the label records
    // the one that actually ran.
    state.SetLabel(info.name);

    Scene& scene = TheScene();
    std::vector<SDL_Texture*> textures;
    for (const auto& t : scene.textures) {
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                             SDL_TEXTUREACCESS_STATIC, t->width(), t->height());
        // SDL's rows run top-down; the picture is symmetric enough that order does not matter
        // for speed.
        SDL_UpdateTexture(tex, nullptr, t->pixels32().data(), t->width() * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        textures.push_back(tex);
    }
    using Finish = void (*)();
    // Looked up once a renderer, and with it a GL context, exists. The result may be null, hence
    // the test in the loop.
    auto glFinish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));

    float turn = 0;
    for (auto _ : state) {
        turn += 0.5f;
        // The same background as the other renderer's 0.2, 0.3, 0.25, scaled to 255 and rounded.
        SDL_SetRenderDrawColor(renderer, 51, 77, 64, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < scene.pieces.size(); ++i) {
            const Piece& p = scene.pieces[i];
            // The scene counts y upwards from the bottom, while SDL wants the top-left corner with
            // y downwards. A piece centred at y = 32 gets 720 - 32 - 32 = 656 and so fills the
            // last 64 rows.
            SDL_FRect dst{p.x - kPieceSize / 2, kHeight - p.y - kPieceSize / 2, kPieceSize,
                          kPieceSize};
            // SDL turns clockwise where Corners turns counter-clockwise, so the pieces lean the
            // other way but keep their size.
            SDL_RenderCopyExF(renderer, textures[i], nullptr, &dst, p.angle + turn, nullptr,
                              SDL_FLIP_NONE);
        }
        for (size_t k = 0; k < scene.widgets.size(); ++k) {
            const Widget& w = scene.widgets[k];
            SDL_FRect dst{w.x - w.w / 2, kHeight - w.y - w.h / 2, w.w, w.h};
            SDL_RenderCopyF(renderer, textures[scene.pieces.size() + k], nullptr, &dst);
        }
        // SDL may queue draw commands; they must be submitted first, or glFinish would return
        // without waiting for them.
        SDL_RenderFlush(renderer);
        if (glFinish)
            glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The order matters: destroying the renderer also frees its textures, so they go first, and
    // the window goes last.
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

void BM_SdlRendererOpenGl(benchmark::State& state) {
    RunSdlRenderer(state, "opengl");
}
void BM_SdlRendererOpenGles2(benchmark::State& state) {
    RunSdlRenderer(state, "opengles2");
}

// Wall-clock time is used because a software GL driver may draw on threads of its own, whose work
// the main thread's CPU time would miss.
BENCHMARK(BM_GlRendererAtlas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GlRendererWindowBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GlRendererNoAtlas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SdlRendererOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SdlRendererOpenGles2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
