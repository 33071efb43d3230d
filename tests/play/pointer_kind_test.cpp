// The play loop tells the board what holds the piece: the mouse keeps the point it took the
// piece by under the cursor, a finger floats the piece mobileDragOffsetY above itself, and
// the kind holds for the frame the pointer lifts.

#include <gtest/gtest.h>

#include "platform/input/pointer_mapper.h"
#include "play_fixture.h"

namespace {

using namespace play_test;

struct PointerKindTest : PlayFixture {
    void SetUpBoard() {
        BuildBoard(3, 2);
        board->mobileDragOffsetY = 0.5f;
        StartLoop();
        PutAt(5, ClearSpot());
    }
    void Down(int finger, Vector3 world) {
        engine.input().TouchDown(finger, Screen(world));
        engine.input().SetPrimary(true);
        Frame();
    }
    void MoveTo(int finger, Vector3 world) {
        engine.input().TouchMove(finger, Screen(world));
        Frame();
    }
    void Up(int finger) {
        engine.input().TouchUp(finger);
        engine.input().SetPrimary(false);
        Frame();
    }
};

TEST_F(PointerKindTest, TheMouseKeepsItsGrabPointThroughTheDropAndAFingerLiftsThePiece) {
    SetUpBoard();
    constexpr int kMouse = platform::PointerMapper::kMouseFinger;
    const Vector3 spot = ClearSpot();
    // Near the piece's corner, not its centre.
    const Vector3 grab = spot + Vector3(0.3f, 0.3f, 0.0f);
    const Vector3 offset = grab - PieceCenter(5);
    Down(kMouse, grab);
    MoveTo(kMouse, grab + Vector3(1.0f, -0.5f, 0.0f));
    EXPECT_NEAR(PieceCenter(5).x, grab.x + 1.0f - offset.x, 0.02f);
    EXPECT_NEAR(PieceCenter(5).y, grab.y - 0.5f - offset.y, 0.02f);
    Up(kMouse);
    EXPECT_NEAR(PieceCenter(5).y, grab.y - 0.5f - offset.y, 0.02f) << "dropped where it was held";

    // A finger takes it by its centre, half a piece above itself.
    const Vector3 at = PieceCenter(5);
    Down(0, at);
    MoveTo(0, at + Vector3(-1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(PieceCenter(5).x, at.x - 1.0f, 0.02f);
    EXPECT_NEAR(PieceCenter(5).y, at.y + 0.5f * board->maxPieceSize.y, 0.02f);
    Up(0);
}

}  // namespace
