// Undo and redo of the player's steps: a plain move, a join, a piece sent home, a group
// growing; the board and its saved progress come back exactly, and the plain history rules.
#include "board/board_history.h"
#include "board/move_history.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

using game::PuzzlePieceGroup;

// What the board looks like to the player and to the save: every piece's world pose, who
// shares a group with whom, the look of each piece, and the two saved lists.
struct Seen {
    std::vector<Vector3> positions;
    std::vector<platform::Quaternion> rotations;
    std::vector<std::vector<int>> groupMates;
    std::vector<const platform::Material*> materials;
    std::vector<bool> shadows;
    std::string home, saved;
    bool operator==(const Seen&) const = default;
};

struct UndoTest : BoardFixture {
    game::BoardHistory history;
    void SetUp() override {
        MakeBoard(3, 2, /*withShadows=*/true);
        history.Attach(board);
        board->Prepare();
        // Everything away from home, in a row well apart.
        for (int id = 0; id < 6; ++id)
            MoveAway(id, Vector3(10.5f + 3.0f * id, 5.5f, -0.001f * (id + 1)));
        board->CreateUngroupedPiecesList();
        Frames(2);
    }
    Seen Look() {
        Seen s;
        for (int id = 0; id < 6; ++id) {
            platform::Transform& t = PieceTransform(id);
            s.positions.push_back(t.position());
            s.rotations.push_back(t.rotation());
            std::vector<int> mates;
            for (int other = 0; other < 6; ++other) {
                if (other != id && t.parent() != &boardObject->transform() &&
                    PieceTransform(other).parent() == t.parent())
                    mates.push_back(other);
            }
            s.groupMates.push_back(mates);
            s.materials.push_back(
                board->pieces[static_cast<size_t>(id)].renderer->sharedMaterial().get());
            s.shadows.push_back(t.GetChild(0)->gameObject().activeSelf());
        }
        board->SaveProgress("Board");
        s.home = prefs().GetString("Board");
        s.saved = prefs().GetString("Board_Positions");
        return s;
    }
    int GroupObjects() {
        int n = 0;
        platform::Transform& b = boardObject->transform();
        for (int i = 0; i < b.childCount(); ++i)
            n += b.GetChild(i)->gameObject().GetComponent<PuzzlePieceGroup>() != nullptr;
        return n;
    }
    // Drags piece id so that its box centre ends at to, and lets the glides settle.
    void Drop(int id, Vector3 to) {
        DragAndDrop(BoxCenter(id), to);
        Frames(30);
    }
    void Undo() {
        ASSERT_TRUE(history.UndoStep());
        Frames(2);
    }
    void Redo() {
        ASSERT_TRUE(history.RedoStep());
        Frames(2);
    }
};

TEST_F(UndoTest, EachKindOfStepComesBackExactlyAndGoesAgainOnRedo) {
    struct Case {
        const char* name;
        int piece;
        Vector3 to;  // where its box centre is dropped
        int groupsAfter;
    };
    // Piece 1 rests at (13.5, 5.5); piece 0's right neighbour is 1, piece 4 sits below 1.
    const Case cases[] = {
        {"move", 2, {40.5f, -3.5f, 0.0f}, 0},
        {"join", 0, {12.5f, 5.5f, 0.0f}, 1},
        {"home", 4, {1.5f, -1.5f, 0.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen before = Look();
        Drop(c.piece, c.to);
        const Seen after = Look();
        ASSERT_NE(after, before);
        EXPECT_EQ(GroupObjects(), c.groupsAfter);

        Undo();
        EXPECT_EQ(Look(), before);
        EXPECT_EQ(GroupObjects(), 0);
        EXPECT_FALSE(board->IsAssembled());

        Redo();
        EXPECT_EQ(Look(), after);
        EXPECT_EQ(GroupObjects(), c.groupsAfter);
        // Back to the start for the next case.
        Undo();
    }
}

TEST_F(UndoTest, AGroupThatGrewSplitsBackIntoTheGroupItWas) {
    Drop(0, {12.5f, 5.5f, 0.0f});  // 0 joins 1
    ASSERT_EQ(GroupObjects(), 1);
    const Seen pair = Look();
    ASSERT_EQ(pair.groupMates[0], std::vector<int>{1});
    // 4 goes under 1 and joins the group.
    Drop(4, BoxCenter(1) + Vector3(0.0f, -1.0f, 0.0f));
    ASSERT_EQ(Look().groupMates[1], (std::vector<int>{0, 4}));

    Undo();
    EXPECT_EQ(Look(), pair);
    EXPECT_EQ(GroupObjects(), 1);
    // The group made again still moves as one.
    const Vector3 offset = PiecePosition(1) - PiecePosition(0);
    Drop(0, {30.5f, -10.5f, 0.0f});
    EXPECT_NEAR(glm::distance(PiecePosition(1) - PiecePosition(0), offset), 0.0f, 1e-4f);
    EXPECT_EQ(history.history().redoCount(), 0u);
}

TEST_F(UndoTest, StepsComeBackOneByOneInTurn) {
    std::vector<Seen> looks{Look()};
    Drop(2, {30.5f, -3.5f, 0.0f});
    looks.push_back(Look());
    Drop(0, {12.5f, 5.5f, 0.0f});
    looks.push_back(Look());
    Drop(5, {2.5f, -1.5f, 0.0f});
    looks.push_back(Look());
    for (int i = 2; i >= 0; --i) {
        Undo();
        EXPECT_EQ(Look(), looks[static_cast<size_t>(i)]) << i;
    }
    EXPECT_FALSE(history.UndoStep());
    for (int i = 1; i <= 3; ++i) {
        Redo();
        EXPECT_EQ(Look(), looks[static_cast<size_t>(i)]) << i;
    }
    EXPECT_FALSE(history.RedoStep());
}

TEST_F(UndoTest, UnderInvertedRulesADroppedPieceComesBackToWhereItLay) {
    board->invertedRules = true;
    board->enablePiecesGroups = false;
    const Seen before = Look();
    Drop(2, {30.5f, -3.5f, 0.0f});
    ASSERT_EQ(std::count(board->movedPieces.begin(), board->movedPieces.end(), 2), 0);
    const Seen after = Look();
    Undo();
    EXPECT_EQ(Look(), before);
    Redo();
    // Counted, and still where it was dropped, not sent home.
    EXPECT_EQ(Look(), after);
    EXPECT_NEAR(BoxCenter(2).x, 30.5f, 1e-4f);
}

TEST_F(UndoTest, NothingIsTakenBackWhileAPieceIsHeld) {
    Drop(2, {30.5f, -3.5f, 0.0f});
    Frame(BoxCenter(3), true);
    ASSERT_EQ(board->currentPieceId(), 3);
    EXPECT_FALSE(history.UndoStep());
    Frame(BoxCenter(3), false);
    EXPECT_TRUE(history.UndoStep());
}

TEST(MoveHistoryTest, ANewStepForgetsWhatWasUndoneAndTheOldestFallOff) {
    game::MoveHistory<int> h(3);
    for (int s = 0; s < 5; ++s)
        h.Record(s);
    EXPECT_EQ(h.undoCount(), 3u);
    EXPECT_EQ(h.Undo(5), 4);
    EXPECT_EQ(h.Undo(4), 3);
    EXPECT_EQ(h.Redo(3), 4);
    h.Record(4);
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(h.Undo(9), 4);
    EXPECT_EQ(h.Undo(4), 3);
    EXPECT_EQ(h.Undo(3), 2);
    EXPECT_EQ(h.Undo(2), std::nullopt);
}

}  // namespace
}  // namespace boardtest
