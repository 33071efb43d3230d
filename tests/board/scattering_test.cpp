// Scattering beside the picture, the inverted-rules start and reshuffling.
#include "board_fixture.h"
#include "platform/random.h"

namespace boardtest {
namespace {

using game::PuzzlePieceGroup;

struct ScatterTest : BoardFixture {
    // A board whose picture runs from (0, -8) to (10, 0): 10 x 8 pieces of 1 x 1.
    void MakeTenByEight() {
        MakePreparedBoard(10, 8);
        // With a movement time above zero the pieces would glide, and positions read straight
        // after a scatter would not be the final ones.
        board->movementTime = 0.0f;  // placed at once
    }
};

// Left and right are the sides open by default. The limits below are absolute numbers for a
// picture from (0, -8) to (10, 0), so the bounds are asserted first and a changed layout fails
// there.
TEST_F(ScatterTest, PiecesLandInTheOpenSidesRanges) {
    MakeTenByEight();
    ASSERT_EQ(board->puzzleBounds.min(), Vector3(0.0f, -8.0f, 0.0f));
    board->DecomposePuzzle(false, nullptr);
    ASSERT_EQ(board->movedPieces.size(), 80u);
    int left = 0, right = 0;
    for (int id = 0; id < 80; ++id) {
        Vector3 p = PiecePosition(id);
        EXPECT_EQ(board->movedPieces[static_cast<size_t>(id)], id);  // added in id order
        // Depth falls by 0.001 for each id, so no two pieces share a plane: piece 0 lies at -0.001
        // and piece 79 at -0.080.
        EXPECT_FLOAT_EQ(p.z, -0.001f * static_cast<float>(id + 1));
        EXPECT_GE(p.y, -6.0f);
        EXPECT_LE(p.y, -1.0f);
        // 5 is the middle of the picture's width. The left range ends at -2 and the right one
        // starts at 11, so this split cannot put a piece on the wrong side.
        if (p.x < 5.0f) {
            ++left;
            EXPECT_GE(p.x, -6.0f);
            EXPECT_LE(p.x, -2.0f);
        } else {
            ++right;
            EXPECT_GE(p.x, 11.0f);
            EXPECT_LE(p.x, 15.5f);
        }
    }
    // The side is drawn per piece, so only the presence of some on each side is checked, not an
    // even split.
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_FLOAT_EQ(PiecePosition(4).z, -0.005f);
    // Groups on: every scattered piece is loose.
    EXPECT_EQ(board->ungroupedPiecesList().size(), 80u);
}

TEST_F(ScatterTest, TopAndBottomRanges) {
    MakeTenByEight();
    // Left and right are on by default and must be closed, or some pieces would land outside the x
    // range checked below.
    board->decomposeToLeft = board->decomposeToRight = false;
    board->decomposeToTop = board->decomposeToBottom = true;
    board->DecomposePuzzle(false, nullptr);
    for (int id = 0; id < 80; ++id) {
        Vector3 p = PiecePosition(id);
        EXPECT_GE(p.x, 2.5f);
        EXPECT_LE(p.x, 6.5f);
        // -4 is the middle of the picture's height. Pieces above it must lie in 2 to 6, those
        // below it in -13 to -9, so none may rest on the picture itself.
        bool top = p.y > -4.0f;
        EXPECT_TRUE(top ? (p.y >= 2.0f && p.y <= 6.0f) : (p.y <= -9.0f && p.y >= -13.0f)) << p.y;
    }
}

TEST_F(ScatterTest, FullyIn3DDrawsDepthInARange) {
    MakeTenByEight();
    board->fullyIn3D = true;
    board->DecomposePuzzle(false, nullptr);
    for (int id = 0; id < 80; ++id) {
        EXPECT_GE(PiecePosition(id).z, -1.5f);
        EXPECT_LE(PiecePosition(id).z, 3.5f);
    }
}

TEST_F(ScatterTest, ABoardInPlayIsLeftAloneAndTheGeneratorNotReseeded) {
    MakeTenByEight();
    // One moved piece is enough for the board to count as in play, and the scatter must then
    // return without touching anything.
    MoveAway(3, Vector3(50.0f, 0.0f, 0.0f));
    platform::Random::InitState(42);
    // Takes the first number that follows seed 42, then seeds again with 42. If the scatter drew a
    // number or reseeded the generator, the value read after it would differ from this one.
    float expected = platform::Random::value();
    platform::Random::InitState(42);
    board->DecomposePuzzle(false, nullptr);
    EXPECT_EQ(board->movedPieces, std::vector<int>{3});
    EXPECT_EQ(platform::Random::value(), expected);
}

TEST_F(ScatterTest, NoOpenSideMovesNothing) {
    MakeTenByEight();
    board->decomposeToLeft = board->decomposeToRight = false;
    board->DecomposePuzzle(false, nullptr);
    // With no side to go to, a piece must not be listed as moved either, or the board would no
    // longer count as assembled.
    EXPECT_TRUE(board->IsAssembled());
    EXPECT_EQ(PieceTransform(5).localPosition(), board->pieces[5].startPosition);
}

TEST_F(ScatterTest, OnlyRotationTurnsInPlaceAndListsEachIdOnce) {
    MakeTenByEight();
    board->changeOnlyRotation = true;
    board->randomizeRotation = true;
    board->DecomposePuzzle(false, nullptr);
    ASSERT_EQ(board->movedPieces.size(), 80u);
    bool anyTurned = false;
    for (int id = 0; id < 80; ++id) {
        // Turned about its box centre, which is its position for these pieces.
        EXPECT_NEAR(
            glm::distance(PieceTransform(id).localPosition(), board->pieces[id].startPosition),
            0.0f, 1e-4f);
        // A turn of up to 100 degrees either way reads as 0 to 100 or as 260 to 360, so -30
        // appears as 330. The extra 0.001 allows for rounding in the conversion from the rotation.
        float z = PieceTransform(id).eulerAngles().z;
        EXPECT_TRUE(z <= 100.001f || z >= 259.999f) << z;
        // A single piece may draw an angle close to zero, so only one clearly turned piece is
        // required.
        anyTurned = anyTurned || z > 0.01f;
    }
    EXPECT_TRUE(anyTurned);
    // All 80 ids are already listed, so a shuffle that added them again would make the list 160
    // long.
    board->ShufflePuzzle();
    EXPECT_EQ(board->movedPieces.size(), 80u);
}

TEST_F(ScatterTest, FilterListScattersOnlyThosePieces) {
    MakeTenByEight();
    std::vector<int> filter{2, 5};
    // The filter is passed by pointer, and null, as in the other tests, means the whole board. Ids
    // outside it keep their start position and stay out of the moved list.
    board->DecomposePuzzle(false, &filter);
    EXPECT_EQ(board->movedPieces, (std::vector<int>{2, 5}));
    EXPECT_EQ(PieceTransform(3).localPosition(), board->pieces[3].startPosition);
    EXPECT_NE(PieceTransform(5).localPosition(), board->pieces[5].startPosition);
}

TEST_F(ScatterTest, ScatteredPiecesGlideInHalfTheMovementTime) {
    MakePreparedBoard(2, 1);
    Frames(1);
    board->DecomposePuzzle(false, nullptr);
    // Each scattered piece glides in a routine of its own, so two pieces give two running
    // routines.
    EXPECT_EQ(engine.routines().RunningCount(*board), 2);
    Frames(40);
    EXPECT_EQ(engine.routines().RunningCount(*board), 0);
    // The picture spans x from 0 to 2 with its middle at 1, so a distance above 2 puts the piece
    // more than one unit beyond either side edge.
    EXPECT_GT(std::abs(PiecePosition(0).x - 1.0f), 2.0f);
}

TEST_F(ScatterTest, ShuffleLeavesGroupedAndHomePiecesAndRebuildsTheLooseList) {
    MakeTenByEight();
    board->DecomposePuzzle(false, nullptr);
    // Pieces 0 and 1 joined side by side far away; piece 79 home.
    MoveAway(0, Vector3(40.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(41.5f, 0.5f, 0.0f));
    ASSERT_TRUE(PuzzlePieceGroup::MergeGroupsOrPieces(board->pieces[0], board->pieces[1], *board));
    // The merge is called directly, not through a drop, so the loose list is brought up to date by
    // hand before the shuffle.
    board->UpdateUngroupedPiecesList();
    // A time of zero puts the piece home at once, so no glide is still under way when the shuffle
    // starts.
    board->ReturnPiece(79, 0.0f);
    Vector3 grouped = PiecePosition(0);
    Vector3 loose = PiecePosition(30);
    board->ShufflePuzzle();
    EXPECT_EQ(PiecePosition(0), grouped);
    EXPECT_EQ(PieceTransform(79).localPosition(), board->pieces[79].startPosition);
    EXPECT_NE(PiecePosition(30), loose);
    // 80 pieces less the joined pair and the one at home leaves 77 loose.
    EXPECT_EQ(board->ungroupedPiecesList().size(), 77u);
    // Joined pieces still count as moved, so only piece 79 is missing from the 80.
    EXPECT_EQ(board->movedPieces.size(), 79u);
}

TEST_F(ScatterTest, NonrandomStartListsEveryPieceAndMovesNone) {
    MakePreparedBoard(3, 1);
    board->NonrandomPuzzle();
    EXPECT_TRUE(board->invertedRules);
    // Each piece is listed as moved although it still lies at its start position, which is how the
    // board counts as in play from the beginning.
    EXPECT_EQ(board->movedPieces, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(board->ungroupedPiecesList(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PieceTransform(1).localPosition(), board->pieces[1].startPosition);
    board->NonrandomPuzzle();  // already in play: nothing
    // A second run that listed the pieces again would give 6.
    EXPECT_EQ(board->movedPieces.size(), 3u);
}

}  // namespace
}  // namespace boardtest
