// The trays beside the table: the plain model (parking, taking out, its saved text and damaged
// texts), and the trays on a board: a parked piece is off the table and cannot be picked, a
// drop over a tray parks the piece, taking it out makes it the next piece picked, the trays
// are saved and loaded with the board, and a piece a hint sends home leaves its tray.
#include "board/piece_trays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_save.h"
#include "board/board_trays.h"
#include "board/edge_filter.h"
#include "board/tidy_table.h"
#include "board_fixture.h"
#include "core/log.h"

namespace boardtest {
namespace {

using game::PieceTrays;

TEST(PieceTraysTest, ParksInOrderMovesBetweenTraysAndTakesOut) {
    PieceTrays trays;
    EXPECT_EQ(trays.trayCount(), 3);
    EXPECT_TRUE(trays.Park(0, 4));
    EXPECT_TRUE(trays.Park(0, 2));
    EXPECT_TRUE(trays.Park(2, 7));
    EXPECT_EQ(trays.Contents(0), (std::vector<int>{4, 2}));
    EXPECT_EQ(trays.TrayOf(7), 2);
    EXPECT_EQ(trays.ParkedCount(), 3);
    // A piece is in one tray at a time: parked again it moves, to the end.
    EXPECT_TRUE(trays.Park(2, 4));
    EXPECT_EQ(trays.Contents(0), (std::vector<int>{2}));
    EXPECT_EQ(trays.Contents(2), (std::vector<int>{7, 4}));
    // No such tray, no such piece: nothing changes.
    EXPECT_FALSE(trays.Park(3, 1));
    EXPECT_FALSE(trays.Park(-1, 1));
    EXPECT_FALSE(trays.Park(0, -2));
    EXPECT_TRUE(trays.Contents(3).empty());
    EXPECT_EQ(trays.ParkedCount(), 3);
    EXPECT_TRUE(trays.TakeOut(7));
    EXPECT_FALSE(trays.TakeOut(7));
    EXPECT_FALSE(trays.IsParked(7));
    EXPECT_EQ(trays.Contents(2), (std::vector<int>{4}));
}

TEST(PieceTraysTest, TheSavedTextReadsBackTheSameTrays) {
    PieceTrays trays;
    EXPECT_EQ(trays.ToText(), "|||");
    trays.Park(0, 11);
    trays.Park(0, 3);
    trays.Park(2, 0);
    EXPECT_EQ(trays.ToText(), "11,3||0|");
    std::vector<std::string> damaged;
    const PieceTrays read = PieceTrays::FromText(trays.ToText(), 12, &damaged);
    EXPECT_TRUE(damaged.empty());
    for (int t = 0; t < PieceTrays::kTrayCount; ++t)
        EXPECT_EQ(read.Contents(t), trays.Contents(t)) << "tray " << t;
    // An empty text (and an old save's missing one) is empty trays.
    EXPECT_EQ(PieceTrays::FromText("", 12, &damaged).ParkedCount(), 0);
}

struct DamagedCase {
    const char* text;
    std::vector<std::vector<int>> trays;
    size_t damaged;
};

TEST(PieceTraysTest, DamagedRecordsAreSkippedAndTold) {
    const std::vector<DamagedCase> cases = {
        {"1,x,2|", {{1, 2}, {}, {}}, 1},  {"1,99|-3|", {{1}, {}, {}}, 2},  // no such piece
        {"1|1,2|", {{1}, {2}, {}}, 1},                                     // named twice
        {"|||5|", {{}, {}, {}}, 1},                                        // a fourth tray
        {"4", {{4}, {}, {}}, 0},           // the last '|' lost: still read
        {"1,,2|", {{1, 2}, {}, {}}, 1},    // an empty record
        {"\xff\xfe|2", {{}, {2}, {}}, 1},  // not text a game writes
        {"2147483648|", {{}, {}, {}}, 1},  // beyond any number of pieces
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> damaged;
        const PieceTrays read = PieceTrays::FromText(c.text, 12, &damaged);
        EXPECT_EQ(damaged.size(), c.damaged);
        for (int t = 0; t < PieceTrays::kTrayCount; ++t)
            EXPECT_EQ(read.Contents(t), c.trays[static_cast<size_t>(t)]) << "tray " << t;
    }
}

struct BoardTraysTest : BoardFixture {
    game::EdgeFilter edges;
    game::BoardTrays trays;
    void SetUp() override {
        MakeBoard(3, 2);
        board->Prepare();
        for (int id = 0; id < 6; ++id)
            MoveAway(id, Vector3(10.5f + 2.0f * id, 5.5f, -0.001f * (id + 1)));
        board->CreateUngroupedPiecesList();
        // In the play loop's order: the edge filter first, the trays narrow its filter.
        edges.Attach(board);
        trays.Attach(board);
    }
    bool Shown(int id) { return PieceTransform(id).gameObject().activeSelf(); }
};

TEST_F(BoardTraysTest, AParkedPieceIsOffTheTableAndTakenOutUnderThePointer) {
    ASSERT_TRUE(trays.Park(1, 2));
    EXPECT_FALSE(Shown(2));
    EXPECT_FALSE(board->IsPickable(2));
    EXPECT_EQ(prefs().GetString("Board_trays"), "|2||");
    // Only a loose piece can be parked: not one already home, not one that is not there.
    board->ReturnPiece(0, 0.0f);
    EXPECT_FALSE(trays.Park(0, 0));
    EXPECT_FALSE(trays.Park(0, 40));
    // The edge filter still has its say beside the trays.
    edges.SetEdgePiecesOnly(true);
    EXPECT_TRUE(board->IsPickable(3));
    edges.SetEdgePiecesOnly(false);

    const Vector3 at(4.0f, 3.0f, 0.0f);
    ASSERT_TRUE(trays.TakeOut(2, at));
    EXPECT_TRUE(Shown(2));
    EXPECT_TRUE(board->IsPickable(2));
    EXPECT_NEAR(BoxCenter(2).x, at.x, 1e-4f);
    EXPECT_NEAR(BoxCenter(2).y, at.y, 1e-4f);
    EXPECT_EQ(prefs().GetString("Board_trays"), "|||");
    // The piece taken out is the one the next pick-up takes, wherever the pointer is.
    Frame(Vector3(-30.0f, -30.0f, 0.0f), true);
    EXPECT_EQ(board->currentPieceId(), 2);
    Frame(Vector3(-30.0f, -30.0f, 0.0f), false);
}

TEST_F(BoardTraysTest, ADropOverATrayParksTheDroppedPiece) {
    const Vector3 from = BoxCenter(4);
    Frame(from, true);
    ASSERT_EQ(board->currentPieceId(), 4);
    trays.set_dropTray(2);
    Frame(from + Vector3(0.0f, 3.0f, 0.0f), true);
    Frame(from + Vector3(0.0f, 3.0f, 0.0f), false);
    EXPECT_EQ(trays.trays().Contents(2), std::vector<int>{4});
    EXPECT_FALSE(Shown(4));
    // Over the table again: a drop is a drop.
    trays.set_dropTray(-1);
    EXPECT_EQ(DragAndDrop(BoxCenter(5), BoxCenter(5) + Vector3(0.0f, 3.0f, 0.0f)),
              game::PuzzleState::DropPiece);
    EXPECT_EQ(trays.trays().ParkedCount(), 1);
    EXPECT_TRUE(Shown(5));
}

TEST_F(BoardTraysTest, TheTraysComeBackWithTheBoardAndAHintEmptiesThemOfItsPiece) {
    trays.Park(0, 1);
    trays.Park(0, 3);
    trays.Park(2, 5);
    board->SaveProgress("Board");

    // The board started again from what was saved.
    game::BoardTrays again;
    trays.Attach(nullptr);
    EXPECT_TRUE(Shown(1));
    again.Attach(board);
    again.Load(prefs());
    EXPECT_EQ(again.trays().Contents(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(again.trays().Contents(2), std::vector<int>{5});
    EXPECT_FALSE(Shown(3));
    EXPECT_FALSE(board->IsPickable(5));

    // A hint that sends a parked piece home takes it out of its tray.
    board->BeginStep(game::StepKind::Hint);
    board->ReturnPiece(3, 0.0f);
    board->EndStep(game::StepKind::Hint);
    EXPECT_EQ(again.trays().Contents(0), std::vector<int>{1});
    EXPECT_TRUE(Shown(3));
    EXPECT_EQ(prefs().GetString("Board_trays"), "1||5|");

    // Forgetting the board forgets the trays.
    game::BoardSave(prefs(), "Board").Forget();
    again.Clear();
    again.Load(prefs());
    EXPECT_EQ(again.trays().ParkedCount(), 0);
    EXPECT_TRUE(Shown(1));
}

TEST_F(BoardTraysTest, GatheringAndFindingLeaveParkedPiecesInTheirTrays) {
    ASSERT_TRUE(trays.Park(0, 1));
    const Vector3 parkedAt = PiecePosition(1);
    game::GatherLoosePieces(*board);
    EXPECT_EQ(PiecePosition(1), parkedAt);
    // A view that holds none of the pieces: every loose one on the table is found.
    game::FindLoosePieces(
        *board, platform::Bounds(Vector3(-50.0f, -50.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f)));
    Frames(100);
    EXPECT_EQ(PiecePosition(1), parkedAt);
    EXPECT_FALSE(Shown(1));
}

TEST_F(BoardTraysTest, DamagedOrStaleSavedTraysLoadWithAWarning) {
    board->ReturnPiece(0, 0.0f);
    platform::LogCapture log;
    // Piece 0 is home: it cannot lie in a tray.
    prefs().SetString("Board_trays", "0,2,zz|");
    trays.Load(prefs());
    EXPECT_EQ(trays.trays().Contents(0), std::vector<int>{2});
    EXPECT_TRUE(log.ContainsText("Skipped a damaged record in the saved trays Board_trays"));
    EXPECT_TRUE(log.ContainsText("piece 0 is not a loose piece on this board"));
    EXPECT_TRUE(Shown(0));
    // Not text at all: the trays start empty, the piece parked before comes back.
    prefs().SetInt("Board_trays", 12);
    trays.Load(prefs());
    EXPECT_EQ(trays.trays().ParkedCount(), 0);
    EXPECT_TRUE(Shown(2));
    EXPECT_TRUE(log.ContainsText("Saved value Board_trays is not text; the trays start empty"));
}

}  // namespace
}  // namespace boardtest
