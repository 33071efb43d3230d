// How far the view of a board zooms and pans follows the board's size: in until one piece
// is a quarter of the view's height, out until the whole table shows, on small and large
// boards alike; the camera's settings stay offsets to the size the view starts at.
#include <gtest/gtest.h>

#include "play/camera_limits.h"
#include "play_fixture.h"

namespace play_test {
namespace {

struct BoardSize {
    int cols, rows;
};

class ViewLimits : public ::testing::TestWithParam<BoardSize> {};

// Two fingers without the button (they pinch, they pick nothing), moved from `from` apart to
// `to` apart about the screen's middle, once a frame for a few frames.
void Pinch(PlayScreen& s, float from, float to) {
    for (int i = 0; i < 6; ++i) {
        s.engine.input().TouchDown(0, {640.0f - 0.5f * from, 360.0f});
        s.engine.input().TouchDown(1, {640.0f + 0.5f * from, 360.0f});
        s.Frame();
        s.engine.input().TouchMove(0, {640.0f - 0.5f * to, 360.0f});
        s.engine.input().TouchMove(1, {640.0f + 0.5f * to, 360.0f});
        s.Frame();
        s.engine.input().TouchUp(0);
        s.engine.input().TouchUp(1);
        s.Frame();
    }
}

TEST_P(ViewLimits, ZoomsInToALargePieceAndOutToTheWholeTable) {
    const BoardSize b = GetParam();
    PlayScreen s;
    s.BuildBoard(b.cols, b.rows);
    s.camera->orthographic = true;
    s.camera->orthographicSize = 5.0f;
    CameraController* controller = s.AddCameraController();
    // The level scene's own settings.
    controller->zoomLimits = {1.5f, -2.5f};
    controller->panLimits = {3.0f, 2.0f};
    s.StartLoop();
    const float start = controller->initialZoomValue();
    ASSERT_GT(start, 0.0f);

    Pinch(s, 80.0f, 1200.0f);
    const float deepest = s.camera->orthographicSize;
    EXPECT_GE(s.board->maxPieceSize.y / (2.0f * deepest), 0.25f - 1e-4f);
    EXPECT_GT(deepest, 0.0f);
    // Zoomed in, every part of the table can be reached.
    const platform::Bounds table = s.board->TableBounds();
    const platform::Vector3 home = controller->initialPositionValue();
    // Within float rounding: the limits are computed from the same edges.
    constexpr float kRounding = 1e-4f;
    EXPECT_GE(home.x + controller->panLimits.x, table.max().x - kRounding);
    EXPECT_LE(home.x - controller->panLimits.x, table.min().x + kRounding);
    EXPECT_GE(home.y + controller->panLimits.y, table.max().y - kRounding);
    EXPECT_LE(home.y - controller->panLimits.y, table.min().y + kRounding);

    Pinch(s, 1200.0f, 80.0f);
    const float widest = s.camera->orthographicSize;
    EXPECT_GE(2.0f * widest, table.size().y);
    EXPECT_GE(2.0f * widest * 1280.0f / 720.0f, table.size().x);
    // The settings as authored are never narrowed.
    EXPECT_LE(deepest, start - 2.5f + 1e-4f);
    EXPECT_GE(widest, start + 1.5f - 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Boards, ViewLimits,
                         ::testing::Values(BoardSize{3, 2}, BoardSize{10, 10}, BoardSize{27, 18},
                                           BoardSize{35, 35}));

TEST(CameraLimits, StayWhatTheyWereWithoutABoardToFollow) {
    const game::CameraLimits authored{{1.5f, -2.5f}, {3.0f, 2.0f}};
    // No size to start from: the settings as they are.
    const game::CameraLimits none = game::LimitsForBoard(
        authored, 0.0f, {0, 0, 0}, platform::Bounds({0, 0, 0}, {9, 9, 0}), 1.0f, 16.0f / 9.0f);
    EXPECT_EQ(none.zoomLimits, authored.zoomLimits);
    EXPECT_EQ(none.panLimits, authored.panLimits);
    // Settings that would zoom past nothing: the size stays above 0.
    const game::CameraLimits big = game::LimitsForBoard(
        authored, 1.0f, {0, 0, 0}, platform::Bounds({0, 0, 0}, {1, 1, 0}), 40.0f, 16.0f / 9.0f);
    EXPECT_GT(1.0f + big.zoomLimits.y, 0.0f);
    EXPECT_LE(big.zoomLimits.y, -0.9f);
}

}  // namespace
}  // namespace play_test
