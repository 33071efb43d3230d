// Zooming a large board cut at run time, headless with scripted Ctrl+wheel: in until one
// piece is a quarter of the view's height, out until the whole table shows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

// Turns the wheel with Ctrl held far past both ends of the zoom range on a board of 27 x 18 pieces
// and measures where the camera stops. ZoomAllTheWay writes the input script, plays it and returns
// a View filled in by the onFinish hook. The test calls it once for each direction.
constexpr long long kStart = 150;
// One notch is sent per frame, so a run lasts 150 + 80 + 10 = 240 frames, the last ten letting the
// zoom come to rest.
constexpr int kNotches = 80;

struct View {
    float pieceShare = 0.0f;  // a piece's height over the view's
    bool tableShows = false;
    bool board = false;
};

View ZoomAllTheWay(int direction, const std::string& name) {
    auto dir = e2e::TempDir("zoom", name);
    std::ostringstream script;
    script << "@ " << kStart << "\nmouse move 640 400\n";
    for (int i = 0; i < kNotches; ++i)
        script << "+ 1\nwheel " << direction << " ctrl\n";
    std::ofstream(dir / "zoom.txt") << script.str();
    AppOptions o = e2e::HeadlessRun("RuntimeGeneration", dir / "data", kStart + kNotches + 10, 5);
    o.gridColumns = 27;
    o.gridRows = 18;
    o.script = (dir / "zoom.txt").string();
    View view;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        game::GameController* loop = e.FindObjectOfType<game::GameController>();
        // Anything but the full 486 pieces leaves board false, so a wrong cut is not mistaken for
        // a zoom fault.
        if (!loop || !loop->puzzle || !loop->gameCamera || loop->puzzle->pieces.size() != 27 * 18)
            return;
        view.board = true;
        const float size = loop->gameCamera->orthographicSize;
        // orthographicSize is half the view's height. At size 2 the view is 4 high, and a piece 1
        // high has a share of 0.25.
        view.pieceShare = loop->puzzle->maxPieceSize.y / (2.0f * size);
        const Bounds table = loop->puzzle->TableBounds();
        const float aspect =
            static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
        // Both directions have to fit: at size 9 and 1280 x 720 the view is 18 high and 32 wide.
        view.tableShows = 2.0f * size >= table.size().y && 2.0f * size * aspect >= table.size().x;
    };
    EXPECT_EQ(game::RunGame(o, hooks), 0);
    std::filesystem::remove_all(dir);
    return view;
}

TEST(DeepZoom, ALargeBoardZoomsInToOnePieceAndOutToTheWholeTable) {
    const View in = ZoomAllTheWay(1, "in");
    ASSERT_TRUE(in.board);
    // The small margin allows for float rounding when the zoom stops exactly at a quarter.
    EXPECT_GE(in.pieceShare, 0.25f - 1e-3f);
    const View out = ZoomAllTheWay(-1, "out");
    ASSERT_TRUE(out.board);
    EXPECT_TRUE(out.tableShows);
}

}  // namespace
