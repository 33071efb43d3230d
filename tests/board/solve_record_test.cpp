// The solve record and its replay: the replay starts where the pieces lay and ends on the
// assembled board, whatever steps were taken (moves, joins, undone steps, hints).
#include "board/solve_record.h"
#include "board/board_history.h"
#include "board/solve_recorder.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

struct SolveRecordTest : BoardFixture {};

TEST_F(SolveRecordTest, AReplayEndsOnTheAssembledBoard) {
    MakePreparedBoard(3, 2);
    game::BoardHistory history(board);
    game::SolveRecorder recorder(board);
    std::vector<Vector3> scattered;
    for (int id = 0; id < 6; ++id) {
        scattered.push_back(Vector3(10.5f + 3.0f * id, 5.5f, -0.001f * (id + 1)));
        MoveAway(id, scattered.back());
    }
    board->CreateUngroupedPiecesList();
    std::vector<Vector3> homes;
    for (int id = 0; id < 6; ++id)
        homes.push_back(boardObject->transform().TransformPoint(
            board->pieces[static_cast<size_t>(id)].startPosition));
    auto drop = [&](int id, Vector3 to) {
        DragAndDrop(BoxCenter(id), to);
        Frames(30);
    };
    drop(2, {40.5f, -3.5f, 0.0f});    // a move
    drop(0, {12.5f, 5.5f, 0.0f});     // 0 joins 1
    ASSERT_TRUE(history.UndoStep());  // taken back
    Frames(2);
    ASSERT_TRUE(history.RedoStep());  // and made again
    Frames(2);
    // A held group stands where its centre meets the pointer: the pair goes home.
    drop(1, {1.0f, -0.5f, 0.0f});
    for (int id : {2, 3, 4, 5}) {
        board->BeginStep(game::StepKind::Hint);
        board->ReturnPiece(id, -1.0f);  // as a hint does
        board->EndStep(game::StepKind::Hint);
        Frames(1);
    }
    Frames(30);
    ASSERT_TRUE(board->IsAssembled());

    const game::SolveRecord& record = recorder.record();
    EXPECT_GE(record.moves.size(), 8u);
    const std::vector<Vector3> now = game::PieceWorldPositions(*board);
    const auto start = game::ReplayPositions(record, 6, now, 0.0f);
    const auto middle = game::ReplayPositions(record, 6, now, 0.5f);
    const auto end = game::ReplayPositions(record, 6, now, 1.0f);
    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE(id);
        EXPECT_NEAR(
            glm::distance(start[static_cast<size_t>(id)], scattered[static_cast<size_t>(id)]), 0.0f,
            1e-4f);
        EXPECT_NEAR(glm::distance(end[static_cast<size_t>(id)], homes[static_cast<size_t>(id)]),
                    0.0f, 1e-4f);
    }
    EXPECT_NE(middle, end);
    // Each move of the record is small: a piece, two points and a time.
    EXPECT_LE(sizeof(game::RecordedMove), 32u);
}

TEST(ReplayPositionsTest, PiecesTheRecordNeverMovedStayPut) {
    game::SolveRecord record;
    record.Add(1, {0, 0, 0}, {4, 0, 0}, 1.0f);
    record.Add(1, {4, 0, 0}, {4, 0, 0}, 2.0f);  // not a move
    record.Add(9, {0, 0, 0}, {1, 1, 1}, 3.0f);  // a piece the board does not have
    ASSERT_EQ(record.moves.size(), 2u);
    const std::vector<Vector3> fallback = {{7, 7, 0}, {9, 9, 0}};
    EXPECT_EQ(game::ReplayPositions(record, 2, fallback, 0.0f),
              (std::vector<Vector3>{{7, 7, 0}, {0, 0, 0}}));
    EXPECT_EQ(game::ReplayPositions(record, 2, fallback, 0.25f),
              (std::vector<Vector3>{{7, 7, 0}, {2, 0, 0}}));
    EXPECT_EQ(game::ReplayPositions(record, 2, fallback, 1.0f),
              (std::vector<Vector3>{{7, 7, 0}, {4, 0, 0}}));
    EXPECT_EQ(game::ReplayPositions({}, 2, fallback, 1.0f), fallback);
}

}  // namespace
}  // namespace boardtest
