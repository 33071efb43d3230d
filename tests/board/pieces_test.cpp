// Preparing a board, measuring it, picking, the in-place test and moving pieces.
#include <cmath>

#include "board_fixture.h"

namespace boardtest {
namespace {

using game::PuzzleController;
using platform::AngleAxis;
using platform::LogCapture;
using platform::LogLevel;

using PiecesTest = BoardFixture;

// Prepare takes a freshly built board as solved: the pieces count as home where they stand, no
// piece is held (id -1, null record), and the sizes, areas and assembled material are filled in.
TEST_F(PiecesTest, FreshlyPreparedBoardIsAssembledAndMeasured) {
    MakeBoard(3, 2);
    EXPECT_FALSE(board->IsPrepared());
    EXPECT_FALSE(board->IsAssembled());
    board->Prepare();
    EXPECT_TRUE(board->IsPrepared());
    EXPECT_TRUE(board->IsAssembled());
    EXPECT_EQ(board->currentPieceId(), -1);
    EXPECT_EQ(board->GetCurrentPiece(), nullptr);
    ASSERT_EQ(board->pieces.size(), 6u);
    // Ids run along the rows from the top left. With three columns, piece 4 is column 1 of row 1,
    // so its centre lies at x = 1 + 0.5 and y = -(1 + 0.5).
    EXPECT_EQ(board->pieces[4].startPosition, Vector3(1.5f, -1.5f, 0.0f));
    EXPECT_EQ(board->pieces[4].size, Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(board->maxPieceSize, platform::Vector2(1.0f, 1.0f));
    // Rows grow downwards, so the picture's top edge is at y = 0 and two rows of height 1 reach
    // down to y = -2.
    EXPECT_EQ(board->puzzleBounds.min(), Vector3(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(board->puzzleBounds.max(), Vector3(3.0f, 0.0f, 0.0f));
    // The assembled material: a copy of piece 0's with the final transparency.
    ASSERT_TRUE(board->assembledMaterial());
    EXPECT_NE(board->assembledMaterial(), pieceMaterial);
    EXPECT_EQ(board->assembledMaterial()->color, platform::Color(0.2f, 0.4f, 0.6f, 0.7f));
}

TEST_F(PiecesTest, TurnedBoardChangesPictureAreaButNotDefaultArea) {
    MakeBoard(3, 2);
    board->Prepare();
    boardObject->transform().set_rotation(AngleAxis(90.0f, {0, 0, 1}));
    // Prepare measured the board before it was turned, so both areas have to be measured again for
    // the turn to show.
    board->CalculateBounds();
    // Turned a quarter counter-clockwise about the origin (x' = -y, y' = x), the first and
    // last boxes span x 0..1 and 1..2.
    EXPECT_NEAR(board->puzzleBounds.min().x, 0.0f, 1e-5f);
    // Piece 5 goes from (2.5, -1.5) to (1.5, 2.5), so its box ends at x = 2. The default area
    // below keeps the unturned width of 3.
    EXPECT_NEAR(board->puzzleBounds.max().x, 2.0f, 1e-5f);
    EXPECT_NEAR(board->puzzleDefaultBounds.min().x, 0.0f, 1e-5f);
    EXPECT_NEAR(board->puzzleDefaultBounds.max().x, 3.0f, 1e-5f);
    EXPECT_NEAR(board->puzzleDefaultBounds.min().y, -2.0f, 1e-5f);
    // The board's own turn is left as it was.
    EXPECT_NEAR(boardObject->transform().eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(PiecesTest, PrepareOnATurnedBoardMeasuresUnrotatedSizes) {
    MakeBoard(2, 1);
    boardObject->transform().set_rotation(AngleAxis(45.0f, {0, 0, 1}));
    board->Prepare();
    // Measured as it stands, a 1 x 1 piece turned by 45 degrees would fill a box about 1.414 wide.
    // The expected 1 holds only if the board's turn is taken out while measuring.
    EXPECT_NEAR(board->pieces[0].size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(board->maxPieceSize.y, 1.0f, 1e-5f);
    EXPECT_NEAR(boardObject->transform().eulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(PiecesTest, MaxPieceSizeAndCalculatedDecomposeOffset) {
    MakeBoard(2, 1);
    boardObject->transform().GetChild(0)->set_localScale(Vector3(1.2f, 0.8f, 1.0f));
    boardObject->transform().GetChild(1)->set_localScale(Vector3(0.9f, 1.1f, 1.0f));
    // Set before Prepare, because the offset is worked out there from the largest piece size.
    board->calculateDecomposeOffset = true;
    board->Prepare();
    // The maximum is taken for each axis on its own: x comes from piece 0 (1.2) and y from piece 1
    // (1.1). The offset is half of it, 0.6 and 0.55.
    EXPECT_NEAR(board->maxPieceSize.x, 1.2f, 1e-6f);
    EXPECT_NEAR(board->maxPieceSize.y, 1.1f, 1e-6f);
    EXPECT_NEAR(board->decomposeOffset.x, 0.6f, 1e-6f);
    EXPECT_NEAR(board->decomposeOffset.y, 0.55f, 1e-6f);
    EXPECT_EQ(board->decomposeOffset.z, 0.0f);
}

TEST_F(PiecesTest, EmptyBoardWarnsAndCountsAsAssembled) {
    MakeBoard(0, 0);
    LogCapture log;
    board->Prepare();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "In some reason the amount of pieces is 0!"));
    EXPECT_TRUE(board->IsAssembled());
    // The assembled material is a copy of piece 0's, so a board without pieces has none and users
    // of it must expect null.
    EXPECT_FALSE(board->assembledMaterial());
    EXPECT_EQ(board->ProcessPuzzle(Vector3(0.0f), true, 0.0f), game::PuzzleState::PuzzleAssembled);
}

TEST_F(PiecesTest, PointedPieceIsTheLaterMovedOneAndNeverAHomePiece) {
    MakePreparedBoard(3, 1);
    MoveAway(2, Vector3(10.0f, 0.0f, 0.0f));
    MoveAway(0, Vector3(10.2f, 0.0f, 0.0f));
    // The point lies in both boxes, x 9.5 to 10.5 for piece 2 and 9.7 to 10.7 for piece 0, so the
    // order of moving decides. The point's z of 5 plays no part.
    EXPECT_EQ(board->GetPointedPieceId(Vector3(10.1f, 0.1f, 5.0f), true), 0);
    MoveAway(2, Vector3(10.0f, 0.0f, 0.0f));  // already listed: order unchanged
    EXPECT_EQ(board->GetPointedPieceId(Vector3(10.1f, 0.1f, 5.0f), true), 0);
    // Piece 1 is home.
    EXPECT_EQ(board->GetPointedPieceId(Vector3(1.5f, -0.5f, 0.0f), true), -1);
    // With false the search covers home pieces as well, which is why the same point now finds
    // piece 1.
    EXPECT_EQ(board->GetPointedPieceId(Vector3(1.5f, -0.5f, 0.0f), false), 1);
    // Among all pieces the higher id wins.
    EXPECT_EQ(board->GetPointedPieceId(Vector3(10.1f, 0.1f, 0.0f), false), 2);
    EXPECT_EQ(board->GetPointedPieceId(Vector3(50.0f, 0.0f, 0.0f), false), -1);
}

TEST_F(PiecesTest, InPlaceDistanceIsStrict) {
    MakePreparedBoard(1, 1);
    struct Case {
        float offset;
        bool inPlace;
    };
    // The border case is exact: the piece starts at x = 0.5, and 0.5 + 0.5 has no rounding error,
    // so the test compares 0.5 with 0.5 and a limit that is merely reached does not count.
    for (Case c : {Case{0.49f, true}, Case{0.5f, false}, Case{0.0f, true}, Case{0.6f, false}}) {
        PieceTransform(0).set_localPosition(board->pieces[0].startPosition +
                                            Vector3(c.offset, 0, 0));
        EXPECT_EQ(board->IsPieceInPlace(0, 0.5f, 10.0f), c.inPlace) << c.offset;
    }
}

TEST_F(PiecesTest, InPlaceRotationComparesQuaternionZ) {
    MakePreparedBoard(1, 1);
    board->randomizeRotation = true;
    // The z of the quaternion is the sine of half the angle: 0.165 for 19 degrees and 0.182 for
    // 21. The limit of 10 falls between them, so it allows roughly 20 degrees of turn, to either
    // side.
    for (auto [degrees, inPlace] : {std::pair{19.0f, true}, {21.0f, false}, {-19.0f, true}}) {
        PieceTransform(0).set_localRotation(AngleAxis(degrees, {0, 0, 1}));
        EXPECT_EQ(board->IsPieceInPlace(0, 0.5f, 10.0f), inPlace) << degrees;
    }
    board->randomizeRotation = false;
    EXPECT_TRUE(board->IsPieceInPlace(0, 0.5f, 10.0f));
}

TEST_F(PiecesTest, InPlaceUsesTheBoardsPlacement) {
    MakeBoard(1, 1);
    boardObject->transform().set_position(Vector3(20.0f, 5.0f, 0.0f));
    board->Prepare();
    EXPECT_TRUE(board->IsPieceInPlace(0, 0.5f, 10.0f));
    // These are the numbers of the piece's startPosition, but used as a world position. Home on
    // this board is at (20.5, 4.5) in the world, so the piece is far away from it.
    PieceTransform(0).set_position(Vector3(0.5f, -0.5f, 0.0f));
    EXPECT_FALSE(board->IsPieceInPlace(0, 0.5f, 10.0f));
}

TEST_F(PiecesTest, MovePieceHomeAtOnceAssembles) {
    MakeBoard(2, 1, /*withShadows=*/true);
    board->Prepare();
    MoveAway(1, Vector3(5.0f, 5.0f, 0.0f));
    // MoveAway does not fill this list, so it is built here. The empty list checked further down
    // then shows that the move home took piece 1 out.
    board->CreateUngroupedPiecesList();
    ASSERT_EQ(board->ungroupedPiecesList(), std::vector<int>{1});
    board->MovePiece(1, board->pieces[1].startPosition, true, 0.0f);
    EXPECT_EQ(PieceTransform(1).localPosition(), board->pieces[1].startPosition);
    EXPECT_EQ(board->pieces[1].renderer->sharedMaterial(), board->assembledMaterial());
    // Child 0 is the shadow that withShadows added; it is switched off once the piece is
    // assembled.
    EXPECT_FALSE(PieceTransform(1).GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(board->movedPieces.empty());
    EXPECT_TRUE(board->ungroupedPiecesList().empty());
    // Assembling twice looks the same as once.
    board->pieces[1].Assemble();
    EXPECT_EQ(board->pieces[1].renderer->sharedMaterial(), board->assembledMaterial());
}

TEST_F(PiecesTest, SmoothMoveGlidesAndLandsExactly) {
    MakePreparedBoard(1, 1);
    Frames(1);  // a frame time for the first step
    Vector3 target(3.0f, 1.0f, 0.0f);
    board->MovePiece(0, target, false, 0.1f);
    // The same move twice: the id must still be listed once, and no second glide may be left
    // running at the end.
    board->MovePiece(0, target, false, 0.1f);
    EXPECT_EQ(board->movedPieces, std::vector<int>{0});
    // The first step ran inside the call.
    Vector3 afterFirst = PiecePosition(0);
    EXPECT_NE(afterFirst, board->pieces[0].startPosition);
    EXPECT_NE(afterFirst, target);
    Frames(30);
    // Compared exactly, so the glide has to finish on the target itself and not merely close to
    // it.
    EXPECT_EQ(PiecePosition(0), target);
    EXPECT_EQ(engine.routines().RunningCount(*board), 0);
}

TEST_F(PiecesTest, LaterMoveRedirectsEarlierOnes) {
    MakePreparedBoard(1, 1);
    board->MovePiece(0, Vector3(5.0f, 0.0f, 0.0f), false, 0.2f);
    Frames(2);
    // The first glide is still under way after two frames. If it kept pulling towards x = 5, the
    // piece could not come to rest on the second target.
    board->MovePiece(0, Vector3(-4.0f, 2.0f, 0.0f), false, 0.2f);
    Frames(60);
    EXPECT_EQ(PiecePosition(0), Vector3(-4.0f, 2.0f, 0.0f));
}

TEST_F(PiecesTest, NegativeTimeUsesBoardMovementTimeAndGlideHomeAssembles) {
    MakePreparedBoard(1, 1);
    MoveAway(0, Vector3(4.0f, 0.0f, 0.0f));
    board->movementTime = 0.3f;
    // Any negative time would do; -1 stands for the board's movementTime, here 0.3.
    board->MovePiece(0, board->pieces[0].startPosition, true, -1.0f);
    // Home counts at once, while the piece is still on its way.
    EXPECT_TRUE(board->IsAssembled());
    EXPECT_GT(glm::distance(PiecePosition(0), board->pieces[0].startPosition), 0.1f);
    Frames(60);
    EXPECT_EQ(PieceTransform(0).localPosition(), board->pieces[0].startPosition);
}

TEST_F(PiecesTest, MovePieceWithABadIdWarnsAndChangesNothing) {
    MakePreparedBoard(2, 1);
    for (int id : {-1, 2, 99}) {
        // A new capture for each id, so an earlier message cannot satisfy a later check. The text
        // begins with WARNING, yet it is logged at Info level.
        LogCapture log;
        board->MovePiece(id, Vector3(1.0f), false, 0.0f);
        EXPECT_TRUE(log.Contains(
            LogLevel::Info, "WARNING: No suitable piece for returning (all in place or grouped)"));
    }
    EXPECT_TRUE(board->movedPieces.empty());
}

TEST_F(PiecesTest, ReturnPieceRestoresRotationAndPicksRandomLoosePieces) {
    MakePreparedBoard(3, 1);
    board->randomizeRotation = true;
    MoveAway(0, Vector3(10.0f, 0.0f, 0.0f));
    PieceTransform(0).set_localRotation(AngleAxis(40.0f, {0, 0, 1}));
    board->ReturnPiece(0, 0.0f);
    EXPECT_TRUE(board->IsAssembled());
    EXPECT_NEAR(PieceTransform(0).localRotation().z, 0.0f, 1e-6f);

    // A hint with nothing loose to choose from does nothing, silently.
    MoveAway(1, Vector3(10.0f, 0.0f, 0.0f));
    // An id of -1 asks for a random piece from the ungrouped list. That list has not been rebuilt
    // since piece 1 was moved, so there is nothing to draw from.
    board->ReturnPiece(-1, 0.0f);
    EXPECT_EQ(board->movedPieces, std::vector<int>{1});
    // Now piece 1 is the sole candidate, which makes the random choice certain.
    board->CreateUngroupedPiecesList();
    board->ReturnPiece(-1, 0.0f);
    EXPECT_TRUE(board->IsAssembled());
    board->ReturnPiece(3, 0.0f);  // at or above the count: nothing
}

TEST_F(PiecesTest, ReturnCurrentAndReturnAll) {
    MakePreparedBoard(2, 1);
    board->ReturnCurrentPiece(0.0f);  // nothing held: nothing happens
    MoveAway(0, Vector3(10.0f, 0.0f, 0.0f));
    MoveAway(1, Vector3(12.0f, 0.0f, 0.0f));
    board->ReturnAll(0.0f);
    EXPECT_TRUE(board->IsAssembled());
    // IsAssembled can be true while a piece is still gliding, so the position is checked too.
    EXPECT_EQ(PieceTransform(1).localPosition(), board->pieces[1].startPosition);
}

TEST_F(PiecesTest, SetPiecesActiveLooksAtPieceZeroOnly) {
    MakePreparedBoard(2, 1);
    board->SetPiecesActive(false);
    EXPECT_FALSE(PieceTransform(1).gameObject().activeSelf());
    board->SetPiecesActive(true);
    PieceTransform(0).gameObject().SetActive(false);
    // Piece 0 is already inactive, so the call takes the whole board to be in the wanted state and
    // leaves piece 1 active.
    board->SetPiecesActive(false);
    EXPECT_TRUE(PieceTransform(1).gameObject().activeSelf());
}

TEST_F(PiecesTest, PieceIdsAndDestroyedPieces) {
    MakePreparedBoard(2, 1);
    EXPECT_EQ(board->GetPieceId(board->pieces[1]), 1);
    game::PuzzlePiece copy = board->pieces[1];
    // A record is known by being the element inside pieces, not by equal contents, so callers must
    // pass a reference to it and not a copy.
    EXPECT_EQ(board->GetPieceId(copy), -1);
    // Moved first, so that its id is among the moved pieces when the calls below meet the
    // destroyed piece.
    MoveAway(1, Vector3(10.0f, 0.0f, 0.0f));
    engine.Destroy(&PieceTransform(1).gameObject());
    Frames(1);
    // A record whose piece is gone is never picked up, and nothing crashes on it.
    EXPECT_FALSE(board->pieces[1].transform);
    EXPECT_EQ(Frame(Vector3(10.5f, 0.5f, 0.0f), true), game::PuzzleState::None);
    board->ReturnAll(0.0f);
    board->SaveProgress("Board");
}

TEST_F(PiecesTest, PrepareAgainRebuildsAndStopsGlides) {
    MakePreparedBoard(2, 1);
    board->MovePiece(0, Vector3(10.0f, 0.0f, 0.0f), false, 0.5f);
    board->Prepare();
    EXPECT_TRUE(board->IsAssembled());
    // The glide was started for a record that Prepare has just replaced, so it must be stopped and
    // not carried over.
    EXPECT_EQ(engine.routines().RunningCount(*board), 0);
    // Gives a glide that was left behind the chance to run against the rebuilt records.
    Frames(3);
}

}  // namespace
}  // namespace boardtest
