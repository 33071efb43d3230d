// The per-frame drag-and-drop step, driven frame by frame with an injected pointer.
#include "board_fixture.h"

namespace boardtest {
namespace {

using game::PuzzlePieceGroup;
using game::PuzzleState;
using platform::AngleAxis;

struct DragTest : BoardFixture {
    // A 3 x 1 board with piece 2 moved out to (10.5, 5.5), its box from (10, 5) to (11, 6).
    void SetUpLoosePiece() {
        MakePreparedBoard(3, 1);
        MoveAway(2, Vector3(10.5f, 5.5f, 0.0f));
    }
};

TEST_F(DragTest, AssembledBoardAnswersAssembledEvenWhenPressedOverAPiece) {
    MakePreparedBoard(2, 1);
    board->state = PuzzleState::DropPiece;
    EXPECT_EQ(Frame(Vector3(0.5f, -0.5f, 0.0f), true), PuzzleState::PuzzleAssembled);
    EXPECT_EQ(board->state, PuzzleState::DropPiece);
    EXPECT_EQ(board->currentPieceId(), -1);
}

TEST_F(DragTest, PressOnEmptySpaceThenSlideOntoAPiecePicksItUp) {
    SetUpLoosePiece();
    EXPECT_EQ(Frame(Vector3(8.0f, 5.5f, 0.0f), true), PuzzleState::None);
    EXPECT_EQ(board->currentPieceId(), -1);
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), true), PuzzleState::DragPiece);
    EXPECT_EQ(board->currentPieceId(), 2);
    EXPECT_EQ(board->GetCurrentPiece(), &board->pieces[2]);
    EXPECT_EQ(Frame(Vector3(10.6f, 5.5f, 0.0f), true), PuzzleState::None);
}

TEST_F(DragTest, HomePieceIsNeverPickedUp) {
    SetUpLoosePiece();
    EXPECT_EQ(Frame(Vector3(0.5f, -0.5f, 0.0f), true), PuzzleState::None);
    EXPECT_EQ(board->currentPieceId(), -1);
}

TEST_F(DragTest, TurnInThePickUpCall) {
    SetUpLoosePiece();
    board->randomizeRotation = true;
    board->dragTiltSpeed = 0.0f;
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), true, 5.0f), PuzzleState::RotatePiece);
    // rotationSpeed x r x frame time degrees, counter-clockwise.
    EXPECT_NEAR(PieceTransform(2).eulerAngles().z, 100.0f * 5.0f * kDt, 0.05f);
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), false, 5.0f), PuzzleState::DropPiece);
}

TEST_F(DragTest, TurnIsIgnoredWithoutRandomizedRotation) {
    SetUpLoosePiece();
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), true, 5.0f), PuzzleState::DragPiece);
    EXPECT_NEAR(PieceTransform(2).localRotation().z, 0.0f, 1e-6f);
}

TEST_F(DragTest, HeldPieceFloatsAboveThePointerAndIsLifted) {
    SetUpLoosePiece();
    board->maxPieceSize.y = 2.0f;
    Frame(Vector3(10.5f, 5.5f, 0.0f), true);
    Frame(Vector3(12.0f, 3.0f, 0.0f), true);
    EXPECT_NEAR(BoxCenter(2).x, 12.0f, 1e-5f);
    EXPECT_NEAR(BoxCenter(2).y, 4.0f, 1e-5f);
    EXPECT_NEAR(PiecePosition(2).z, -2.0f, 1e-5f);
    EXPECT_EQ(Frame(Vector3(12.0f, 3.0f, 0.0f), false), PuzzleState::DropPiece);
    // Back on the table, one depth step in front of it: the front of the (one-piece) pile.
    EXPECT_NEAR(PiecePosition(2).z, -0.001f, 1e-5f);
    EXPECT_NEAR(PiecePosition(2).y, 4.0f, 1e-5f);
    // The lean is gone after the drop.
    EXPECT_NEAR(PieceTransform(2).localRotation().x, 0.0f, 1e-6f);
    EXPECT_NEAR(PieceTransform(2).localRotation().y, 0.0f, 1e-6f);
}

TEST_F(DragTest, MouseKeepsTheGrabPointUnderThePointer) {
    SetUpLoosePiece();
    board->maxPieceSize.y = 2.0f;
    board->pointerIsMouse = true;
    // Taken near its top-right corner: that point stays under the pointer, without a lift.
    const Vector3 grab(10.9f, 5.8f, 0.0f);
    const Vector3 grabbedFrom = grab - PiecePosition(2);
    Frame(grab, true);
    EXPECT_NEAR(PiecePosition(2).x, 10.5f, 1e-5f) << "no jump at pick-up";
    EXPECT_NEAR(PiecePosition(2).y, 5.5f, 1e-5f);
    for (const Vector3& p : {Vector3(12.0f, 3.0f, 0.0f), Vector3(-4.0f, 1.5f, 0.0f)}) {
        Frame(p, true);
        EXPECT_NEAR(p.x - PiecePosition(2).x, grabbedFrom.x, 1e-5f);
        EXPECT_NEAR(p.y - PiecePosition(2).y, grabbedFrom.y, 1e-5f);
    }
    Frame(Vector3(-4.0f, 1.5f, 0.0f), false);
    EXPECT_NEAR(1.5f - PiecePosition(2).y, grabbedFrom.y, 1e-5f) << "dropped where it was";
}

TEST_F(DragTest, TouchFloatsThePieceAboveTheFingerAfterAMouseDrag) {
    SetUpLoosePiece();
    board->maxPieceSize.y = 2.0f;
    board->pointerIsMouse = true;
    Frame(Vector3(10.9f, 5.8f, 0.0f), true);
    Frame(Vector3(10.9f, 5.8f, 0.0f), false);
    // A finger takes it by its centre and keeps it mobileDragOffsetY x 2 above itself.
    board->pointerIsMouse = false;
    Frame(Vector3(10.6f, 5.6f, 0.0f), true);
    Frame(Vector3(3.0f, 2.0f, 0.0f), true);
    EXPECT_NEAR(BoxCenter(2).x, 3.0f, 1e-5f);
    EXPECT_NEAR(BoxCenter(2).y, 3.0f, 1e-5f);
}

TEST_F(DragTest, ADroppedPieceLiesOnTopOfThePileItFellOn) {
    MakePreparedBoard(4, 1);
    // Three loose pieces on a pile, each at its own depth, and a fourth beside it.
    for (int id : {0, 1, 2})
        MoveAway(id, Vector3(10.5f + 0.1f * id, 5.5f, -0.001f * (id + 1)));
    MoveAway(3, Vector3(20.5f, 5.5f, -0.004f));
    Frame(Vector3(20.5f, 5.5f, 0.0f), true);
    Frame(Vector3(10.6f, 5.5f, 0.0f), true);
    Frame(Vector3(10.6f, 5.5f, 0.0f), false);
    for (int id : {0, 1, 2})
        EXPECT_LT(PiecePosition(3).z, PiecePosition(id).z) << "in front of piece " << id;
    EXPECT_GT(PiecePosition(3).z, -0.1f) << "and still on the table";
    // The pile keeps its own order behind it, and the piece seen on top is the one picked.
    EXPECT_LT(PiecePosition(2).z, PiecePosition(1).z);
    EXPECT_LT(PiecePosition(1).z, PiecePosition(0).z);
    EXPECT_EQ(board->GetPointedPieceId(Vector3(10.65f, 5.5f, 0.0f), true), 3);
    // Drops over and over never creep toward the camera.
    for (int k = 0; k < 50; ++k) {
        Frame(Vector3(10.6f, 5.5f, 0.0f), true);
        Frame(Vector3(10.6f, 5.5f, 0.0f), false);
    }
    for (int id : {0, 1, 2, 3})
        EXPECT_GE(PiecePosition(id).z, -0.0045f);
}

TEST_F(DragTest, FullyIn3DLiftsFromTheOwnDepthAndPutsBack) {
    SetUpLoosePiece();
    board->fullyIn3D = true;
    PieceTransform(2).set_position(Vector3(10.5f, 5.5f, 3.0f));
    Frame(Vector3(10.5f, 5.5f, 0.0f), true);
    EXPECT_NEAR(PiecePosition(2).z, 1.0f, 1e-5f);
    Frame(Vector3(10.5f, 5.5f, 0.0f), false);
    EXPECT_NEAR(PiecePosition(2).z, 3.0f, 1e-5f);
}

TEST_F(DragTest, OnlyRotationNeverMovesTheHeldPiece) {
    SetUpLoosePiece();
    board->changeOnlyRotation = true;
    board->randomizeRotation = true;
    Vector3 before = PiecePosition(2);
    Frame(Vector3(10.5f, 5.5f, 0.0f), true);
    Frame(Vector3(14.0f, 1.0f, 0.0f), true);
    EXPECT_EQ(PiecePosition(2), before);
    EXPECT_EQ(Frame(Vector3(14.0f, 1.0f, 0.0f), true, 3.0f), PuzzleState::RotatePiece);
    // Turned about its own box centre, which is its position here.
    EXPECT_NEAR(glm::distance(PiecePosition(2), before), 0.0f, 1e-4f);
    Frame(Vector3(14.0f, 1.0f, 0.0f), false);
    EXPECT_NEAR(PiecePosition(2).z, 0.0f, 1e-6f);
}

TEST_F(DragTest, DropNearHomeSendsItHomeFartherStays) {
    struct Case {
        float offset;
        PuzzleState result;
    };
    for (Case c : {Case{0.4f, PuzzleState::ReturnPiece}, Case{0.6f, PuzzleState::DropPiece}}) {
        SCOPED_TRACE(c.offset);
        SetUpLoosePiece();
        Vector3 home = board->pieces[2].startPosition;
        Vector3 drop = home + Vector3(c.offset, 0.0f, 0.0f);
        EXPECT_EQ(DragAndDrop(Vector3(10.5f, 5.5f, 0.0f), drop), c.result);
        EXPECT_EQ(board->currentPieceId(), -1);
        if (c.result == PuzzleState::ReturnPiece) {
            EXPECT_TRUE(board->IsAssembled());
            EXPECT_EQ(board->pieces[2].renderer->sharedMaterial(), board->assembledMaterial());
            Frames(30);
            EXPECT_EQ(PieceTransform(2).localPosition(), home);
            EXPECT_EQ(Frame(home, true), PuzzleState::PuzzleAssembled);
        } else {
            EXPECT_NEAR(PiecePosition(2).x, drop.x, 1e-5f);
            EXPECT_EQ(board->movedPieces, std::vector<int>{2});
        }
    }
}

TEST_F(DragTest, InvertedRulesCountEveryDropWherever) {
    SetUpLoosePiece();
    board->invertedRules = true;
    board->CreateUngroupedPiecesList();
    EXPECT_EQ(DragAndDrop(Vector3(10.5f, 5.5f, 0.0f), Vector3(20.0f, 20.0f, 0.0f)),
              PuzzleState::ReturnPiece);
    EXPECT_NEAR(BoxCenter(2).x, 20.0f, 1e-5f);
    EXPECT_TRUE(board->movedPieces.empty());
    EXPECT_TRUE(board->ungroupedPiecesList().empty());
    EXPECT_NE(board->pieces[2].renderer->sharedMaterial(), board->assembledMaterial());
}

TEST_F(DragTest, DropNextToANeighbourJoinsThem) {
    MakePreparedBoard(3, 1);
    MoveAway(1, Vector3(10.5f, 5.5f, 0.0f));
    MoveAway(2, Vector3(20.5f, 5.5f, 0.0f));
    board->CreateUngroupedPiecesList();
    // Piece 2 belongs right of piece 1: dropped 0.1 off its place beside it, boxes overlapping.
    EXPECT_EQ(DragAndDrop(Vector3(20.5f, 5.5f, 0.0f), Vector3(11.4f, 5.6f, 0.0f)),
              PuzzleState::DropPiece);
    platform::Transform* parent = PieceTransform(2).parent();
    ASSERT_NE(parent, &boardObject->transform());
    EXPECT_EQ(parent, PieceTransform(1).parent());
    EXPECT_EQ(parent->gameObject().name(), "_PieceGroup");
    // The dropped piece snapped exactly against its neighbour.
    EXPECT_NEAR(PiecePosition(2).x - PiecePosition(1).x, 1.0f, 1e-5f);
    EXPECT_NEAR(PiecePosition(2).y - PiecePosition(1).y, 0.0f, 1e-5f);
    EXPECT_TRUE(board->ungroupedPiecesList().empty());

    // Picking either member drags the group.
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), true), PuzzleState::DragPiece);
    ASSERT_NE(board->currentPieceGroup(), nullptr);
    Frame(Vector3(0.0f, 0.0f, 0.0f), true);
    // The group leans as a whole; its members keep their distance.
    EXPECT_NEAR(glm::distance(PiecePosition(2), PiecePosition(1)), 1.0f, 1e-4f);
}

TEST_F(DragTest, GroupDroppedHomeGoesHomeAndItsObjectIsDestroyed) {
    MakePreparedBoard(3, 1);
    MoveAway(1, Vector3(10.5f, 5.5f, 0.0f));
    MoveAway(2, Vector3(11.5f, 5.5f, 0.0f));
    board->TryToClampAllGroups();
    platform::Ref<platform::GameObject> group(&PieceTransform(1).parent()->gameObject());
    ASSERT_TRUE(group->GetComponent<PuzzlePieceGroup>());
    // Grab piece 2 and carry the group: the group object (centred between its members) follows
    // the pointer, so its first member (piece 1) ends 0.2 from home.
    Frame(Vector3(11.5f, 5.5f, 0.0f), true);
    Vector3 target = Vector3(2.0f, -0.5f, 0.0f) + Vector3(0.2f, 0.0f, 0.0f);
    Frame(target - Vector3(0.0f, 0.5f, 0.0f), true);
    EXPECT_EQ(Frame(target - Vector3(0.0f, 0.5f, 0.0f), false), PuzzleState::ReturnPiece);
    EXPECT_EQ(PieceTransform(1).parent(), &boardObject->transform());
    EXPECT_EQ(PieceTransform(2).parent(), &boardObject->transform());
    EXPECT_TRUE(board->IsAssembled());
    EXPECT_FALSE(group);  // gone at the end of that frame
    Frames(30);
    EXPECT_EQ(PieceTransform(2).localPosition(), board->pieces[2].startPosition);
}

TEST_F(DragTest, ALonePieceThatJoinsInReachOfHomeGoesHomeWithItsGroup) {
    // Piece 1 lies 0.3 from its home (within reach, as a restored layout can leave it), and
    // piece 2, its right neighbour, is dropped 0.05 from its own home beside it: the two
    // join, and the joined piece then lies 0.3 from home too.
    MakePreparedBoard(3, 1);
    const Vector3 home1 = boardObject->transform().TransformPoint(board->pieces[1].startPosition);
    const Vector3 home2 = boardObject->transform().TransformPoint(board->pieces[2].startPosition);
    MoveAway(1, home1 + Vector3(0.3f, 0.0f, 0.0f));
    MoveAway(2, Vector3(20.5f, 5.5f, 0.0f));
    board->CreateUngroupedPiecesList();
    EXPECT_EQ(DragAndDrop(Vector3(20.5f, 5.5f, 0.0f), home2 + Vector3(0.05f, 0.0f, 0.0f)),
              PuzzleState::ReturnPiece);
    Frames(30);
    // Both are home, in the board's own space, and no group is left counting a home piece.
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(PieceTransform(id).parent(), &boardObject->transform());
        EXPECT_TRUE(platform::SamePosition(PieceTransform(id).localPosition(),
                                           board->pieces[static_cast<size_t>(id)].startPosition));
    }
    EXPECT_EQ(engine.Find("_PieceGroup"), nullptr);
    EXPECT_TRUE(board->movedPieces.empty());
    EXPECT_TRUE(board->IsAssembled());
}

TEST_F(DragTest, BoxesApartInDepthAreNotOffered) {
    MakePreparedBoard(2, 1);
    board->fullyIn3D = true;
    MoveAway(0, Vector3(10.5f, 5.5f, 0.0f));
    MoveAway(1, Vector3(20.5f, 5.5f, 5.0f));
    // Lifted by 2 and put back: piece 1 lies at depth 5, piece 0 at 0.
    DragAndDrop(Vector3(20.5f, 5.5f, 0.0f), Vector3(11.5f, 5.5f, 0.0f));
    EXPECT_EQ(PieceTransform(1).parent(), &boardObject->transform());
}

TEST_F(DragTest, OnAFlatBoardPiecesAtOtherDepthsStillJoin) {
    // A scattered piece keeps its own small depth and a group's members lie just in front of
    // the group: neither may stop a fitting drop from joining on a flat board.
    MakePreparedBoard(3, 1);
    MoveAway(0, Vector3(10.5f, 5.5f, -0.001f));
    MoveAway(1, Vector3(20.5f, 5.5f, -0.002f));
    MoveAway(2, Vector3(30.5f, 5.5f, -0.003f));
    // Piece 1 is dropped right of the scattered piece 0.
    DragAndDrop(Vector3(20.5f, 5.5f, 0.0f), Vector3(11.5f, 5.5f, 0.0f));
    platform::Transform* group = PieceTransform(1).parent();
    ASSERT_NE(group, &boardObject->transform());
    EXPECT_EQ(PieceTransform(0).parent(), group);
    // The loose piece 2 dropped right of the group joins it.
    DragAndDrop(Vector3(30.5f, 5.5f, 0.0f), Vector3(12.5f, 5.5f, 0.0f));
    EXPECT_EQ(PieceTransform(2).parent(), group);
    EXPECT_EQ(group->childCount(), 3);
}

TEST_F(DragTest, TiltLeansAgainstTheMovementAndZeroSpeedSwitchesItOff) {
    SetUpLoosePiece();
    Frame(Vector3(10.5f, 5.5f, 0.0f), true);
    Frame(Vector3(10.5f, 5.5f, 0.0f), true);
    Frame(Vector3(11.5f, 6.5f, 0.0f), true);  // up and right
    EXPECT_LT(PieceTransform(2).localRotation().x, 0.0f);
    EXPECT_LT(PieceTransform(2).localRotation().y, 0.0f);
    Frame(Vector3(11.5f, 6.5f, 0.0f), false);

    board->dragTiltSpeed = 0.0f;
    Frame(Vector3(12.0f, 7.0f, 0.0f), true);
    Frame(Vector3(14.0f, 9.0f, 0.0f), true);
    EXPECT_EQ(PieceTransform(2).localRotation(), platform::IdentityRotation());
}

TEST_F(DragTest, DropWithATurnStillReportsTheDrop) {
    SetUpLoosePiece();
    board->randomizeRotation = true;
    board->allowedRotation = 90.0f;
    Frame(Vector3(10.5f, 5.5f, 0.0f), true);
    Vector3 home = board->pieces[2].startPosition;
    Frame(home - Vector3(0.0f, 0.5f, 0.0f), true);
    EXPECT_EQ(Frame(home - Vector3(0.0f, 0.5f, 0.0f), false, 1.0f), PuzzleState::ReturnPiece);
}

TEST_F(DragTest, ResetDuringADragEndsIt) {
    SetUpLoosePiece();
    Frame(Vector3(10.5f, 5.5f, 0.0f), true);
    board->ResetProgress("Board");
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), true, 1.0f), PuzzleState::PuzzleAssembled);
    board->DecomposePuzzle(false, nullptr);
    // Nothing is held any more, so the release drops nothing.
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), false), PuzzleState::None);
    EXPECT_EQ(board->currentPieceId(), -1);
}

}  // namespace
}  // namespace boardtest

namespace {

using boardtest::BoardFixture;
using platform::Vector3;

struct LiftTest : BoardFixture {
    // A board whose pieces carry a sprite shadow as their first child.
    platform::SpriteRenderer* ShadowOf(int id) {
        return PieceTransform(id)
            .GetChild(0)
            ->gameObject()
            .GetComponent<platform::SpriteRenderer>();
    }
    void MakeShadowedBoard() {
        MakeBoard(3, 1, true);
        for (int k = 0; k < 3; ++k) {
            platform::Transform& shadow = *boardObject->transform().GetChild(k)->GetChild(0);
            shadow.set_localPosition(Vector3(0.1f, -0.1f, 1.0f));
            auto* sr = shadow.gameObject().AddComponent<platform::SpriteRenderer>();
            sr->set_sprite(boardtest::UnitSprite());
            sr->set_color(platform::Color(0.0f, 0.0f, 0.0f, 0.5f));
        }
        board->Prepare();
    }
};

TEST_F(LiftTest, AHeldPieceCastsAFartherLargerSofterShadowUntilDropped) {
    MakeShadowedBoard();
    MoveAway(2, Vector3(10.5f, 5.5f, 0.0f));
    Frame(Vector3(10.5f, 5.5f, 0.0f), true);
    platform::Transform& shadow = ShadowOf(2)->gameObject().transform();
    EXPECT_NEAR(shadow.localPosition().x, 0.25f, 1e-5f);
    EXPECT_NEAR(shadow.localPosition().y, -0.25f, 1e-5f);
    EXPECT_GT(shadow.localScale().x, 1.0f);
    EXPECT_LT(ShadowOf(2)->color().a, 0.5f);
    Frame(Vector3(10.5f, 5.5f, 0.0f), false);
    EXPECT_NEAR(shadow.localPosition().x, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(shadow.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(ShadowOf(2)->color().a, 0.5f);
}

TEST_F(LiftTest, APieceThatSnapsHomeGlowsBrieflyThenLosesItsShadow) {
    MakeShadowedBoard();
    MoveAway(2, Vector3(10.5f, 5.5f, 0.0f));
    // Home is (2.5, -0.5); a finger floats the piece mobileDragOffsetY x height above itself.
    DragAndDrop(Vector3(10.5f, 5.5f, 0.0f), Vector3(2.5f, -0.5f, 0.0f));
    ASSERT_EQ(std::count(board->movedPieces.begin(), board->movedPieces.end(), 2), 0);
    Frames(1);
    EXPECT_TRUE(ShadowOf(2)->gameObject().activeSelf()) << "glowing";
    EXPECT_GT(ShadowOf(2)->color().r, 0.5f);
    Frames(30);
    EXPECT_FALSE(ShadowOf(2)->gameObject().activeSelf()) << "the home look has no shadow";
    EXPECT_FLOAT_EQ(ShadowOf(2)->color().r, 0.0f);
}

}  // namespace
