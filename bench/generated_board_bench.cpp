// Frames of a generated 35 x 35 board as the game draws them: the default picture cut with
// shadows, framed in the camera and scattered, then one engine frame (all components and
// routines) plus drawing every sprite into a 1280 x 720 headless target, glFinish included.
#include <benchmark/benchmark.h>

#include <chrono>

#include "board/puzzle_controller.h"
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

using namespace platform;

namespace {

// Setup runs once per call, outside the timed loop: window, renderer, engine, picture, cut board,
// warm-up frames. Each step that can fail marks the run as skipped with its reason and returns
// before the loop is reached.
void BM_Generated35x35BoardFrame(benchmark::State& state) {
    WindowSettings ws;
    ws.headless = true;
    ws.width = 1280;
    ws.height = 720;
    std::string error;
    auto window = Window::Create(ws, &error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    // The renderer looks up its GL functions through the window class, so the window has to be
    // created first; being declared earlier, it is also destroyed after the renderer.
    auto renderer = GlRenderer::Create(&Window::GetProcAddress, {}, &error);
    if (!renderer) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }
    {
        Engine engine(EngineConfig{1280, 720, {}});
        SceneView view(*renderer);
        // The hook keeps a reference to view, so the engine must not be stepped once this block
        // has ended.
        engine.set_drawHook([&](Engine& e) { view.Render(e, 1280, 720); });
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
        generator->cols = generator->rows = 35;
        generator->useShadows = true;
        // 35 x 35 gives 1225 pieces; cutting them here keeps the generation cost out of the frame
        // times.
        game::PuzzleController* board = generator->CreatePuzzleFromImage(picture.texture);
        if (!board) {
            state.SkipWithError("generation failed");
            return;
        }
        board->AlignWithCameraCenter(camera, true, 1.0f);
        board->DecomposePuzzle(false, nullptr);
        // First frames upload every piece texture; they are not what a player waits for.
        for (int i = 0; i < 5; ++i)
            engine.Step(1.0f / 60.0f);
        // Waits until the GL has finished the warm-up work, so none of it spills into the first
        // timed frame.
        renderer->Finish();

        for (auto _ : state) {
            // The step is a fixed 1/60 s, so game time advances equally per iteration however long
            // a frame takes to draw.
            engine.Step(1.0f / 60.0f);
            // GL calls may return before the drawing is done; without this wait the loop could
            // time little more than queuing commands.
            renderer->Finish();
        }
        // kIsRate divides the count by the elapsed time: 120 iterations in 2 s report 60.
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
        state.counters["sprites"] = static_cast<double>(renderer->stats().sprites);
    }
}
// Wall-clock time also covers waiting and work on the driver's threads, which the main thread's
// CPU time would leave out.
BENCHMARK(BM_Generated35x35BoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    KeepLargeBlocksWarm();
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
