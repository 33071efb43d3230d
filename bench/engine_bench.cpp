// One frame of the engine with many components that have a per-frame step: the baseline the
// game's own frame costs are compared against.
#include <benchmark/benchmark.h>

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

using namespace platform;

namespace {

class Spinner : public ComponentBase<Spinner> {
public:
    float angle = 0.0f;
    void OnFrame() override {
        angle += 90.0f * engine().time().deltaTime;
        transform().set_localRotation(AngleAxis(angle, {0, 0, 1}));
    }
};

class Counter : public ComponentBase<Counter> {
public:
    long long frames = 0;
    void OnFrame() override { ++frames; }
};

void BM_FrameWith2000FrameSteps(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 2000; ++i) engine.CreateObject("c")->AddComponent<Counter>();
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameWith2000FrameSteps);

void BM_FrameWith2000MovingSprites(benchmark::State& state) {
    Engine engine;
    auto tex = std::make_shared<Texture>(4, 4);
    auto sprite = Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 4);
    GameObject* root = engine.CreateObject("root");
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = engine.CreateObject("s", root);
        go->AddComponent<SpriteRenderer>()->set_sprite(sprite);
        go->AddComponent<Spinner>();
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        // Drawing reads every box; include it as the renderer would.
        float sum = 0.0f;
        for (Renderer* r : engine.renderers()) sum += r->bounds().extents.x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameWith2000MovingSprites);

}  // namespace

BENCHMARK_MAIN();
