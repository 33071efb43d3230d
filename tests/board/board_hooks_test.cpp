// The board's two hooks for the aids beside it: the step listeners hear every step's start
// at the pick-up and its end at the drop, in the order they began listening; the pick filter
// decides which pieces may be picked. And each aid works on a board without the others.
#include <string>

#include "board/board_history.h"
#include "board/edge_filter.h"
#include "board/solve_recorder.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

using game::PuzzleState;
using game::StepKind;

// Writes down what it hears, with the held piece and how many pieces were home by then.
struct Ear : game::StepListener {
    std::string name;
    std::vector<std::string>* heard = nullptr;
    void StepStarted(game::PuzzleController& b, StepKind kind) override { Note(b, "start", kind); }
    void StepEnded(game::PuzzleController& b, StepKind kind) override { Note(b, "end", kind); }
    void Note(game::PuzzleController& b, const char* what, StepKind kind) {
        const char* kinds[] = {"drag", "hint", "undo", "redo"};
        heard->push_back(name + " " + what + " " + kinds[static_cast<int>(kind)] + " held " +
                         std::to_string(b.currentPieceId()) + " loose " +
                         std::to_string(b.movedPieces.size()));
    }
};

struct BoardHooksTest : BoardFixture {
    std::vector<std::string> heard;
    Ear first, second;
    void SetUp() override {
        MakePreparedBoard(3, 1);
        MoveAway(2, Vector3(10.5f, 5.5f, 0.0f));
        MoveAway(1, Vector3(14.5f, 5.5f, 0.0f));
        first.name = "first";
        second.name = "second";
        first.heard = second.heard = &heard;
        first.ListenTo(board);
        second.ListenTo(board);
    }
};

TEST_F(BoardHooksTest, AStepStartsAtThePickUpAndEndsAfterTheDropInListeningOrder) {
    EXPECT_EQ(Frame(Vector3(8.0f, 5.5f, 0.0f), true), PuzzleState::None);
    EXPECT_TRUE(heard.empty()) << "pressing on nothing is no step";
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), true), PuzzleState::DragPiece);
    // Heard before the piece was lifted: held already, nothing placed yet.
    EXPECT_EQ(heard, (std::vector<std::string>{"first start drag held 2 loose 2",
                                               "second start drag held 2 loose 2"}));
    // The held box centre floats half a piece above the pointer: it comes to lie at home.
    Frame(Vector3(2.5f, -1.0f, 0.0f), true);
    EXPECT_EQ(heard.size(), 2u) << "carrying is the same step";
    EXPECT_EQ(Frame(Vector3(2.5f, -1.0f, 0.0f), false), PuzzleState::ReturnPiece);
    // Heard once all of the drop is done: nothing held, the piece home.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "first start drag held 2 loose 2", "second start drag held 2 loose 2",
                         "first end drag held -1 loose 1", "second end drag held -1 loose 1"}));

    // A step made from outside, and a listener that left hears no more.
    heard.clear();
    second.ListenTo(nullptr);
    board->BeginStep(StepKind::Hint);
    board->ReturnPiece(1, 0.0f);
    board->EndStep(StepKind::Hint);
    EXPECT_EQ(heard, (std::vector<std::string>{"first start hint held -1 loose 1",
                                               "first end hint held -1 loose 0"}));
    // Nothing ends that did not begin.
    heard.clear();
    board->EndStep(StepKind::Hint);
    EXPECT_TRUE(heard.empty());
}

TEST_F(BoardHooksTest, NothingBeginsOnABoardNotYetPrepared) {
    platform::GameObject* other = engine.CreateObject("Other");
    auto* fresh = other->AddComponent<game::PuzzleController>();
    first.ListenTo(fresh);
    fresh->BeginStep(StepKind::Hint);
    fresh->EndStep(StepKind::Hint);
    EXPECT_TRUE(heard.empty());
}

TEST_F(BoardHooksTest, APickFilterKeepsPiecesFromBeingPickedAndACopyOfTheBoardHasNoHooks) {
    board->SetPickFilter([](int id) { return id != 2; });
    EXPECT_FALSE(board->IsPickable(2));
    EXPECT_TRUE(board->IsPickable(1));
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), true), PuzzleState::None);
    EXPECT_EQ(board->currentPieceId(), -1);
    Frame(Vector3(10.5f, 5.5f, 0.0f), false);
    EXPECT_TRUE(heard.empty());

    // A cloned board plays on its own: the aids belong to the board they were set on.
    platform::GameObject* copy = engine.Instantiate(*boardObject);
    auto* twin = copy->GetComponent<game::PuzzleController>();
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->IsPickable(2));
    twin->BeginStep(StepKind::Hint);
    twin->EndStep(StepKind::Hint);
    EXPECT_TRUE(heard.empty());

    board->SetPickFilter(nullptr);
    EXPECT_EQ(Frame(Vector3(10.5f, 5.5f, 0.0f), true), PuzzleState::DragPiece);
}

TEST_F(BoardHooksTest, AListenerThatGoesLeavesTheBoard) {
    {
        Ear gone;
        gone.name = "gone";
        gone.heard = &heard;
        gone.ListenTo(board);
    }
    board->BeginStep(StepKind::Hint);
    board->EndStep(StepKind::Hint);
    EXPECT_EQ(heard.size(), 4u);
    for (const std::string& line : heard)
        EXPECT_EQ(line.find("gone"), std::string::npos) << line;
}

// Each aid on a board of its own, without the others: play goes on, and the aid does its part.
struct AidAloneTest : BoardFixture {
    void SetUp() override {
        MakeBoard(3, 3);
        board->Prepare();
        for (int id = 0; id < 9; ++id)
            MoveAway(id, Vector3(10.5f + 2.0f * id, 5.5f, -0.001f * (id + 1)));
        board->CreateUngroupedPiecesList();
    }
    // Carries piece id home from where it lies; true when it went home.
    bool PlaceHome(int id) {
        const Vector3 home = boardObject->transform().TransformPoint(
            board->pieces[static_cast<size_t>(id)].startPosition);
        const PuzzleState result = DragAndDrop(BoxCenter(id), home);
        Frames(30);
        return result == PuzzleState::ReturnPiece;
    }
};

TEST_F(AidAloneTest, ABoardWithoutAnyAidPlaysToTheEnd) {
    for (int id = 0; id < 9; ++id)
        EXPECT_TRUE(PlaceHome(id)) << id;
    EXPECT_TRUE(board->IsAssembled());
}

TEST_F(AidAloneTest, TheHistoryAloneTakesBackAStep) {
    game::BoardHistory history(board);
    const Vector3 where = PiecePosition(4);
    ASSERT_TRUE(PlaceHome(4));
    ASSERT_TRUE(history.UndoStep());
    EXPECT_EQ(PiecePosition(4), where);
    EXPECT_EQ(board->movedPieces.size(), 9u);
}

TEST_F(AidAloneTest, TheSolveRecordAloneRecordsAndTheEdgeFilterAloneFilters) {
    game::SolveRecorder recorder(board);
    ASSERT_TRUE(PlaceHome(0));
    EXPECT_FALSE(recorder.record().moves.empty());
    recorder.Attach(nullptr);

    game::EdgeFilter edges(board);
    edges.SetEdgePiecesOnly(true);
    // The inner piece cannot be picked; no history is needed to play the edges home.
    EXPECT_FALSE(PlaceHome(4));
    for (int id : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_TRUE(PlaceHome(id)) << id;
    // Switched off, the filter lets the last piece be played too.
    edges.Attach(nullptr);
    EXPECT_TRUE(PlaceHome(4));
    EXPECT_TRUE(board->IsAssembled());
}

}  // namespace
}  // namespace boardtest
