// Finding loose pieces: a piece hidden under a group and one under the top bar come into view,
// beside the picture, covering nothing and covered by nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/table_layout.h"
#include "platform/clock.h"
#include "play_fixture.h"

namespace {

using namespace play_test;

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y &&
           b.min().y < a.max().y;
}

TEST(FindPieces, PiecesUnderAGroupAndUnderTheTopBarComeIntoViewUncovered) {
    // A fixed scatter: on some layouts the piece put under the group had already joined a
    // neighbour where it lay, and a piece in a group is not a loose one to find.
    platform::FixMilliseconds(7);
    struct RealClockAgain {
        ~RealClockAgain() { platform::FixMilliseconds(-1); }
    } realClockAgain;
    for (const bool fit : {true, false}) {
        SCOPED_TRACE(fit ? "view fitted to the table" : "view left alone");
        PlayScreen s;
        s.BuildBoard(6, 4);
        s.board->enablePiecesGroups = true;
        s.camera->orthographic = true;
        s.camera->orthographicSize = 6.0f;
        s.StartLoop([&](GameController& g) { g.fitViewToTable = fit; });
        s.RunFor(1.0f);
        // Pieces 0 and 1 joined left of the picture, piece 14 under them.
        s.PutAt(0, Vector3(-3.0f, -1.0f, 0.0f));
        s.PutAt(1, Vector3(-2.0f, -1.0f, 0.0f));
        s.board->TryToClampAllGroups();
        ASSERT_NE(s.board->pieces[0].transform->parent(), &s.board->transform());
        s.PutAt(14, Vector3(-2.5f, -1.2f, 0.0f));
        // Piece 20 under the top bar, in the middle of the screen.
        const Vector3 bar = s.camera->ScreenToWorldPoint(Vector3(640.0f, 700.0f, 0.0f));
        s.PutAt(20, Vector3(bar.x, bar.y, 0.0f));
        s.board->UpdateUngroupedPiecesList();

        s.engine.input().KeyDown(platform::Key::F);
        s.Frame();
        s.engine.input().KeyUp(platform::Key::F);
        s.RunFor(1.0f);

        const float w = static_cast<float>(s.engine.screenWidth());
        const float h = static_cast<float>(s.engine.screenHeight());
        for (int id : {14, 20}) {
            SCOPED_TRACE("piece " + std::to_string(id));
            const Bounds box = s.board->pieces[static_cast<size_t>(id)].bounds();
            const Vector2 lo = s.Screen(box.min()), hi = s.Screen(box.max());
            EXPECT_GE(lo.x, -0.5f);
            EXPECT_GE(lo.y, -0.5f);
            EXPECT_LE(hi.x, w + 0.5f);
            EXPECT_LE(hi.y, h - 64.0f + 0.5f) << "below the top bar";
            EXPECT_FALSE(Overlap(box, s.board->puzzleBounds)) << "beside the picture";
            for (int other : s.board->movedPieces) {
                if (other == id)
                    continue;
                EXPECT_FALSE(Overlap(box, s.board->pieces[static_cast<size_t>(other)].bounds()))
                    << "over piece " << other;
            }
        }
        // The group stayed as it was.
        EXPECT_EQ(s.board->pieces[0].transform->parent(), s.board->pieces[1].transform->parent());
    }
}

// A piece an older game saved far off the table: the view fitted to it shows the board as a
// speck. Find brings the piece back beside the picture, at once, and the view fits the table
// again.
TEST(FindPieces, APieceFarOffTheTableComesBackAndTheViewFitsTheTableAgain) {
    PlayScreen s;
    s.BuildBoard(6, 4);
    s.camera->orthographic = true;
    s.StartLoop([&](GameController& g) { g.fitViewToTable = true; });
    s.RunFor(1.0f);
    const float fitted = s.camera->orthographicSize;
    s.PutAt(5, Vector3(0.5f, 1315.0f, 0.0f));
    s.board->UpdateUngroupedPiecesList();
    s.loop->aids().FitViewToTable(*s.loop);
    ASSERT_GT(s.camera->orthographicSize, 50.0f * fitted) << "zoomed out to hold it";

    s.engine.input().KeyDown(platform::Key::F);
    s.Frame();
    s.engine.input().KeyUp(platform::Key::F);
    s.Frame();
    const Bounds box = s.board->pieces[5].bounds();
    const Bounds reach = s.board->TableReach();
    EXPECT_LT(box.max().y, reach.max().y);
    EXPECT_FALSE(Overlap(box, s.board->puzzleBounds)) << "beside the picture";
    EXPECT_LT(s.camera->orthographicSize, 2.0f * fitted);
    // In view, below the top bar.
    const Vector2 lo = s.Screen(box.min()), hi = s.Screen(box.max());
    EXPECT_GE(lo.x, -0.5f);
    EXPECT_GE(lo.y, -0.5f);
    EXPECT_LE(hi.x, static_cast<float>(s.engine.screenWidth()) + 0.5f);
    EXPECT_LE(hi.y, static_cast<float>(s.engine.screenHeight()) + 0.5f);
}

TEST(FindPieces, FreeSpotsSkipTakenCellsAndPreferTheView) {
    const Bounds picture(Vector3(0.0f, 0.0f, 0.0f), Vector3(4.0f, 4.0f, 0.0f));
    const Vector2 cell(1.0f, 1.0f);
    const std::vector<Vector2> layout =
        game::LayOutBesidePicture(picture, std::vector<Vector2>(12, cell), 0.0f);
    // The first two cells of the layout are taken; the view holds only the first column.
    const std::vector<Bounds> taken = {Bounds(Vector3(layout[0], 0.0f), Vector3(0.8f, 0.8f, 0.0f)),
                                       Bounds(Vector3(layout[1], 0.0f), Vector3(0.8f, 0.8f, 0.0f))};
    const Bounds view(Vector3(2.5f, 0.0f, 0.0f), Vector3(1.2f, 40.0f, 0.0f));
    const std::vector<Vector2> spots =
        game::FreeSpotsBesidePicture(picture, cell, 0.0f, taken, view, 8);
    ASSERT_EQ(spots.size(), 8u);
    EXPECT_EQ(spots[0], layout[2]);
    EXPECT_EQ(spots[1], layout[3]);
    // The right-hand column holds 6 cells, 4 of them free; the rest lie outside the view.
    for (size_t k = 0; k < spots.size(); ++k) {
        EXPECT_EQ(spots[k].x == layout[0].x, k < 4) << k;
        for (const Bounds& t : taken)
            EXPECT_FALSE(Overlap(Bounds(Vector3(spots[k], 0.0f), Vector3(cell, 0.0f)), t)) << k;
    }
    EXPECT_TRUE(game::FreeSpotsBesidePicture(picture, cell, 0.0f, taken, view, 0).empty());
}

}  // namespace
