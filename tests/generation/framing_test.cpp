// Framing a generated board: its background sprite, centring it in a camera and the debug
// outline.

#include <gtest/gtest.h>

#include <cmath>

#include "generator_fixture.h"
#include "platform/scene/camera.h"
#include "platform/scene/debug_draw.h"
#include "platform/scene/renderer.h"

namespace {

using namespace generation_test;
using platform::Vector3;

// Checks where a generated board and its background land in the world, how aligning the board to a
// camera changes the board's position and the camera's size, and which shapes the debug drawing
// adds. Each test cuts a 2 x 2 board with the inherited generator and compares the result in world
// units. A scene has a camera only if the test calls AddCamera, and that has to happen before the
// alignment. The orthographic size of 5 set there is what a camera still shows when alignment has
// left it alone.
struct FramingFixture : GeneratorFixture {
    platform::Camera* camera = nullptr;

    void AddCamera(Vector3 position, bool orthographic) {
        platform::GameObject* o = engine.CreateObject("Main Camera");
        // The tag marks this as the main camera, the one used when alignment is given a null
        // camera.
        o->set_tag("MainCamera");
        o->transform().set_position(position);
        camera = o->AddComponent<platform::Camera>();
        camera->orthographic = orthographic;
        camera->orthographicSize = 5.0f;
    }
    // A 1000 x 600 picture at 100 pixels per unit: a picture area of 10 x 6 units.
    game::PuzzleController* TenBySix() { return Generate(2, 2, Picture(1000, 600)); }
};

TEST_F(FramingFixture, BackgroundShowsTheWholePictureFromItsTopLeftCorner) {
    game::PuzzleController* board = TenBySix();
    ASSERT_NE(board, nullptr);
    // This picture is 8 units wide while the board's is 10, so the sizes below prove that the
    // background is measured from the picture passed in, not from the board.
    TexturePtr picture = Picture(800, 600, "cat");
    platform::SpriteRenderer* background = board->GenerateBackground(picture);
    ASSERT_NE(background, nullptr);
    platform::GameObject& object = background->gameObject();
    EXPECT_EQ(object.name(), "cat_background");
    EXPECT_EQ(object.transform().parent(), nullptr);
    const platform::Sprite& sprite = *background->sprite();
    EXPECT_EQ(sprite.texture, picture);
    EXPECT_EQ(sprite.pixelsPerUnit, 100.0f);
    const platform::Bounds b = background->bounds();
    // With the left and top edges both at 0, the sprite hangs to the right of and below its
    // object's position, covering x from 0 to 8 and y from -6 to 0.
    EXPECT_FLOAT_EQ(b.min().x, 0.0f);
    EXPECT_FLOAT_EQ(b.max().y, 0.0f);
    EXPECT_FLOAT_EQ(b.size().x, 8.0f);
    EXPECT_FLOAT_EQ(b.size().y, 6.0f);

    platform::LogCapture log;
    EXPECT_EQ(board->GenerateBackground(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info,
                             "There's no source image passed (or puzzle generated)"));
}

TEST_F(FramingFixture, AlignmentCentresThePictureAndFitsAnOrthographicCamera) {
    AddCamera({0.0f, 0.0f, -10.0f}, true);
    game::PuzzleController* board = TenBySix();
    ASSERT_NE(board, nullptr);
    // These two values widen the area to be shown: (10 + (5 + 1) * 2) * 0.25 = 5.5, rounded up to
    // the 6 expected below.
    board->decomposeDistance.x = 5.0f;
    board->decomposeOffset.x = 1.0f;
    ASSERT_FLOAT_EQ(board->puzzleBounds.size().x, 10.0f);
    ASSERT_FLOAT_EQ(board->puzzleBounds.size().y, 6.0f);
    board->AlignWithCameraCenter(camera, true, 0.0f);
    const Vector3 p = board->transform().position();
    // The board's position is its top left corner, so centring puts it half a picture to the left
    // and half a picture up: 0 - 10 / 2 and 0 + 6 / 2. The camera's z of -10 is not copied.
    EXPECT_FLOAT_EQ(p.x, -5.0f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    EXPECT_EQ(camera->orthographicSize, 6.0f);  // ceil(5.5)
    // Prepared again at the new place: the picture area is centred on the view.
    EXPECT_NEAR(board->puzzleBounds.center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(board->puzzleBounds.center.y, 0.0f, 1e-5f);

    board->AlignWithCameraCenter(camera, true, 2.5f);
    // The last argument is added after rounding: 6 + 2.5 = 8.5, whereas ceil(5.5 + 2.5) would give
    // 8. Aligning a second time does not build on the size left by the first.
    EXPECT_EQ(camera->orthographicSize, 8.5f);
}

TEST_F(FramingFixture, AnUprightPictureFitsTheViewsHeight) {
    AddCamera({0.0f, 0.0f, -10.0f}, true);
    // 6 x 16 units: the width rule alone would give ceil(5.5) = 6, half the picture's height
    // is 8.
    game::PuzzleController* board = Generate(2, 2, Picture(600, 1600));
    ASSERT_NE(board, nullptr);
    board->decomposeDistance.x = 5.0f;
    board->decomposeOffset.x = 1.0f;
    board->AlignWithCameraCenter(camera, true, 0.0f);
    // 8.8 rounds up to 9, one unit more than the 8 needed to show the full height.
    EXPECT_EQ(camera->orthographicSize, 9.0f);  // ceil(16 x 0.55)
    EXPECT_GE(camera->orthographicSize, board->puzzleBounds.size().y * 0.5f);
}

TEST_F(FramingFixture, AlignmentFollowsTheViewCentreAndLeavesPerspectiveCamerasAlone) {
    AddCamera({3.0f, -1.0f, -10.0f}, false);
    game::PuzzleController* board = TenBySix();
    ASSERT_NE(board, nullptr);
    board->AlignWithCameraCenter(nullptr, true, 0.0f);  // the main camera
    const Vector3 p = board->transform().position();
    // The same half picture offsets, now taken from the view centre: 3 - 5 = -2 and -1 + 3 = 2.
    EXPECT_FLOAT_EQ(p.x, -2.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_EQ(camera->orthographicSize, 5.0f);
}

TEST_F(FramingFixture, AlignmentWithoutAnyCameraLeavesTheBoard) {
    game::PuzzleController* board = TenBySix();
    ASSERT_NE(board, nullptr);
    platform::LogCapture log;
    board->AlignWithCameraCenter(nullptr, true, 0.0f);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Please ensure that _camera exists"));
    EXPECT_EQ(board->transform().position(), Vector3(0.0f));
}

TEST_F(FramingFixture, DebugOutlineShowsMovedPiecesOpenSidesAndTheDiagonal) {
    game::PuzzleController* board = TenBySix();
    ASSERT_NE(board, nullptr);
    board->decomposeToLeft = true;
    board->decomposeToRight = true;
    board->decomposeToTop = false;
    board->decomposeToBottom = false;
    // Only pieces 1 and 3 leave home, so two of the four pieces should get a wire box.
    board->MovePiece(1, {20.0f, 0.0f, 0.0f}, false, 0.0f);
    board->MovePiece(3, {25.0f, 0.0f, 0.0f}, false, 0.0f);
    ASSERT_EQ(board->movedPieces.size(), 2u);

    platform::DebugDraw draw;
    engine.DrawDebug(draw);
    const platform::Bounds& b = board->puzzleBounds;
    const Vector3 d = board->decomposeDistance, o = board->decomposeOffset;

    int wire = 0, solid = 0;
    for (const auto& box : draw.boxes()) {
        if (!box.solid) {
            ++wire;
            EXPECT_EQ(box.color.g, 1.0f);
            EXPECT_EQ(box.color.r, 1.0f);  // white: nothing is held
            continue;
        }
        ++solid;
        EXPECT_EQ(box.size, d);
        EXPECT_FLOAT_EQ(box.color.a, 0.3f);
        EXPECT_FLOAT_EQ(box.center.y, b.center.y);
        EXPECT_FLOAT_EQ(box.center.z, b.center.z + o.z);
        // The solid box lies fully outside the picture: past the edge by the offset, then by half
        // its own width to reach its centre.
        const float left = b.min().x - o.x - d.x / 2.0f;
        const float right = b.max().x + o.x + d.x / 2.0f;
        // This is an exact float comparison, so both sides must be computed in the same order as
        // the drawn centres. Rearranging the sums above could change the last bit and fail the
        // test.
        EXPECT_TRUE(box.center.x == left || box.center.x == right) << box.center.x;
    }
    EXPECT_EQ(wire, 2);
    EXPECT_EQ(solid, 2);
    ASSERT_EQ(draw.lines().size(), 1u);
    // The one line runs from the top left corner to the bottom right, at the depth of the picture
    // area.
    EXPECT_EQ(draw.lines()[0].a, Vector3(b.min().x, b.max().y, b.center.z));
    EXPECT_EQ(draw.lines()[0].b, Vector3(b.max().x, b.min().y, b.center.z));
}

}  // namespace
