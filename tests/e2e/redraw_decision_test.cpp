// The game's own decision to draw each frame, in headless runs (which draw every frame all the
// same): the menu at rest is not drawn again until input comes; the splash is drawn while it
// fades and not while it stays; a level with a countdown at rest is drawn once a second, when
// the clock's text changes, and is awake when the clock runs out; a click or a key on the
// splash opens the menu at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/headless_run.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "shell/control_juego.h"
#include "shell/game_main.h"

namespace {

namespace fs = std::filesystem;
using e2e::HeadlessRun;
using e2e::TempDir;

struct Frames {
    std::vector<bool> drawn;    // the decision of each frame, from frame 0
    std::vector<double> dueIn;  // seconds to the next frame due after it; -1: none
    std::string lastScene;
};

// Runs the options, noting each frame's decision and wake-up.
// level: the level the run opens, as the menu would choose it.
Frames RunNoting(const platform::AppOptions& options, int level = 0) {
    Frames f;
    game::GameRunHooks hooks;
    hooks.onStart = [level](platform::Engine& e) { game::ControlJuego::codigonivel(e) = level; };
    hooks.onFrame = [&](platform::Engine& e, long long) {
        f.drawn.push_back(e.frames().lastDecision());
        const std::optional<double> due = e.NextFrameDue();
        f.dueIn.push_back(due ? *due - e.time().unscaledTime : -1.0);
    };
    hooks.onFinish = [&](platform::Engine& e) { f.lastScene = e.scenes().activeSceneName(); };
    EXPECT_EQ(game::RunGame(options, hooks), 0);
    return f;
}

int CountDrawn(const Frames& f, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to && i < f.drawn.size(); ++i)
        n += f.drawn[i] ? 1 : 0;
    return n;
}

fs::path TourSeen(const fs::path& data) {
    fs::create_directories(data);
    std::ofstream(data / "prefs.json")
        << R"({"values": {"FirstPlayTourSeen": {"type": "int", "value": 1}}, "version": 1})";
    return data;
}

TEST(RedrawDecision, TheMenuAtRestIsNotDrawnUntilInputComes) {
    const fs::path dir = TempDir("redraw", "menu");
    std::ofstream(dir / "input.txt") << "@ 200\nmouse move 300 300\n";
    platform::AppOptions o = HeadlessRun("MainMenu", dir / "data", 260);
    o.script = (dir / "input.txt").string();
    const Frames f = RunNoting(o);
    ASSERT_EQ(f.drawn.size(), 260u);
    EXPECT_TRUE(f.drawn[0]);
    EXPECT_EQ(CountDrawn(f, 120, 200), 0);
    // Nothing is due: the loop would sleep until an event.
    EXPECT_EQ(f.dueIn[199], -1.0);
    EXPECT_TRUE(f.drawn[200]);
}

TEST(RedrawDecision, TheSplashIsDrawnWhileItFadesAndNotWhileItStays) {
    const fs::path dir = TempDir("redraw", "splash");
    const Frames f = RunNoting(HeadlessRun("Splash", dir / "data", 200));
    ASSERT_EQ(f.drawn.size(), 200u);
    // In over the first second, staying until three seconds in, then out.
    EXPECT_EQ(CountDrawn(f, 2, 55), 53);
    EXPECT_EQ(CountDrawn(f, 70, 175), 0);
    // While it stays, the loop is woken for the fade-out: at most the rest of the stay away.
    EXPECT_GT(f.dueIn[120], 0.0);
    EXPECT_NEAR(f.dueIn[120], 3.0 - 121.0 / 60.0, 0.05);
    EXPECT_EQ(CountDrawn(f, 185, 200), 15);
}

TEST(RedrawDecision, ALevelWithACountdownIsDrawnOnceASecondAtRest) {
    const fs::path dir = TempDir("redraw", "countdown");
    // The second level has a countdown of five minutes.
    const Frames f = RunNoting(HeadlessRun("Nivel1", TourSeen(dir / "data"), 900), 1);
    ASSERT_EQ(f.drawn.size(), 900u);
    // Eight and a third seconds at rest, after the board has settled.
    std::vector<size_t> drawn;
    for (size_t i = 400; i < 900; ++i) {
        if (f.drawn[i])
            drawn.push_back(i);
    }
    ASSERT_GE(drawn.size(), 8u);
    EXPECT_LE(drawn.size(), 9u);
    for (size_t k = 1; k < drawn.size(); ++k)
        EXPECT_NEAR(static_cast<double>(drawn[k] - drawn[k - 1]), 60.0, 1.0) << drawn[k];
    // Between them the loop sleeps until the clock's next second, never longer.
    for (size_t i = 400; i < 900; ++i) {
        if (f.drawn[i])
            continue;
        EXPECT_GT(f.dueIn[i], 0.0) << i;
        EXPECT_LE(f.dueIn[i], 1.0) << i;
    }
}

TEST(RedrawDecision, WhenTheCountdownRunsOutTheLoopIsAwake) {
    const fs::path dir = TempDir("redraw", "timeout");
    fs::create_directories(dir / "data");
    // The second level, left earlier with a second and a quarter on its clock.
    std::ofstream(dir / "data" / "prefs.json") << R"({"values": {
        "FirstPlayTourSeen": {"type": "int", "value": 1},
        "Board2_timer": {"type": "float", "value": 1.25}}, "version": 1})";
    std::vector<double> dueIn, left;
    std::vector<bool> finished;
    game::GameRunHooks hooks;
    hooks.onStart = [](platform::Engine& e) { game::ControlJuego::codigonivel(e) = 1; };
    hooks.onFrame = [&](platform::Engine& e, long long) {
        const game::GameController* loop = e.FindObjectOfType<game::GameController>();
        if (!loop)
            return;
        const std::optional<double> due = e.NextFrameDue();
        dueIn.push_back(due ? *due - e.time().unscaledTime : -1.0);
        left.push_back(loop->timerTimeValue() - e.time().time);
        finished.push_back(loop->isGameFinished());
    };
    const int code = game::RunGame(HeadlessRun("Nivel1", dir / "data", 240), hooks);
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(finished.empty());
    ASSERT_TRUE(finished.back()) << "the clock did not run out";
    // Until it has, a frame is always due, and never later than the end.
    for (size_t i = 0; i < finished.size() && !finished[i]; ++i) {
        EXPECT_GE(dueIn[i], 0.0) << i;
        EXPECT_LE(dueIn[i], std::max(0.0, left[i]) + 0.02) << i;
    }
}

TEST(RedrawDecision, AClickOrAKeyOnTheSplashOpensTheMenuAtOnce) {
    const std::vector<std::pair<const char*, const char*>> inputs = {
        {"click", "@ 20\nmouse down 640 360\n+ 1\nmouse up 640 360\n"},
        {"key", "@ 20\nkey press Space\n"},
    };
    for (const auto& [name, script] : inputs) {
        SCOPED_TRACE(name);
        const fs::path dir = TempDir("redraw", std::string("skip-") + name);
        std::ofstream(dir / "input.txt") << script;
        platform::AppOptions o = HeadlessRun("Splash", dir / "data", 30);
        o.script = (dir / "input.txt").string();
        // Thirty frames are half a second: the splash alone lasts four.
        EXPECT_EQ(RunNoting(o).lastScene, "MainMenu");
    }
}

}  // namespace
