// The fit test, joining pieces and groups, the ungrouped list and rebuilding groups.
#include <functional>

#include "board_fixture.h"

namespace boardtest {
namespace {

using game::PuzzlePieceGroup;
using platform::AngleAxis;

// Shortcuts by piece id. The order of Merge's arguments matters: the first side moves against the
// second, except that a loose piece moves to a group whichever comes first. GroupOf looks at the
// direct parent only and needs the piece to have one; it gives null for a piece lying straight
// under the board.
struct GroupsTest : BoardFixture {
    game::PuzzlePiece& P(int id) { return board->pieces[static_cast<size_t>(id)]; }
    bool Merge(int a, int b) { return PuzzlePieceGroup::MergeGroupsOrPieces(P(a), P(b), *board); }
    platform::Transform* Parent(int id) { return PieceTransform(id).parent(); }
    PuzzlePieceGroup* GroupOf(int id) {
        return Parent(id)->gameObject().GetComponent<PuzzlePieceGroup>();
    }
};

// Neighbours are told by the offset between their home positions, not by where they lie now.
// Pieces 0 and 4 are refused although placed exactly at their home offset, because that offset is
// diagonal.
TEST_F(GroupsTest, HomeOffsetDecidesWhoAreNeighbours) {
    // A 3 x 2 board: piece 0 at (0.5, -0.5); 1 right of it, 3 below it, 4 diagonal.
    MakePreparedBoard(3, 2);
    struct Case {
        int other;
        Vector3 placed;  // where the other piece is put, relative to piece 0 moved to (10.5, 0.5)
        bool joins;
    };
    const Case cases[] = {
        {1, {1.0f, 0.0f, 0.0f}, true},    // right neighbour, exactly beside
        {1, {1.4f, 0.0f, 0.0f}, true},    // 0.4 off: within allowedDistance
        {1, {1.6f, 0.0f, 0.0f}, false},   // boxes apart: 0.6 off
        {3, {0.0f, -1.0f, 0.0f}, true},   // below
        {4, {1.0f, -1.0f, 0.0f}, false},  // diagonal never joins
        {2, {2.0f, 0.0f, 0.0f}, false},   // two columns away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        // All cases share one board, so each starts with the pieces of the last one sent back.
        board->ResetProgress("Board");
        Frames(1);
        MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
        MoveAway(c.other, Vector3(10.5f, 0.5f, 0.0f) + c.placed);
        EXPECT_EQ(PuzzlePieceGroup::TryClampPieces(P(c.other), P(0), *board), c.joins);
        if (c.joins) {
            // The first piece was snapped against the second.
            Vector3 expected =
                Vector3(10.5f, 0.5f, 0.0f) + P(c.other).startPosition - P(0).startPosition;
            // For piece 1 placed 1.4 to the right, 10.5 + 1.5 - 0.5 = 11.5: it was pulled back 0.4
            // from 11.9.
            EXPECT_NEAR(PiecePosition(c.other).x, expected.x, 1e-5f);
            EXPECT_NEAR(PiecePosition(c.other).y, expected.y, 1e-5f);
        }
    }
}

TEST_F(GroupsTest, NeighboursFartherThanTheirSizeNeverJoin) {
    MakeBoard(2, 1);
    // Set before Prepare, so that the board is prepared with this home.
    boardObject->transform().GetChild(1)->set_localPosition(
        Vector3(1.7f, -0.5f, 0.0f));  // 1.2 apart
    board->Prepare();
    // The boxes touch at x = 11 and the pieces are only 0.2 off their home offset of 1.2, so
    // distance alone would let them join. What refuses them is that 1.2 is more than the piece
    // size of 1.
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
    EXPECT_FALSE(Merge(1, 0));
}

TEST_F(GroupsTest, AnglesWithinToleranceJoinAndTakeTheOtherSidesRotation) {
    // The two angles lie on either side of the tolerance. The pieces stand exactly side by side,
    // so the angle alone decides.
    for (auto [degrees, joins] : {std::pair{11.0f, false}, {9.0f, true}}) {
        SCOPED_TRACE(degrees);
        MakePreparedBoard(2, 1);
        MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
        MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
        PieceTransform(1).set_localRotation(AngleAxis(degrees, {0, 0, 1}));
        platform::Quaternion before = PieceTransform(1).localRotation();
        EXPECT_EQ(Merge(1, 0), joins);
        if (joins) {
            EXPECT_NEAR(PieceTransform(1).eulerAngles().z, 0.0f, 1e-3f);
            // Piece 0 keeps its rotation and piece 1 takes it over exactly; they do not meet half
            // way.
            EXPECT_EQ(PieceTransform(0).localRotation(), platform::IdentityRotation());
            EXPECT_EQ(PieceTransform(1).localRotation(), platform::IdentityRotation());
        } else {
            EXPECT_EQ(PieceTransform(1).localRotation(), before);
            EXPECT_EQ(Parent(1), &boardObject->transform());
        }
    }
}

TEST_F(GroupsTest, AGapTooWideUndoesTheTurn) {
    MakePreparedBoard(2, 1);
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(12.2f, 0.5f, 0.0f));
    // 5 degrees is within the tolerance, since 9 joins above, so the refusal comes from the
    // distance: 12.2 - 10.5 = 1.7 where 1.0 is wanted. A refused piece must get back its exact
    // rotation and position, or failed attempts would shift pieces little by little.
    PieceTransform(1).set_localRotation(AngleAxis(5.0f, {0, 0, 1}));
    platform::Quaternion before = PieceTransform(1).localRotation();
    Vector3 where = PiecePosition(1);
    EXPECT_FALSE(PuzzlePieceGroup::TryClampPieces(P(1), P(0), *board));
    EXPECT_EQ(PieceTransform(1).localRotation(), before);
    EXPECT_EQ(PiecePosition(1), where);
}

TEST_F(GroupsTest, FirstGroupIsNamedUnderTheBoardAndCentred) {
    MakePreparedBoard(3, 1);
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(11.6f, 0.5f, 0.0f));
    board->CreateUngroupedPiecesList();
    ASSERT_TRUE(Merge(0, 1));
    PuzzlePieceGroup* g = GroupOf(0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->gameObject().name(), "_PieceGroup");
    EXPECT_EQ(g->transform().parent(), &boardObject->transform());
    // Members are listed in argument order, first piece first.
    EXPECT_EQ(g->puzzlePieces, (std::vector<game::PuzzlePiece*>{&P(0), &P(1)}));
    // Piece 0 (the first) moved against piece 1; the group sits between them.
    EXPECT_NEAR(PiecePosition(0).x, 10.6f, 1e-5f);
    // Piece 0 went to 11.6 - 1.0 = 10.6, and the middle of 10.6 and 11.6 is 11.1.
    EXPECT_NEAR(g->transform().position().x, 11.1f, 1e-5f);
    EXPECT_FLOAT_EQ(PieceTransform(0).localPosition().z, -0.0001f);
    // Both leave the ungrouped list, two adjacent entries at once.
    board->UpdateUngroupedPiecesList();
    // A removal loop that steps on after erasing piece 0 would skip piece 1 and leave it here.
    EXPECT_TRUE(board->ungroupedPiecesList().empty());
    // Merging within one group, or a piece with itself, does nothing.
    EXPECT_FALSE(Merge(0, 1));
    EXPECT_FALSE(Merge(0, 0));
}

TEST_F(GroupsTest, TheLoosePieceAlwaysMoves) {
    for (bool groupFirst : {true, false}) {
        SCOPED_TRACE(groupFirst);
        MakePreparedBoard(3, 1);
        MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
        MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
        // Its place beside piece 1 is (12.5, 0.5), so it lies 0.3 and 0.2 off.
        MoveAway(2, Vector3(12.8f, 0.7f, 0.0f));
        ASSERT_TRUE(Merge(0, 1));
        Vector3 groupPiece = PiecePosition(1);
        // If the first argument simply moved, Merge(1, 2) would drag the group to the loose piece;
        // the unchanged position of piece 1 rules that out.
        ASSERT_TRUE(groupFirst ? Merge(1, 2) : Merge(2, 1));
        EXPECT_EQ(GroupOf(2), GroupOf(0));
        EXPECT_NEAR(PiecePosition(1).x, groupPiece.x, 1e-5f);
        EXPECT_NEAR(PiecePosition(2).x, 12.5f, 1e-5f);
        EXPECT_NEAR(PiecePosition(2).y, 0.5f, 1e-5f);
        EXPECT_EQ(GroupOf(0)->puzzlePieces.size(), 3u);
    }
}

TEST_F(GroupsTest, JoiningTwoGroupsKeepsTheFirstAndDestroysTheSecond) {
    MakePreparedBoard(4, 1);
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
    MoveAway(2, Vector3(12.7f, 0.6f, 0.0f));
    MoveAway(3, Vector3(13.7f, 0.6f, 0.0f));
    ASSERT_TRUE(Merge(0, 1));
    ASSERT_TRUE(Merge(3, 2));
    platform::Ref<platform::GameObject> second(&GroupOf(2)->gameObject());
    PuzzlePieceGroup* first = GroupOf(0);
    // Piece 1 must land at 12.7 - 1.0 = 11.7, so the whole first group shifts by 0.2 and piece 0
    // goes from 10.5 to 10.7. The members then span 10.7 to 13.7, which centres the group at 12.2.
    ASSERT_TRUE(Merge(1, 2));
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(GroupOf(id), first) << id;
    EXPECT_EQ(first->puzzlePieces.size(), 4u);
    // The first group moved to the second: piece 2 stays where it was.
    EXPECT_NEAR(PiecePosition(2).x, 12.7f, 1e-5f);
    EXPECT_NEAR(PiecePosition(0).x, 10.7f, 1e-5f);
    EXPECT_NEAR(first->transform().position().x, 12.2f, 1e-5f);
    // Destruction waits for the end of the frame: the emptied group object still exists right
    // after the merge and is gone one step later.
    EXPECT_TRUE(second);
    Frames(1);
    EXPECT_FALSE(second);
}

TEST_F(GroupsTest, RebuildingJoinsTouchingNeighboursOnly) {
    MakePreparedBoard(3, 2);
    // Pieces 0, 1 and 4 laid out as in the picture; 2 far away; 3 and 5 home.
    Vector3 shift(10.0f, 3.0f, 0.0f);
    // One common shift keeps the home offsets. Pieces 0 and 4 are diagonal and never join
    // directly, so they share a group only through piece 1.
    for (int id : {0, 1, 4})
        MoveAway(id, P(id).startPosition + shift);
    MoveAway(2, Vector3(-20.0f, 0.0f, 0.0f));
    board->TryToClampAllGroups();
    ASSERT_NE(GroupOf(0), nullptr);
    EXPECT_EQ(GroupOf(1), GroupOf(0));
    EXPECT_EQ(GroupOf(4), GroupOf(0));
    EXPECT_EQ(Parent(2), &boardObject->transform());
    // Only loose pieces are listed: the grouped ones and those at home are left out.
    EXPECT_EQ(board->ungroupedPiecesList(), std::vector<int>{2});
}

TEST_F(GroupsTest, RebuildingWithGroupsOffLeavesEverything) {
    MakePreparedBoard(2, 1);
    board->enablePiecesGroups = false;
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
    board->TryToClampAllGroups();
    EXPECT_EQ(Parent(0), &boardObject->transform());
    // With groups off the list is not filled either, though both pieces are loose and touching.
    EXPECT_TRUE(board->ungroupedPiecesList().empty());
}

TEST_F(GroupsTest, HintsNeverPullAPieceOutOfAGroup) {
    MakePreparedBoard(3, 1);
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
    board->TryToClampAllGroups();
    // Id -1 names no piece and leaves the choice to the board. The only moved pieces are both
    // grouped, so none is sent and both stay in movedPieces.
    board->ReturnPiece(-1, 0.0f);
    EXPECT_EQ(board->movedPieces.size(), 2u);
}

TEST_F(GroupsTest, APieceSentHomeLeavesItsGroup) {
    // Home is in the board's space: sent home from inside its group, a piece landed at its
    // home offset from the group instead, and the group went on counting it.
    struct Case {
        const char* name;
        std::function<void(game::PuzzleController&)> send;
        std::vector<int> home;     // sent home
        std::vector<int> loose;    // left loose where they were
        std::vector<int> grouped;  // grouped beside the board first
    };
    // Taking one piece from a pair leaves a single member, so that group dissolves and piece 2
    // becomes loose. Taking one from three leaves a pair, which stays a group.
    const Case cases[] = {
        {"one of two", [](game::PuzzleController& b) { b.ReturnPiece(1, 0.0f); }, {1}, {2}, {1, 2}},
        {"one of three",
         [](game::PuzzleController& b) { b.ReturnPiece(2, 0.1f); },
         {2},
         {},
         {0, 1, 2}},
        {"all", [](game::PuzzleController& b) { b.ReturnAll(0.0f); }, {0, 1, 2}, {}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePreparedBoard(3, 1);
        for (int id : c.grouped)
            MoveAway(id, Vector3(10.5f + id, 5.5f, 0.0f));
        board->TryToClampAllGroups();
        // A Ref turns false once its object is destroyed, so it can be tested after the group may
        // be gone; a plain pointer could not.
        platform::Ref<platform::GameObject> group(&Parent(c.grouped[0])->gameObject());
        ASSERT_TRUE(GroupOf(c.grouped[0]));
        // Taken after the grouping, which may itself move pieces.
        const Vector3 looseAt = PiecePosition(2);

        c.send(*board);
        // 30 frames of 0.02 s make 0.6 s, time for a return that is not immediate to finish.
        Frames(30);
        for (int id : c.home) {
            EXPECT_EQ(Parent(id), &boardObject->transform()) << id;
            EXPECT_TRUE(
                platform::SamePosition(PieceTransform(id).localPosition(), P(id).startPosition))
                << id;
        }
        for (int id : c.loose) {
            EXPECT_EQ(Parent(id), &boardObject->transform()) << id;
            EXPECT_TRUE(platform::SamePosition(PiecePosition(id), looseAt)) << id;
            // A piece freed from its group has to be listed as ungrouped again, not just
            // reparented.
            const auto& ungrouped = board->ungroupedPiecesList();
            EXPECT_NE(std::find(ungrouped.begin(), ungrouped.end(), id), ungrouped.end()) << id;
        }
        // True for "one of three" only: "one of two" has a loose piece, and "all" sends three
        // home.
        if (c.loose.empty() && c.home.size() < 3) {
            // Two stay together.
            ASSERT_TRUE(group);
            EXPECT_EQ(GroupOf(0)->puzzlePieces.size(), 2u);
        } else {
            EXPECT_FALSE(group);
        }
        // The driver holds a plain pointer to the board and calls it every frame, so the two go
        // together. The step that follows completes the destruction before the next case builds
        // its own board.
        engine.Destroy(boardObject);
        engine.Destroy(&driver->gameObject());
        Frames(1);
    }
}

TEST_F(GroupsTest, GroupObjectOfAPieceOrGroup) {
    MakePreparedBoard(2, 1);
    platform::GameObject* lone = &PieceTransform(0).gameObject();
    // A piece outside a group answers itself, and null answers null. Once merged, the same piece
    // answers its group object, and a group answers itself, so asking again about the result
    // changes nothing.
    EXPECT_EQ(PuzzlePieceGroup::GetGroupObjectIfPossible(lone), lone);
    EXPECT_EQ(PuzzlePieceGroup::GetGroupObjectIfPossible(nullptr), nullptr);
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
    ASSERT_TRUE(Merge(0, 1));
    platform::GameObject* group = &GroupOf(0)->gameObject();
    EXPECT_EQ(PuzzlePieceGroup::GetGroupObjectIfPossible(lone), group);
    EXPECT_EQ(PuzzlePieceGroup::GetGroupObjectIfPossible(group), group);
}

}  // namespace
}  // namespace boardtest
