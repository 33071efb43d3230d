// The cut made a few cells at a time (where no worker thread can start, the frames cut a share
// each): whatever the share, the pieces are those of the whole cut at once, in every style.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "generation/picture_cut.h"
#include "generator_fixture.h"

namespace {

using namespace generation_test;

// Cuts one painted picture in two ways, once through CutPicture and once through a PictureCutter
// stepped until it reports the end, then compares the results field by field and pixel by pixel.
// Both ways must get the same picture, template and request, or they differ for reasons other than
// the share. The colours change with x and y, so a block taken from a shifted place shows up.
TexturePtr Painted(int w, int h) {
    return MakeTexture(w, h, [](int x, int y) {
        return Color32(static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5),
                       static_cast<uint8_t>(x ^ y), 255);
    });
}

// Five columns by four rows make the 20 cells that the step counts below are worked out from.
game::CutRequest Request(game::ShapeStyle style) {
    game::CutRequest r;
    r.cols = 5;
    r.rows = 4;
    r.elementBaseSize = 200;
    r.seed = 417;
    r.style = style;
    r.bevel = true;
    r.shadows = true;
    return r;
}

// Floats are compared exactly too. The size check has to be an ASSERT because the loop indexes
// both vectors with one k; it leaves only this helper, and the calling test goes on.
void ExpectSameCells(const game::PictureCut& a, const game::PictureCut& b) {
    ASSERT_EQ(a.cells.size(), b.cells.size());
    EXPECT_EQ(a.ratio, b.ratio);
    EXPECT_EQ(a.cellSize, b.cellSize);
    EXPECT_EQ(a.relief.bevel, b.relief.bevel);
    EXPECT_EQ(a.relief.shadowSpread, b.relief.shadowSpread);
    for (size_t k = 0; k < a.cells.size(); ++k) {
        SCOPED_TRACE(k);
        const game::PuzzleElement& x = a.cells[k];
        const game::PuzzleElement& y = b.cells[k];
        EXPECT_EQ(std::make_tuple(x.top, x.left, x.bottom, x.right, x.blockX, x.blockY),
                  std::make_tuple(y.top, y.left, y.bottom, y.right, y.blockX, y.blockY));
        EXPECT_EQ(x.pivot, y.pivot);
        ASSERT_TRUE(x.texture && y.texture);
        EXPECT_TRUE(x.texture->pixels32() == y.texture->pixels32());
    }
}

TEST(PictureCutter, AnyShareOfCellsGivesTheWholeCutsPieces) {
    const TexturePtr picture = Painted(500, 360);
    const game::ShapeStyle styles[] = {game::ShapeStyle::Template, game::ShapeStyle::Curves,
                                       game::ShapeStyle::Wobbly};
    for (game::ShapeStyle style : styles) {
        SCOPED_TRACE(game::NameOf(style));
        const game::PictureCut whole = game::CutPicture(*picture, *TabTemplate(), Request(style));
        for (size_t share : {size_t{1}, size_t{3}, size_t{7}, size_t{100}}) {
            SCOPED_TRACE(share);
            game::PictureCutter cutter(*picture, *TabTemplate(), Request(style));
            EXPECT_EQ(cutter.cellCount(), 20u);
            size_t steps = 0;
            while (!cutter.Step(share))
                ++steps;
            // Step returns true on the call that cuts the last cell, and that call is not counted.
            // A share of 7 needs 26 / 7 = 3 calls, so steps is 2; a share of 100 finishes at once
            // and leaves 0.
            EXPECT_EQ(steps, (20 + share - 1) / share - 1);
            EXPECT_EQ(cutter.cellsCut(), 20u);
            ExpectSameCells(cutter.Take(), whole);
        }
    }
}

TEST(PictureCutter, AShareOfNoCellsStillCutsOne) {
    const TexturePtr picture = Painted(500, 360);
    game::PictureCutter cutter(*picture, *TabTemplate(), Request(game::ShapeStyle::Curves));
    // A share of zero is raised to one cell, so a loop that waits for Step to return true still
    // ends.
    cutter.Step(0);
    EXPECT_EQ(cutter.cellsCut(), 1u);
}

TEST(PictureCutter, RefusesWhatTheWholeCutRefuses) {
    const TexturePtr picture = Painted(500, 360);
    game::CutRequest empty = Request(game::ShapeStyle::Template);
    empty.cols = 0;
    EXPECT_THROW(game::PictureCutter(*picture, *TabTemplate(), empty), std::invalid_argument);
    EXPECT_THROW(game::PictureCutter(*picture, platform::Texture(0, 0), empty),
                 std::invalid_argument);

    // Taking the cut before its last cell is a fault of the caller.
    game::PictureCutter cutter(*picture, *TabTemplate(), Request(game::ShapeStyle::Template));
    // Two of the 20 cells are cut here, so Take has an unfinished cut to refuse.
    cutter.Step(2);
    EXPECT_THROW(cutter.Take(), std::logic_error);
}

}  // namespace
