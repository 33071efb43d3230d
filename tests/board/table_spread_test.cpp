// Spreading the scattered pieces: on a board that asks for it no two loose pieces overlap
// and all lie around the picture in one region of the screen's shape; a board that does not
// ask scatters into the side regions as before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/table_spread.h"
#include "board_fixture.h"

namespace {

using boardtest::BoardFixture;
using platform::Bounds;
using platform::Vector2;
using platform::Vector3;

// Boxes are apart when a gap separates them in x or in y. Sharing an edge counts as apart, as does
// an overlap of up to 1e-4, so rounding on cells laid side by side does not fail a test. Depth is
// ignored.
bool Apart(const Bounds& a, const Bounds& b) {
    constexpr float kSlack = 1e-4f;
    return a.max().x <= b.min().x + kSlack || b.max().x <= a.min().x + kSlack ||
           a.max().y <= b.min().y + kSlack || b.max().y <= a.min().y + kSlack;
}

bool Inside(const Bounds& box, const Bounds& region) {
    constexpr float kSlack = 1e-3f;
    return box.min().x >= region.min().x - kSlack && box.max().x <= region.max().x + kSlack &&
           box.min().y >= region.min().y - kSlack && box.max().y <= region.max().y + kSlack;
}

Bounds Box(Vector2 centre, Vector2 size) {
    return Bounds(Vector3(centre.x, centre.y, 0.0f), Vector3(size.x, size.y, 0.0f));
}

// The picture spans x 0 to 10 and y -6 to 0, and the reach is 400 wide, so it does not crowd these
// cases. The taken boxes cover x -3.5 to -0.5 and x 11 to 13, both outside the picture, where the
// spread has to go round them.
TEST(SpreadAroundPicture, CellsKeepOffThePictureTheTakenBoxesAndEachOther) {
    const Bounds picture(Vector3(5, -3, 0), Vector3(10, 6, 0));
    const Bounds reach(picture.center, Vector3(400, 400, 0));
    const Vector2 cell(1.2f, 1.2f);
    struct Case {
        const char* what;
        size_t count;
        std::vector<Bounds> taken;
    };
    const Case cases[] = {
        {"one piece", 1, {}},
        {"a 6 x 4 board", 24, {}},
        {"a 10 x 10 board", 100, {}},
        {"around pieces that stay", 30, {Box({-2, -3}, {3, 3}), Box({12, 1}, {2, 2})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bounds view = game::ViewAroundPicture(picture, 16.0f / 9.0f, cell, 0.1f);
        const game::TableSpread spread =
            game::SpreadAroundPicture(picture, view, cell, c.count, 0.1f, c.taken, reach);
        // An assert, because the loops below index the centres up to count.
        ASSERT_EQ(spread.centres.size(), c.count);
        // The region has to keep the 16 to 9 shape given to the view, whatever the number of
        // pieces.
        EXPECT_NEAR(spread.region.size().x / spread.region.size().y, 16.0f / 9.0f, 1e-3f)
            << "the region keeps the view's shape";
        for (size_t a = 0; a < c.count; ++a) {
            const Bounds box = Box(spread.centres[a], cell);
            EXPECT_TRUE(Apart(box, picture)) << a << " over the picture";
            EXPECT_TRUE(Inside(box, spread.region)) << a;
            for (const Bounds& t : c.taken)
                EXPECT_TRUE(Apart(box, t)) << a << " over a piece that stays";
            for (size_t b = a + 1; b < c.count; ++b)
                EXPECT_TRUE(Apart(box, Box(spread.centres[b], cell))) << a << " and " << b;
        }
    }
}

// More pieces than the reach holds apart: they still all get a place inside it.
TEST(SpreadAroundPicture, ATableTooSmallForThePiecesStillHoldsThemAll) {
    // The reach has 144 square units and the picture takes 16, so 128 are left for 500 cells of
    // one unit each. Overlap cannot be avoided; what is asked is a place for each piece.
    const Bounds picture(Vector3(0, 0, 0), Vector3(4, 4, 0));
    const Bounds reach(picture.center, Vector3(12, 12, 0));
    const Vector2 cell(1.0f, 1.0f);
    const game::TableSpread spread = game::SpreadAroundPicture(
        picture, game::ViewAroundPicture(picture, 1.0f, cell, 0.0f), cell, 500, 0.0f, {}, reach);
    ASSERT_EQ(spread.centres.size(), 500u);
    // A box of no size tests the centre alone, which must lie within -6 to 6; a cell at the edge
    // may stick out.
    for (const Vector2& c : spread.centres)
        EXPECT_TRUE(Inside(Box(c, {0.0f, 0.0f}), reach));
}

// The boxes come in the order of movedPieces, so the numbers in failure messages are places in
// that list, not piece ids.
struct SpreadBoard : BoardFixture {
    std::vector<Bounds> LooseBoxes() {
        std::vector<Bounds> boxes;
        for (int id : board->movedPieces)
            boxes.push_back(board->pieces[static_cast<size_t>(id)].bounds());
        return boxes;
    }
};

TEST_F(SpreadBoard, ScatteredPiecesOfBoardsUpToAHundredNeverOverlap) {
    struct Case {
        int cols, rows;
        bool turned;
    };
    for (const Case c :
         {Case{6, 4, false}, Case{6, 4, true}, Case{10, 10, false}, Case{10, 10, true}}) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows) +
                     (c.turned ? " turned" : ""));
        MakeBoard(c.cols, c.rows);
        board->spreadScattered = true;
        board->randomizeRotation = c.turned;
        board->enablePiecesGroups = false;
        board->Prepare();
        board->DecomposePuzzle(false, nullptr);
        Frames(60);
        // Without this, an empty or short list would let the pair checks pass.
        ASSERT_EQ(static_cast<int>(board->movedPieces.size()), c.cols * c.rows);
        const std::vector<Bounds> boxes = LooseBoxes();
        const Bounds reach = board->TableReach();
        for (size_t a = 0; a < boxes.size(); ++a) {
            EXPECT_TRUE(Apart(boxes[a], board->puzzleBounds)) << a << " over the picture";
            EXPECT_TRUE(Inside(boxes[a], reach)) << a;
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_TRUE(Apart(boxes[a], boxes[b])) << a << " and " << b;
        }
        // The frame lets the destroyed board and driver go before the next case builds its own.
        engine.Destroy(boardObject);
        engine.Destroy(&driver->gameObject());
        Frames(1);
    }
}

// The setting is off unless a board asks: a board left as it is scatters into the left and
// right regions, where pieces lie on one another.
TEST_F(SpreadBoard, ABoardThatDoesNotAskScattersIntoTheSideRegions) {
    MakeBoard(10, 10);
    EXPECT_FALSE(board->spreadScattered);
    board->enablePiecesGroups = false;
    board->Prepare();
    board->DecomposePuzzle(false, nullptr);
    Frames(60);
    const Bounds& b = board->puzzleBounds;
    int overlapping = 0;
    const std::vector<Bounds> boxes = LooseBoxes();
    for (size_t a = 0; a < boxes.size(); ++a) {
        const Vector3 c = boxes[a].center;
        // Just x is checked: a centre must be left or right of the picture, at whatever height.
        EXPECT_TRUE(c.x < b.min().x || c.x > b.max().x) << a << " beside the picture";
        for (size_t k = a + 1; k < boxes.size(); ++k)
            overlapping += Apart(boxes[a], boxes[k]) ? 0 : 1;
    }
    // At least one overlapping pair shows that the spread is really off, and that Apart can fail
    // on scattered pieces.
    EXPECT_GT(overlapping, 0);
}

// Reshuffling a spread board leaves the pieces that stay uncovered.
TEST_F(SpreadBoard, ReshufflingKeepsClearOfPiecesThatStay) {
    MakeBoard(6, 4);
    board->spreadScattered = true;
    board->enablePiecesGroups = false;
    board->Prepare();
    board->DecomposePuzzle(false, nullptr);
    Frames(60);
    // Three pieces are scattered anew while the others keep their places; the pair check then
    // covers moved against staying pieces as well as the staying ones among themselves.
    const std::vector<int> few{3, 7, 11};
    board->DecomposePuzzle(true, &few);
    Frames(60);
    const std::vector<Bounds> boxes = LooseBoxes();
    for (size_t a = 0; a < boxes.size(); ++a) {
        for (size_t k = a + 1; k < boxes.size(); ++k)
            EXPECT_TRUE(Apart(boxes[a], boxes[k])) << a << " and " << k;
    }
}

}  // namespace
