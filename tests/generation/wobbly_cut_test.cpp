// The wobbly style of the cut: the pieces still tile the picture exactly (neighbours are exact
// complements, none reaches outside it), the lines between them wander where the curves
// style's run straight, the edge kinds are the other styles' for the seed, and the same seed
// gives the same pieces (a pinned hash of a small board).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "generation/picture_cut.h"
#include "generator_fixture.h"

namespace {

using namespace generation_test;

// Cuts opaque pictures in the wobbly style and judges the result by the pieces' alpha, put back at
// each block's place in the picture. AlphaAt does that mapping for both the tiling test, which
// adds up the alpha of every piece, and LargestWander, which looks for the edge of a piece. HashOf
// reduces a whole cut to one text, so that two cuts can be compared with each other and with a
// pinned value. The tests rely on y running upwards and on cells being stored row by row from the
// top.
game::CutRequest Request(game::ShapeStyle style, int cols, int rows, int seed) {
    game::CutRequest r;
    r.cols = cols;
    r.rows = rows;
    r.elementBaseSize = 200;
    r.seed = seed;
    r.style = style;
    return r;
}

game::CutRequest Wobbly(int cols, int rows, int seed) {
    return Request(game::ShapeStyle::Wobbly, cols, rows, seed);
}

// The picture's own alpha is 255 throughout, so a piece's alpha shows its mask alone and
// complementary pieces add up to 255.
TexturePtr Opaque(int w, int h) {
    return MakeTexture(w, h, [](int x, int y) {
        return Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255);
    });
}

// Takes picture coordinates and gives 0 outside the piece's block, so callers may ask about any
// pixel. With blockX at 80, x = 75 becomes lx = -5 and reads as transparent.
int AlphaAt(const game::PuzzleElement& e, int x, int y) {
    const int lx = x - e.blockX, ly = y - e.blockY;
    if (lx < 0 || ly < 0 || lx >= e.texture->width() || ly >= e.texture->height())
        return 0;
    return e.texture->pixels32()[static_cast<size_t>(ly) * e.texture->width() + lx].a;
}

struct Grid {
    int cols, rows, width, height;
};

TEST(WobblyCut, PiecesTileThePictureExactlyWithoutGapOrOverlap) {
    // The cells range from 150 x 100 pixels (2 x 2) down to 20 x 20 (35 x 35), and some are not
    // square, such as 40 x 50 for 20 x 3.
    const Grid grids[] = {{2, 2, 300, 200},  {3, 5, 360, 500},   {7, 4, 700, 400},
                          {12, 9, 720, 540}, {35, 35, 700, 700}, {20, 3, 800, 150}};
    for (const Grid& g : grids) {
        for (int seed : {0, 417, 999}) {
            for (bool widest : {false, true}) {
                SCOPED_TRACE(std::to_string(g.cols) + " x " + std::to_string(g.rows) + " seed " +
                             std::to_string(seed) + (widest ? ", largest tabs" : ""));
                game::CutRequest request = Wobbly(g.cols, g.rows, seed);
                // The second round takes tab size and jitter to their upper limits, where pieces
                // reach furthest out of their cells.
                if (widest) {
                    request.curves.tabSize = game::CurveShapes::kMaxTabSize;
                    request.curves.jitter = game::CurveShapes::kMaxJitter;
                }
                const game::PictureCut cut =
                    game::CutPicture(*Opaque(g.width, g.height), *TabTemplate(), request);
                ASSERT_EQ(cut.cells.size(), static_cast<size_t>(g.cols) * g.rows);
                std::vector<int> sum(static_cast<size_t>(g.width) * g.height, 0);
                for (const game::PuzzleElement& e : cut.cells) {
                    // Every block lies inside the picture.
                    ASSERT_GE(e.blockX, 0);
                    ASSERT_GE(e.blockY, 0);
                    // These bounds must be ASSERTs: the loop below writes to sum at the block's
                    // position, and an EXPECT would carry on into an index outside the vector.
                    ASSERT_LE(e.blockX + e.texture->width(), g.width);
                    ASSERT_LE(e.blockY + e.texture->height(), g.height);
                    for (int y = 0; y < e.texture->height(); ++y) {
                        for (int x = 0; x < e.texture->width(); ++x)
                            sum[static_cast<size_t>(e.blockY + y) * g.width + e.blockX + x] +=
                                AlphaAt(e, e.blockX + x, e.blockY + y);
                    }
                }
                // Each piece rounds its own alpha: up to four pieces meet at a pixel.
                int gaps = 0, overlaps = 0;
                // Sums from 253 to 257 pass: four pieces, each off by up to half a step of alpha,
                // can be 2 away from 255. Counting the bad pixels gives one failure for a board
                // instead of one for each pixel.
                for (int s : sum) {
                    gaps += s < 255 - 2;
                    overlaps += s > 255 + 2;
                }
                EXPECT_EQ(gaps, 0);
                EXPECT_EQ(overlaps, 0);
            }
        }
    }
}

// How far the line between the top two rows stands from where the straight grid has it, an
// eighth of the way along each cell (away from its tab): the largest of the columns. Walked up
// from below the line, so a blank higher up in the piece is never met.
int LargestWander(game::ShapeStyle style) {
    // Cells are 100 x 100, so the straight line under the top row lies at y = 300, and the first
    // column is probed at x = 12.
    const int w = 800, h = 400, cols = 8, rows = 4;
    const game::PictureCut cut =
        game::CutPicture(*Opaque(w, h), *TabTemplate(), Request(style, cols, rows, 58));
    const int ch = h / rows, cw = w / cols;
    int largest = 0;
    for (int j = 0; j < cols; ++j) {
        const int x = j * cw + cw / 8;
        const game::PuzzleElement& top = cut.cells[static_cast<size_t>(j)];
        // The walk starts at y = 280, a fifth of a cell below the straight line, and stops at the
        // first pixel at least half opaque. A stop at 304 counts as a wander of 4. A line more
        // than 20 pixels too low still counts as 20, since the start is then already inside the
        // piece.
        int y = h - ch - ch / 5;
        while (y < h && AlphaAt(top, x, y) < 128)
            ++y;
        largest = std::max(largest, std::abs(y - (h - ch)));
    }
    return largest;
}

// The limit for Curves holds for each column, because the largest wander is taken; Wobbly needs
// just one column that is 4 or more pixels off.
TEST(WobblyCut, LinesBetweenPiecesWanderWhereCurvesRunStraight) {
    EXPECT_LE(LargestWander(game::ShapeStyle::Curves), 2);
    EXPECT_GE(LargestWander(game::ShapeStyle::Wobbly), 4);
}

TEST(WobblyCut, PivotIsTheTopLeftCornerOfTheCellsSquare) {
    const int w = 600, h = 400, cols = 6, rows = 4;
    const game::PictureCut cut =
        game::CutPicture(*Opaque(w, h), *TabTemplate(), Wobbly(cols, rows, 5));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const game::PuzzleElement& e = cut.cells[static_cast<size_t>(i) * cols + j];
            // The pivot is a fraction of the block's size, so it is scaled back to pixels before
            // the block's position is added. Row 1, column 2 must give (200, 300). The small
            // tolerance covers float rounding.
            EXPECT_NEAR(e.blockX + e.pivot.x * e.texture->width(), j * 100.0, 1e-3);
            EXPECT_NEAR(e.blockY + e.pivot.y * e.texture->height(), h - i * 100.0, 1e-3);
        }
    }
}

// Each byte is xored in and the hash then multiplied, so the order of cells and fields counts. The
// raw bytes of ints and floats go in, which ties the value to the machine's number format.
std::string HashOf(const game::PictureCut& cut) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    for (const game::PuzzleElement& e : cut.cells) {
        const int header[8] = {e.top,    e.left,   e.bottom,           e.right,
                               e.blockX, e.blockY, e.texture->width(), e.texture->height()};
        mix(header, sizeof header);
        mix(e.texture->pixels32().data(), e.texture->pixels32().size() * sizeof(Color32));
        const float pivot[2] = {e.pivot.x, e.pivot.y};
        mix(pivot, sizeof pivot);
    }
    // Room for 16 hex digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

TEST(WobblyCut, SameSeedSamePiecesAndTheEdgeKindsOfTheOtherStyles) {
    const TexturePtr picture = Opaque(450, 300);
    const game::PictureCut a = game::CutPicture(*picture, *TabTemplate(), Wobbly(3, 2, 417));
    const game::PictureCut b = game::CutPicture(*picture, *TabTemplate(), Wobbly(3, 2, 417));
    EXPECT_EQ(HashOf(a), HashOf(b));
    // Any change to a block's size or place, an edge kind, a pivot or a single pixel of this board
    // changes this value, even where the tiling still holds.
    EXPECT_EQ(HashOf(a), "d953e132d53e8be8");
    EXPECT_NE(HashOf(game::CutPicture(*picture, *TabTemplate(), Wobbly(3, 2, 418))), HashOf(a));
    const game::PictureCut curves =
        game::CutPicture(*picture, *TabTemplate(), Request(game::ShapeStyle::Curves, 3, 2, 417));
    EXPECT_NE(HashOf(curves), HashOf(a));

    // The values are given by position, so this relies on the order of CutRequest's fields; the
    // style is left at its default. Only the edge kinds are compared with this cut, as the
    // outlines may differ between styles.
    const game::PictureCut t = game::CutPicture(*picture, *TabTemplate(), {3, 2, 200, 417});
    for (size_t k = 0; k < a.cells.size(); ++k) {
        EXPECT_EQ(
            std::make_tuple(a.cells[k].top, a.cells[k].left, a.cells[k].bottom, a.cells[k].right),
            std::make_tuple(t.cells[k].top, t.cells[k].left, t.cells[k].bottom, t.cells[k].right));
    }
}

TEST(WobblyCut, NamedWobbly) {
    EXPECT_EQ(game::ShapeStyleNamed("wobbly"), game::ShapeStyle::Wobbly);
    EXPECT_STREQ(game::NameOf(game::ShapeStyle::Wobbly), "wobbly");
    EXPECT_STREQ(game::NameOf(game::ShapeStyle::Curves), "curves");
    EXPECT_STREQ(game::NameOf(game::ShapeStyle::Template), "template");
}

}  // namespace
