// How far from its picture a piece may lie: a drag keeps the held piece or group inside the
// table's reach wherever the pointer goes, and what scattering and gathering lay out lies
// inside it on boards of every size.

#include <gtest/gtest.h>

#include <string>

#include "board/table_reach.h"
#include "board/tidy_table.h"
#include "board_fixture.h"

namespace {

using boardtest::BoardFixture;
using platform::Bounds;
using platform::Vector3;

bool Inside(const Bounds& box, const Bounds& reach) {
    constexpr float kSlack = 1e-3f;
    return box.min().x >= reach.min().x - kSlack && box.max().x <= reach.max().x + kSlack &&
           box.min().y >= reach.min().y - kSlack && box.max().y <= reach.max().y + kSlack;
}

TEST(TableReach, TheLeastShiftPutsABoxInside) {
    const Bounds reach(Vector3(0.0f), Vector3(20.0f, 10.0f, 0.0f));  // x -10..10, y -5..5
    struct Case {
        const char* what;
        Vector3 centre, size, shift;
    };
    const Case cases[] = {
        {"inside", {3, 2, 0}, {2, 2, 0}, {0, 0, 0}},
        {"touching the edge", {9, 4, 0}, {2, 2, 0}, {0, 0, 0}},
        {"past the right", {12, 0, 0}, {2, 2, 0}, {-3, 0, 0}},
        {"far below", {0, -1315, 0}, {2, 2, 0}, {0, 1311, 0}},
        {"past a corner", {-20, 9, 0}, {4, 2, 0}, {12, -5, 0}},
        {"taller than the reach", {2, 30, 0}, {2, 14, 0}, {0, -30, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 shift = game::ShiftIntoReach(Bounds(c.centre, c.size), reach);
        EXPECT_EQ(shift, c.shift) << c.what;
    }
    EXPECT_TRUE(game::WithinReach(Vector3(10, -5, 99), reach));
    EXPECT_FALSE(game::WithinReach(Vector3(10.01f, 0, 0), reach));
}

struct TableReachBoard : BoardFixture {
    // Takes the board and its driver away before the next case builds its own.
    void Clear() {
        driver->board = nullptr;
        engine.Destroy(&driver->gameObject());
        engine.Destroy(boardObject);
        Frames(1);
    }
};

// Wherever the pointer goes (a script's drag to a row far below the window), the piece that
// is let go lies on the table; a group the same.
TEST_F(TableReachBoard, ADragFarOffTheTableDropsThePieceAtItsEdge) {
    const Vector3 far[] = {
        {0.5f, 99999.0f, 0.0f}, {-1e7f, -0.5f, 0.0f}, {1e30f, -1e30f, 0.0f}, {40.0f, 40.0f, 0.0f}};
    for (const bool group : {false, true}) {
        for (const Vector3& to : far) {
            SCOPED_TRACE(std::to_string(to.x) + ", " + std::to_string(to.y) +
                         (group ? ", a group" : ""));
            MakePreparedBoard(3, 2);
            for (int id = 0; id < 6; ++id)
                MoveAway(id, Vector3(-3.0f - 1.5f * static_cast<float>(id), -0.5f,
                                     -0.001f * static_cast<float>(id + 1)));
            if (group) {
                // Pieces 0 and 1 side by side as in the picture: they join.
                MoveAway(0, Vector3(-4.5f, -4.5f, -0.01f));
                MoveAway(1, Vector3(-3.5f, -4.5f, -0.02f));
                board->TryToClampAllGroups();
                ASSERT_NE(PieceTransform(0).parent(), &board->transform());
            }
            const Bounds reach = board->TableReach();
            Frame(BoxCenter(0), true);
            for (int i = 0; i < 3; ++i)
                Frame(to, true);
            EXPECT_EQ(Frame(to, false), game::PuzzleState::DropPiece);
            for (int id : group ? std::vector<int>{0, 1} : std::vector<int>{0}) {
                const Bounds box = board->pieces[static_cast<size_t>(id)].bounds();
                EXPECT_TRUE(Inside(box, reach))
                    << "piece " << id << " at " << box.center.x << ", " << box.center.y;
            }
            // At the edge toward the pointer, not thrown back to the picture.
            const Vector3 c = BoxCenter(0);
            if (to.y > 1000.0f) {
                EXPECT_GT(c.y, reach.max().y - 3.0f);
            }
            if (to.x < -1000.0f) {
                EXPECT_LT(c.x, reach.min().x + 3.0f);
            }
            // Saved there, it loads there.
            board->SaveProgress("Board");
            platform::Log::SetQuiet(true);
            board->LoadProgress("Board");
            EXPECT_NEAR(BoxCenter(0).x, c.x, 1e-3f);
            EXPECT_NEAR(BoxCenter(0).y, c.y, 1e-3f);
            Clear();
        }
    }
}

// The reach holds the table play lays out: scattering, and gathering every piece.
TEST_F(TableReachBoard, ScatteredAndGatheredPiecesLieInsideTheReach) {
    const std::pair<int, int> grids[] = {{2, 2}, {6, 4}, {18, 11}, {35, 35}, {35, 2}, {2, 35}};
    for (const auto& [cols, rows] : grids) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        MakePreparedBoard(cols, rows);
        board->enablePiecesGroups = false;
        board->DecomposePuzzle(false, nullptr);
        const Bounds reach = board->TableReach();
        for (int id : board->movedPieces)
            ASSERT_TRUE(Inside(board->pieces[static_cast<size_t>(id)].bounds(), reach))
                << "scattered piece " << id;
        game::GatherLoosePieces(*board);
        Frames(60);
        for (int id : board->movedPieces)
            ASSERT_TRUE(Inside(board->pieces[static_cast<size_t>(id)].bounds(), reach))
                << "gathered piece " << id;
        Clear();
    }
}

}  // namespace
