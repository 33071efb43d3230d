// The win shows the picture: in every scene with a board, at a large and a small screen, the
// finished picture lies whole on the screen and clear of the win panel, and "Replay the solve"
// plays with the panel out of the way and every piece in view, the panel back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "play/game_controller.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

// An axis-aligned rectangle in screen pixels with y growing upward, so lo is the lower left
// corner. Both comparisons forgive half a pixel by default, which absorbs rounding in the
// projection and the layout.
struct Box {
    Vector2 lo{0.0f}, hi{0.0f};
    bool Within(const Box& o, float slack = 0.5f) const {
        return lo.x >= o.lo.x - slack && lo.y >= o.lo.y - slack && hi.x <= o.hi.x + slack &&
               hi.y <= o.hi.y + slack;
    }
    // Being separated along one axis is enough. With o.lo.x at 400, a box ending at x 400.4 still
    // counts as apart, while one ending at 400.6 overlaps unless another side separates the two.
    bool Apart(const Box& o) const {
        return hi.x <= o.lo.x + 0.5f || o.hi.x <= lo.x + 0.5f || hi.y <= o.lo.y + 0.5f ||
               o.hi.y <= lo.y + 0.5f;
    }
};

std::string Show(const Box& b) {
    return "(" + std::to_string(b.lo.x) + ", " + std::to_string(b.lo.y) + ")-(" +
           std::to_string(b.hi.x) + ", " + std::to_string(b.hi.y) + ")";
}

// Projects two opposite corners and sorts them per axis, so the result has lo below hi even where
// the projection flips a direction. Two corners describe the whole box only while the camera isn't
// turned against the world axes.
Box OnScreen(const Camera& camera, const Bounds& world) {
    const Vector3 a = camera.WorldToScreenPoint(world.min());
    const Vector3 b = camera.WorldToScreenPoint(world.max());
    return {glm::min(Vector2(a.x, a.y), Vector2(b.x, b.y)),
            glm::max(Vector2(a.x, a.y), Vector2(b.x, b.y))};
}

// What one frame of the win shows.
struct WinFrame {
    // Stays false when the run never reaches the measuring frame, so a missing measurement fails
    // the test instead of comparing empty boxes.
    bool seen = false;
    Box picture, panel, view;
};

struct WinRun {
    WinFrame atWin, afterReplay;
    bool replayed = false;
    int replayFrames = 0;
    std::vector<std::string> replayFaults;
};

// Plays one scene to its win under a script that clicks the replay button, and measures from the
// frame hook. The hook captures locals by reference, which holds because RunGame returns before
// they go out of scope.
WinRun RunWin(const std::string& scene, int width, int height, const std::filesystem::path& dir) {
    std::ofstream(dir / "win.txt") << "+ 120\nwait ReplayButton 30000\n+ 60\nclick ReplayButton\n"
                                   << "+ 720\nquit\n";
    AppOptions o = e2e::HeadlessRun(scene, dir / "data", 40000, 97);
    o.width = width;
    o.height = height;
    o.autoplay = true;
    o.noAds = true;
    o.script = (dir / "win.txt").string();
    WinRun run;
    // Counts frames with the panel up outside a replay. Each replay frame sets it back to zero, so
    // the panel's return is timed afresh.
    int settled = 0;
    game::GameRunHooks hooks;
    hooks.onFrame = [&](Engine& e, long long) {
        game::GameController* loop = e.FindObjectOfType<game::GameController>();
        // Frames before the win, or before the level's objects exist, are not judged.
        if (!loop || !loop->puzzle || !loop->gameCamera || !loop->isGameFinished())
            return;
        const Camera& camera = *loop->gameCamera;
        // The bar heights are in units of a 1280x720 layout. At 800x600 the factors are 0.625 and
        // 0.833, and the smaller one applies, so a bar of 80 units covers 50 pixels.
        const float scale =
            std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f);
        const Box view{{0.0f, loop->bottomBarHeight * scale},
                       {static_cast<float>(width), height - loop->topBarHeight * scale}};
        GameObject* panelObject = loop->winUI.get();
        // Every replay frame is checked, not a sample, so a piece that leaves the view for a
        // single frame is still caught.
        if (loop->aids().replaying()) {
            run.replayed = true;
            ++run.replayFrames;
            settled = 0;
            if (panelObject && panelObject->activeInHierarchy())
                run.replayFaults.push_back("the win panel shows during the replay");
            const game::PuzzleController& board = *loop->puzzle;
            for (size_t id = 0; id < board.pieces.size(); ++id) {
                const Box piece = OnScreen(camera, board.pieces[id].bounds());
                if (!piece.Within(view))
                    run.replayFaults.push_back("piece " + std::to_string(id) + " out of view at " +
                                               Show(piece));
            }
            return;
        }
        // Measured once the panel's opening animation is over.
        if (!panelObject || !panelObject->activeInHierarchy() || ++settled != 40)
            return;
        // Has to come before the corners are read, so that they reflect the current layout.
        LayoutCanvases(e);
        const auto* rect = panelObject->GetComponent<RectTransform>();
        if (!rect)
            return;
        // Corners 0 and 2 lie diagonally opposite, which is enough to span the panel.
        const auto corners = rect->ScreenCorners();
        WinFrame frame{true,
                       OnScreen(camera, loop->puzzle->puzzleBounds),
                       {glm::min(corners[0], corners[2]), glm::max(corners[0], corners[2])},
                       view};
        (run.replayed ? run.afterReplay : run.atWin) = frame;
    };
    EXPECT_EQ(game::RunGame(o, hooks), 0);
    return run;
}

// The ASSERT leaves only this helper; the caller carries on with its remaining checks.
void ExpectPictureClear(const WinFrame& f) {
    ASSERT_TRUE(f.seen);
    EXPECT_TRUE(f.picture.Within(f.view))
        << "picture " << Show(f.picture) << " view " << Show(f.view);
    EXPECT_TRUE(f.picture.Apart(f.panel))
        << "picture " << Show(f.picture) << " panel " << Show(f.panel);
    // Shown large: at least a third of the free view across or down.
    const Vector2 size = f.picture.hi - f.picture.lo;
    const Vector2 viewSize = f.view.hi - f.view.lo;
    // One direction suffices because a picture's shape may differ from the view's. In a view 1280
    // wide, a picture wider than about 426.7 pixels passes whatever its height.
    EXPECT_TRUE(size.x > viewSize.x / 3.0f || size.y > viewSize.y / 3.0f) << Show(f.picture);
}

TEST(WinView, ThePictureStaysClearOfTheWinPanelAndTheReplayPlaysInFullView) {
    struct Case {
        const char* scene;
        int width, height;
    };
    const Case cases[] = {{"Nivel1", 1280, 720},
                          {"Nivel1", 800, 600},
                          {"Practice", 1280, 720},
                          {"Practice", 800, 600},
                          {"RuntimeGeneration", 1280, 720},
                          {"RuntimeGeneration", 800, 600}};
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.scene) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(what);
        // The width alone keeps a scene's two runs in separate folders, since no scene is listed
        // twice with the same width.
        const auto dir = e2e::TempDir("winview", c.scene + std::to_string(c.width));
        const WinRun run = RunWin(c.scene, c.width, c.height, dir);
        ExpectPictureClear(run.atWin);
        EXPECT_TRUE(run.replayed);
        EXPECT_GT(run.replayFrames, 60);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(run.replayFaults.empty()) << run.replayFaults.front();
        ExpectPictureClear(run.afterReplay);
        // HasFailure covers the whole test so far: after one failing case, the folders of later
        // cases are kept too.
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }
}

}  // namespace
