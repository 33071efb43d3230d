// A tidy table: at any window size the view shows every scattered piece below the top bar, a
// resized window fits the table again, and gathering lays the loose pieces in rows beside the
// picture without overlaps, inside the view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/table_layout.h"
#include "play_fixture.h"

namespace {

using namespace play_test;

struct Size {
    int width, height;
};

// Whether a world box lies inside the screen and below a top bar of `topBar` pixels.
::testing::AssertionResult InView(const PlayScreen& s, const Bounds& box, float topBar) {
    // Projects two opposite corners to pixels, which is enough while the camera looks straight on.
    // Screen y grows upward, so the bar is taken off the top limit. Half a pixel of slack absorbs
    // rounding: in a 1280 x 720 window under a 64 pixel bar, the upper corner may reach y 656.5.
    const Vector2 lo = s.Screen(box.min()), hi = s.Screen(box.max());
    const float w = static_cast<float>(s.engine.screenWidth());
    const float h = static_cast<float>(s.engine.screenHeight());
    if (lo.x >= -0.5f && lo.y >= -0.5f && hi.x <= w + 0.5f && hi.y <= h - topBar + 0.5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "box on screen from (" << lo.x << ", " << lo.y << ") to (" << hi.x << ", " << hi.y
           << ") in " << w << " x " << h << " below a bar of " << topBar;
}

// The bar is 64 pixels high at 1280 x 720 and scales by the smaller of the two side ratios. A 720
// x 1280 window gives min(0.5625, 1.78), so 36 pixels; 2560 x 1080 gives min(2, 1.5), so 96.
float TopBarPixels(const Engine& e) {
    return 64.0f * std::min(e.screenWidth() / 1280.0f, e.screenHeight() / 720.0f);
}

// Window size, scatter settings and camera are all set before the loop starts, so the first
// scatter and fit already work with them. Callers can measure piece boxes straight away, because
// the glides are over on return.
void StartScatteredBoard(PlayScreen& s, Size size) {
    s.engine.SetScreenSize(size.width, size.height);
    s.BuildBoard(6, 4);
    // Wide scatter regions on all four sides, as far out as they go.
    s.board->decomposeToTop = s.board->decomposeToBottom = true;
    s.board->decomposeDistance = Vector3(8.0f, 8.0f, 5.0f);
    s.camera->orthographic = true;
    // Half the view's height: it starts only 4 units high, so the checks lean on the fitting and
    // not on a roomy starting view.
    s.camera->orthographicSize = 2.0f;
    s.StartLoop([](GameController& g) { g.fitViewToTable = true; });
    s.RunFor(1.0f);  // the scattered pieces have arrived
}

TEST(TidyTable, EveryScatteredPieceStartsInViewBelowTheTopBarAtAnySize) {
    const Size sizes[] = {{1280, 720}, {720, 1280}, {2560, 1080},
                          {800, 800},  {640, 360},  {390, 844}};
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        PlayScreen s;
        StartScatteredBoard(s, size);
        // 6 x 4 pieces, all loose. Without this check an empty list would let the loop below pass
        // without testing anything.
        ASSERT_EQ(s.board->movedPieces.size(), 24u);
        for (int id : s.board->movedPieces)
            EXPECT_TRUE(InView(s, s.board->pieces[static_cast<size_t>(id)].bounds(),
                               TopBarPixels(s.engine)))
                << "piece " << id;
        EXPECT_TRUE(InView(s, s.board->puzzleBounds, TopBarPixels(s.engine))) << "the picture";
    }
}

TEST(TidyTable, AResizedWindowFitsTheTableAgain) {
    PlayScreen s;
    StartScatteredBoard(s, {1280, 720});
    // The same running board goes through all three sizes, tall, then large, then small, so each
    // fit starts from the view the previous one left. A single frame follows each resize, so the
    // fit has to be finished within it.
    for (const Size size : {Size{600, 1000}, Size{1920, 1080}, Size{500, 300}}) {
        s.engine.SetScreenSize(size.width, size.height);
        s.Frame();
        for (int id : s.board->movedPieces)
            EXPECT_TRUE(InView(s, s.board->pieces[static_cast<size_t>(id)].bounds(),
                               TopBarPixels(s.engine)))
                << size.width << " x " << size.height << ", piece " << id;
    }
}

// A board saved with a piece far off its table (a drag far below the window once left it
// there): reopened, the piece is back beside the picture and the view holds the table, not a
// speck of it.
TEST(TidyTable, APieceSavedFarOffTheTableIsBackInViewWhenTheBoardReopens) {
    PlayScreen s;
    s.BuildBoard(6, 4);
    std::string positions;
    // Piece 5 is the stray; the others fill a grid of 4 columns and 3 rows that repeats every 12
    // ids. Piece 7 gets x = -2 - 1.2 * 3 = -5.6 and y = -0.5 - 1.2 * 1 = -1.7, with -0.008 as its
    // third number. The remainder by 9 keeps that last digit between 1 and 9.
    for (int id = 0; id < 24; ++id) {
        const float x = id == 5 ? 0.5f : -2.0f - 1.2f * static_cast<float>(id % 4);
        const float y = id == 5 ? 1315.0f : -0.5f - 1.2f * static_cast<float>(id / 4 % 3);
        positions += std::to_string(id) + "/" + std::to_string(x) + "/" + std::to_string(y) +
                     "/-0.00" + std::to_string(id % 9 + 1) + "/0|";
    }
    s.engine.prefs().SetString("Board", "");
    // Has to be stored before the loop starts, since that is when the saved places are read back.
    s.engine.prefs().SetString("Board_Positions", positions);
    s.camera->orthographic = true;
    s.camera->orthographicSize = 2.0f;
    LogCapture log;
    s.StartLoop([](GameController& g) { g.fitViewToTable = true; });
    s.RunFor(1.0f);
    // The text stops after 1315, so the check does not depend on how many decimals the log prints.
    EXPECT_TRUE(log.ContainsText("Saved progress Board_Positions: piece 5 at (0.5, 1315"));
    ASSERT_EQ(s.board->movedPieces.size(), 24u);
    // A view stretched to reach y 1315 would need a half height in the hundreds, so staying under
    // 20 shows the stray did not widen it.
    EXPECT_LT(s.camera->orthographicSize, 20.0f);
    for (int id : s.board->movedPieces)
        EXPECT_TRUE(
            InView(s, s.board->pieces[static_cast<size_t>(id)].bounds(), TopBarPixels(s.engine)))
            << "piece " << id;
}

TEST(TidyTable, GatheringLaysLoosePiecesInRowsWithoutOverlapsInsideTheView) {
    for (const Size size : {Size{1280, 720}, Size{720, 1280}}) {
        PlayScreen s;
        StartScatteredBoard(s, size);
        // The key stays down for one whole frame so that the loop sees the press; the run after it
        // lets the glides end before boxes are measured.
        s.engine.input().KeyDown(platform::Key::G);
        s.Frame();
        s.engine.input().KeyUp(platform::Key::G);
        s.RunFor(1.5f);
        std::vector<Bounds> boxes;
        for (int id : s.board->movedPieces)
            boxes.push_back(s.board->pieces[static_cast<size_t>(id)].bounds());
        ASSERT_EQ(boxes.size(), 24u);
        for (size_t a = 0; a < boxes.size(); ++a) {
            EXPECT_TRUE(InView(s, boxes[a], TopBarPixels(s.engine))) << "piece " << a;
            // Boxes overlap only when they do so on both axes. The comparisons are strict, so a
            // piece that just touches the picture's edge passes.
            EXPECT_FALSE(boxes[a].min().x < s.board->puzzleBounds.max().x &&
                         boxes[a].max().x > s.board->puzzleBounds.min().x &&
                         boxes[a].min().y < s.board->puzzleBounds.max().y &&
                         boxes[a].max().y > s.board->puzzleBounds.min().y)
                << "piece " << a << " lies on the picture";
            // Starting at a + 1 compares each pair once and never a box with itself. The numbers
            // in the messages are places in movedPieces, not piece ids.
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                const bool overlap =
                    boxes[a].min().x < boxes[b].max().x && boxes[b].min().x < boxes[a].max().x &&
                    boxes[a].min().y < boxes[b].max().y && boxes[b].min().y < boxes[a].max().y;
                EXPECT_FALSE(overlap) << "pieces " << a << " and " << b;
            }
        }
    }
}

TEST(TableLayout, CellsBesideThePictureNeverOverlapAndAlternateSides) {
    // Centre and size, so the picture spans x from -3 to 3.
    const Bounds picture(Vector3(0.0f, 0.0f, 0.0f), Vector3(6.0f, 4.0f, 0.0f));
    const std::vector<Vector2> sizes(40, Vector2(1.2f, 0.9f));
    const std::vector<Vector2> centres = game::LayOutBesidePicture(picture, sizes, 0.1f);
    ASSERT_EQ(centres.size(), sizes.size());
    EXPECT_GT(centres.front().x, 3.0f) << "the first column on the right";
    bool anyLeft = false;
    for (size_t a = 0; a < centres.size(); ++a) {
        anyLeft = anyLeft || centres[a].x < -3.0f;
        // Half a cell's width, 0.6, is added to the picture's edge at 3, so the cell's whole box
        // is clear of it and not just its centre.
        EXPECT_GE(std::abs(centres[a].x), 3.0f + 0.6f) << "beside the picture, not on it";
        for (size_t b = a + 1; b < centres.size(); ++b) {
            // Equal cells are apart when their centres differ by a full width or a full height;
            // one axis is enough.
            EXPECT_TRUE(std::abs(centres[a].x - centres[b].x) >= 1.2f - 1e-4f ||
                        std::abs(centres[a].y - centres[b].y) >= 0.9f - 1e-4f)
                << a << " and " << b;
        }
    }
    EXPECT_TRUE(anyLeft);
    EXPECT_TRUE(game::LayOutBesidePicture(picture, {}, 0.1f).empty());
}

TEST(TableLayout, AFittedViewHoldsTheTableBetweenTheBars) {
    // Spans x from -8 to 12 and y from -4 to 2, off centre so that a fit which ignored the table's
    // position would fail.
    const Bounds table(Vector3(2.0f, -1.0f, 0.0f), Vector3(20.0f, 6.0f, 0.0f));
    for (const Size size : {Size{1280, 720}, Size{400, 900}}) {
        const game::ViewFit fit =
            game::FitView(table, size.width, size.height, 64.0f, 10.0f, 50.0f);
        // The orthographic size is half the view's height, and one scale serves both axes. At 1280
        // x 720 the 20 unit width must fit in 1260 pixels, which needs a size of at least about
        // 5.71.
        const float unitsPerPixel = 2.0f * fit.orthographicSize / size.height;
        // The table's edges in screen pixels.
        const float left = size.width * 0.5f + (table.min().x - fit.position.x) / unitsPerPixel;
        const float right = size.width * 0.5f + (table.max().x - fit.position.x) / unitsPerPixel;
        const float top = size.height * 0.5f + (table.max().y - fit.position.y) / unitsPerPixel;
        const float bottom = size.height * 0.5f + (table.min().y - fit.position.y) / unitsPerPixel;
        EXPECT_GE(left, 10.0f - 1e-2f);
        EXPECT_LE(right, size.width - 10.0f + 1e-2f);
        // The margin of 10 comes on top of each bar: in a 720 pixel high window the table must lie
        // between y 60 and 656 - 10 = 646.
        EXPECT_LE(top, size.height - 64.0f - 10.0f + 1e-2f);
        EXPECT_GE(bottom, 50.0f + 10.0f - 1e-2f);
    }
}

}  // namespace

namespace {

using namespace play_test;

// Edge and corner pieces take the first cells of the gathered rows, each kind in id order.
TEST(TidyTable, GatheringLaysEdgePiecesFirst) {
    // The order must be the same whether or not the inner pieces are filtered out of sight.
    for (const bool edgesOnly : {false, true}) {
        SCOPED_TRACE(edgesOnly ? "edge pieces only" : "all pieces shown");
        PlayScreen s;
        StartScatteredBoard(s, {1280, 720});
        s.loop->aids().SetEdgePiecesOnly(*s.loop, edgesOnly);
        s.loop->aids().GatherLoosePieces(*s.loop);
        s.RunFor(1.0f);
        const Vector2 size(s.board->pieces[0].bounds().size().x,
                           s.board->pieces[0].bounds().size().y);
        // Lays out the cells again from piece 0's size and a gap of 0.12 of the larger piece side.
        // These inputs must agree with what gathering uses, or no piece centre will match a cell.
        const std::vector<Vector2> cells = game::LayOutBesidePicture(
            s.board->puzzleBounds, std::vector<Vector2>(24, size),
            0.12f * std::max(s.board->maxPieceSize.x, s.board->maxPieceSize.y));
        // The piece in each cell, in layout order.
        std::vector<int> inCell;
        // Going cell by cell makes the list follow layout order. A cell with no piece on it adds
        // nothing, so the list comes out short and the comparison fails.
        for (const Vector2& c : cells) {
            for (int id = 0; id < 24; ++id) {
                const Vector3 p = s.board->pieces[static_cast<size_t>(id)].bounds().center;
                if (std::abs(p.x - c.x) < 1e-3f && std::abs(p.y - c.y) < 1e-3f)
                    inCell.push_back(id);
            }
        }
        // A 6 x 4 board: the top and bottom rows and the two end columns.
        const std::vector<int> expected = {0,  1,  2,  3,  4, 5, 6, 11, 12, 17, 18, 19,
                                           20, 21, 22, 23, 7, 8, 9, 10, 13, 14, 15, 16};
        // Ids run along rows of six, so 6 and 11 are the ends of the second row, while 7 to 10
        // between them are inner pieces. That makes 16 border pieces, then 8 inner ones.
        EXPECT_EQ(inCell, expected);
    }
}

}  // namespace
