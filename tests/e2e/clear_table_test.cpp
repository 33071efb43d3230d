// A clear table at the start: on our levels and on cut boards every loose piece lies on the
// screen between the top bar and the widgets along the bottom, none on another, with nothing done
// but skipping the tour.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "e2e/level_solver.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "shell/control_juego.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

// Starts the game headless, lets it settle for a fixed number of frames and checks the layout of
// the loose pieces. ReadStart runs in the onFinish hook and turns each loose piece's world bounds
// into a screen box, next to the limits set by the top and bottom bars. ExpectClear then works on
// those copied numbers after RunGame has returned. Its right-hand limit of 1280 pixels means that
// these runs have to keep that screen width.
struct ScreenBox {
    float x0, y0, x1, y1;
};

// Holds plain values and no pointers into the scene, so it can be read after the run. Left at its
// defaults it has no pieces, which ExpectClear rejects.
struct Start {
    int pieces = 0;
    int loose = 0;
    std::vector<ScreenBox> boxes;
    float viewTop = 0.0f;     // screen pixels from the bottom: where the top bar begins
    float viewBottom = 0.0f;  // and where the widgets along the bottom end
};

Start ReadStart(Engine& e) {
    Start start;
    game::GameController* loop = e2e::PlayLoop(e);
    if (!loop || !loop->puzzle || !loop->gameCamera)
        return start;
    const game::PuzzleController& board = *loop->puzzle;
    const Camera& camera = *loop->gameCamera;
    // Bar heights are given for a 1280 x 720 screen and follow the smaller ratio: 800 x 600 gives
    // 0.625 and 0.833, so 0.625 is used. At 1280 x 720 the factor is 1.
    const float scale = std::min(static_cast<float>(e.screenWidth()) / 1280.0f,
                                 static_cast<float>(e.screenHeight()) / 720.0f);
    start.viewTop = static_cast<float>(e.screenHeight()) - loop->topBarHeight * scale;
    start.viewBottom = loop->bottomBarHeight * scale;
    start.pieces = static_cast<int>(board.pieces.size());
    start.loose = static_cast<int>(board.movedPieces.size());
    // movedPieces holds indices into pieces, not the pieces themselves.
    for (int id : board.movedPieces) {
        const Bounds box = board.pieces[static_cast<size_t>(id)].bounds();
        const Vector3 a = camera.WorldToScreenPoint(box.min());
        const Vector3 b = camera.WorldToScreenPoint(box.max());
        // Sorting the two projected corners keeps x0 <= x1 and y0 <= y1, which the overlap test
        // relies on.
        start.boxes.push_back(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    return start;
}

void ExpectClear(const Start& start, int pieces) {
    // A failed assertion leaves this helper but not the calling test, which goes on to its
    // HasFailure check.
    ASSERT_EQ(start.pieces, pieces);
    ASSERT_EQ(start.loose, pieces) << "every piece starts loose";
    constexpr float kSlack = 0.5f;  // a pixel's rounding
    for (size_t a = 0; a < start.boxes.size(); ++a) {
        const ScreenBox& p = start.boxes[a];
        EXPECT_GE(p.x0, -kSlack) << "piece box " << a;
        EXPECT_LE(p.x1, 1280.0f + kSlack) << "piece box " << a;
        EXPECT_GE(p.y0, start.viewBottom - kSlack) << "piece box " << a << " under the bottom bar";
        EXPECT_LE(p.y1, start.viewTop + kSlack) << "piece box " << a << " under the top bar";
        // Starting at a + 1 compares each pair once and never a box with itself; 24 pieces give
        // 276 pairs.
        for (size_t b = a + 1; b < start.boxes.size(); ++b) {
            const ScreenBox& q = start.boxes[b];
            // Two boxes are apart when one ends before the other begins on either axis. With the
            // slack, an edge at 100.4 against one at 100 still passes, while 100.6 needs a gap on
            // another side.
            const bool apart = p.x1 <= q.x0 + kSlack || q.x1 <= p.x0 + kSlack ||
                               p.y1 <= q.y0 + kSlack || q.y1 <= p.y0 + kSlack;
            EXPECT_TRUE(apart) << "piece boxes " << a << " and " << b << " overlap";
        }
    }
}

TEST(ClearTable, CutBoardsOfSixByFourAndTenByTenStartWithEveryPieceApartAndInView) {
    struct Case {
        int cols, rows;
    };
    for (const Case c : {Case{6, 4}, Case{10, 10}}) {
        const std::string grid = std::to_string(c.cols) + "x" + std::to_string(c.rows);
        SCOPED_TRACE(grid);
        const auto dir = e2e::TempDir("clear", "cut" + grid);
        AppOptions o = e2e::HeadlessRun("RuntimeGeneration", dir / "data", 200, 311);
        o.gridColumns = c.cols;
        o.gridRows = c.rows;
        o.noAds = true;
        Start start;
        game::GameRunHooks hooks;
        hooks.onFinish = [&](Engine& e) { start = ReadStart(e); };
        ASSERT_EQ(game::RunGame(o, hooks), 0);
        ExpectClear(start, c.cols * c.rows);
        // The folder is kept after a failure so the run can be looked into. HasFailure covers the
        // whole test, so the folders of later cases stay as well.
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }
}

TEST(ClearTable, LevelsOfTwentyFourAndNinetySixPiecesStartWithEveryPieceApartAndInView) {
    struct Case {
        int level, pieces;
    };
    // The fourth level is cut 6 x 4, the eighth into 96 pieces, one turned (the seventh).
    for (const Case c : {Case{3, 24}, Case{6, 70}, Case{7, 96}}) {
        SCOPED_TRACE("level " + std::to_string(c.level + 1));
        const auto dir = e2e::TempDir("clear", "level" + std::to_string(c.level + 1));
        // The script lies beside the run's data folder, not in it, and clicks at frame 25 of 120,
        // leaving the pieces time to settle.
        std::ofstream(dir / "skip.txt") << "@ 25\nclick SkipButton\n";
        AppOptions o = e2e::HeadlessRun("Nivel1", dir / "data", 120, 311);
        o.script = (dir / "skip.txt").string();
        o.noAds = true;
        Start start;
        game::GameRunHooks hooks;
        hooks.onStart = [level = c.level](Engine& e) {
            game::ControlJuego::codigonivel(e) = level;
        };
        hooks.onFinish = [&](Engine& e) { start = ReadStart(e); };
        const int code = game::RunGame(o, hooks);
        ASSERT_EQ(code, 0);
        ExpectClear(start, c.pieces);
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }
}

}  // namespace
