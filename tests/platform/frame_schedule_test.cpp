// The engine's decision to draw a frame and its next wake-up, without GL: a still scene is
// not drawn again and asks for no wake-up; a moved, recoloured or newly shown sprite, a
// camera that moves, a fade under way and a routine's wait each bring the frames they need.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/renderer.h"
#include "platform/view/frame_content.h"

using namespace platform;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Fades its sprite in over a second, by hand, frame by frame.
class FadeIn : public ComponentBase<FadeIn> {
  public:
    SpriteRenderer* target = nullptr;
    bool running = false;
    void OnFrame() override {
        if (!running || !target)
            return;
        Color c = target->color();
        c.a = std::min(1.0f, c.a + engine().time().deltaTime);
        target->set_color(c);
        running = c.a < 1.0f;
    }
};

// Turns its sprite red after a routine's wait of two seconds.
class LaterRed : public ComponentBase<LaterRed> {
  public:
    SpriteRenderer* target = nullptr;
    void Begin() { StartCoroutine(Run()); }

  private:
    Routine Run() {
        co_await WaitForSeconds(2.0f);
        target->set_color(Color{1, 0, 0, 1});
    }
};

const bool kRegistered = [] {
    ComponentRegistry::Instance().Register<FadeIn>("FrameScheduleFadeIn");
    ComponentRegistry::Instance().Register<LaterRed>("FrameScheduleLaterRed");
    return true;
}();

struct FrameScheduleTest : ::testing::Test {
    Engine engine;
    FrameContent content;
    Camera* camera = nullptr;
    SpriteRenderer* sprite = nullptr;
    std::vector<bool> decisions;

    void SetUp() override {
        camera = engine.CreateObject("Camera")->AddComponent<Camera>();
        sprite = engine.CreateObject("Sprite")->AddComponent<SpriteRenderer>();
        auto texture = std::make_shared<Texture>(8, 8, false);
        sprite->set_sprite(Sprite::Create(texture, Rect{0, 0, 8, 8}, Vector2(0.5f), 8.0f));
        sprite->transform().set_localPosition(Vector3(0, 0, 10));
        // What the application's drawing stage does, minus the GL.
        engine.set_drawHook([this](Engine& e) {
            content.Gather(e, nullptr, 640, 480);
            const bool draw = content.DecideRedraw(e);
            decisions.push_back(draw);
            if (draw)
                content.Drawn();
        });
        Frames(3);  // the first frame is drawn; then the scene stands still
        decisions.clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kStep);
    }
    // Decisions of the next n frames.
    std::vector<bool> Next(int n) {
        decisions.clear();
        Frames(n);
        return decisions;
    }
    std::optional<double> DueIn() const {
        const std::optional<double> due = engine.NextFrameDue();
        if (!due)
            return std::nullopt;
        return *due - engine.time().unscaledTime;
    }
};

TEST_F(FrameScheduleTest, AStillSceneIsNotDrawnAndWaitsForAnEvent) {
    EXPECT_EQ(Next(30), std::vector<bool>(30, false));
    EXPECT_FALSE(engine.NeedsRedraw());
    EXPECT_EQ(DueIn(), std::nullopt);
}

TEST_F(FrameScheduleTest, EachKindOfChangeDrawsOneFrameAndTheNextComesAtOnce) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"moved", [&] { sprite->transform().set_localPosition(Vector3(1, 0, 10)); }},
        {"turned", [&] { sprite->transform().set_localEulerAngles(Vector3(0, 0, 30)); }},
        {"recoloured",
         [&] {
             sprite->set_color(Color{0, 1, 0, 1});
         }},
        {"hidden", [&] { sprite->set_enabled(false); }},
        {"shown", [&] { sprite->set_enabled(true); }},
        {"camera moved", [&] { camera->transform().set_localPosition(Vector3(0.5f, 0, 0)); }},
        {"camera zoomed", [&] { camera->orthographicSize = 3.0f; }},
        {"picture redrawn", [&] { sprite->sprite()->texture->Apply(); }},
        {"told", [&] { engine.frames().MarkChanged(); }},
        {"screen resized", [&] { engine.SetScreenSize(800, 600); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        EXPECT_EQ(Next(1), std::vector<bool>{true});
        // Something that just moved may move on: the next frame is due now.
        EXPECT_EQ(DueIn(), 0.0);
        EXPECT_EQ(Next(3), std::vector<bool>(3, false));
        EXPECT_EQ(DueIn(), std::nullopt);
    }
}

TEST_F(FrameScheduleTest, AFadeIsDrawnEveryFrameUntilItEnds) {
    auto* fade = engine.CreateObject("Fade")->AddComponent<FadeIn>();
    fade->target = sprite;
    sprite->set_color(Color{1, 1, 1, 0});
    fade->running = true;
    const std::vector<bool> during = Next(50);
    EXPECT_EQ(during, std::vector<bool>(50, true));
    Frames(20);  // past the second it lasts
    EXPECT_FALSE(fade->running);
    EXPECT_EQ(Next(10), std::vector<bool>(10, false));
}

TEST_F(FrameScheduleTest, ARoutineWaitingForSecondsWakesTheLoopWhenItIsDue) {
    auto* later = engine.CreateObject("Later")->AddComponent<LaterRed>();
    later->target = sprite;
    later->Begin();
    Frames(1);
    ASSERT_TRUE(DueIn());
    EXPECT_NEAR(*DueIn(), 2.0, 0.05);
    // Game time runs at half speed: the wait ends twice as late on the clock.
    engine.time().timeScale = 0.5f;
    EXPECT_NEAR(*DueIn(), 4.0, 0.1);
    // Paused: nothing is due until an event.
    engine.time().timeScale = 0.0f;
    EXPECT_EQ(DueIn(), std::nullopt);
    engine.time().timeScale = 1.0f;
    // One long step over the wait, as the loop makes after sleeping: red, drawn.
    decisions.clear();
    engine.Step(2.0f);
    engine.Step(kStep);
    EXPECT_EQ(sprite->color().g, 0.0f);
    EXPECT_NE(std::find(decisions.begin(), decisions.end(), true), decisions.end());
}

TEST_F(FrameScheduleTest, AWakeUpAskedForCountsForTheFrameAfterOnly) {
    engine.frames().WakeAt(engine.time().unscaledTime + 0.75);
    ASSERT_TRUE(DueIn());
    EXPECT_NEAR(*DueIn(), 0.75, 1e-3);
    Frames(1);  // nobody asked again
    EXPECT_EQ(DueIn(), std::nullopt);
    engine.WakeAtGameTime(engine.time().time + 1.0f);
    EXPECT_NEAR(*DueIn(), 1.0, 1e-3);
    // A wake-up in the past is due now.
    engine.WakeAtGameTime(engine.time().time - 1.0f);
    EXPECT_NEAR(*DueIn(), 0.0, 1e-6);
}

TEST_F(FrameScheduleTest, UploadsAndLoadsKeepTheFramesComing) {
    auto texture = std::make_shared<Texture>(4, 4, false);
    engine.textureUploads().Add(texture);
    EXPECT_EQ(DueIn(), 0.0);
    engine.textureUploads().Clear();
    EXPECT_EQ(DueIn(), std::nullopt);
    engine.scenes().AddScene("Next", [](Engine& e) { e.CreateObject("Nothing"); });
    engine.scenes().LoadScene(0);
    EXPECT_EQ(DueIn(), 0.0);
}

}  // namespace
