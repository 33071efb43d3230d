// The curves style of the cut: neighbours are exact complements, no tab reaches beyond the
// triangles beside its edge (so none crosses another or leaves the picture), the same seed
// gives the same shapes, every edge has a shape of its own, and a pinned hash of a small board.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "generation/coverage_raster.h"
#include "generation/edge_curves.h"
#include "generation/picture_cut.h"
#include "generator_fixture.h"

namespace {

using namespace generation_test;

// Sets the style but leaves the bevel and the curve settings at their defaults; a test that needs
// other tab sizes or jitter changes the returned request before cutting.
game::CutRequest Curves(int cols, int rows, int seed) {
    game::CutRequest r;
    r.cols = cols;
    r.rows = rows;
    r.elementBaseSize = 200;
    r.seed = seed;
    r.style = game::ShapeStyle::Curves;
    return r;
}

// Alpha is 255 everywhere, so the alpha of a cut piece shows only how much of each pixel its
// outline covers. The colours wrap at 256 through the casts, which does no harm here.
TexturePtr Opaque(int w, int h) {
    return MakeTexture(w, h, [](int x, int y) {
        return Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255);
    });
}

// The alpha that all pieces together lay on each picture pixel.
std::vector<int> AlphaSum(const game::PictureCut& cut, int w, int h) {
    std::vector<int> sum(static_cast<size_t>(w) * h, 0);
    for (const game::PuzzleElement& e : cut.cells) {
        const Texture& t = *e.texture;
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                // The index is not checked, so every block must lie inside the w x h picture. A
                // pixel split 100 to 155 between two pieces sums to 255, just like one covered by
                // a single piece.
                sum[static_cast<size_t>(e.blockY + y) * w + e.blockX + x] +=
                    t.pixels32()[static_cast<size_t>(y) * t.width() + x].a;
            }
        }
    }
    return sum;
}

struct Grid {
    int cols, rows, width, height;
};

TEST(CurveCut, NeighboursAreExactComplementsEverywhere) {
    const Grid grids[] = {{2, 2, 300, 200},  {3, 5, 360, 500},   {7, 4, 700, 400},
                          {12, 9, 720, 540}, {35, 35, 700, 700}, {20, 3, 800, 150}};
    for (const Grid& g : grids) {
        for (int seed : {0, 417, 999}) {
            SCOPED_TRACE(std::to_string(g.cols) + " x " + std::to_string(g.rows) + " seed " +
                         std::to_string(seed));
            const game::PictureCut cut = game::CutPicture(
                *Opaque(g.width, g.height), *TabTemplate(), Curves(g.cols, g.rows, seed));
            const std::vector<int> sum = AlphaSum(cut, g.width, g.height);
            // Each piece rounds its own alpha: up to four pieces meet at a pixel.
            int gaps = 0, overlaps = 0;
            for (int s : sum) {
                // If each alpha is off by at most half a step, four pieces drift by at most 2 in
                // total, so sums from 253 to 257 pass. Gaps and overlaps are counted apart so that
                // a failure tells which way the outlines disagree.
                gaps += s < 255 - 2;
                overlaps += s > 255 + 2;
            }
            EXPECT_EQ(gaps, 0);
            EXPECT_EQ(overlaps, 0);
        }
    }
}

TEST(CurveCut, SampledPointsAlongEverySharedEdgeSplitBetweenTheTwoNeighbours) {
    const int w = 600, h = 400, cols = 6, rows = 4;
    const game::PictureCut cut =
        game::CutPicture(*Opaque(w, h), *TabTemplate(), Curves(cols, rows, 58));
    // Alpha of one cell's piece at a picture pixel. Outside the piece's block it is 0, so a
    // neighbour that does not reach the pixel simply adds nothing to the sum.
    auto alphaOf = [&](int cell, int x, int y) -> int {
        const game::PuzzleElement& e = cut.cells[static_cast<size_t>(cell)];
        const int lx = x - e.blockX, ly = y - e.blockY;
        if (lx < 0 || ly < 0 || lx >= e.texture->width() || ly >= e.texture->height())
            return 0;
        return e.texture->pixels32()[static_cast<size_t>(ly) * e.texture->width() + lx].a;
    };
    // Points of the diamond the cells' diagonals draw around each shared edge: the two
    // neighbours alone may cover them, and between them they cover each exactly once.
    const int cw = w / cols, ch = h / rows;
    int sampled = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int cell = i * cols + j;
            if (j + 1 < cols) {
                // Cells are numbered from the top row down while picture y grows upwards: with h =
                // 400 and ch = 100, row 0 starts at y = 300. x0 is the straight line between the
                // two cells, about which the tab swings.
                const int x0 = (j + 1) * cw, yBottom = h - (i + 1) * ch;
                for (int t = 2; t < ch - 2; t += 2) {
                    // Half the width of the diamond at height t, less two pixels to stay clear of
                    // the diagonals, where other pieces may cover part of a pixel. With 100 x 100
                    // cells, t = 50 gives 48 and t = 2 gives 0, a single sample on the line
                    // itself.
                    const int reach = std::min(t, ch - t) * cw / ch - 2;
                    for (int d = -reach; d <= reach; d += 3, ++sampled)
                        EXPECT_NEAR(alphaOf(cell, x0 + d, yBottom + t) +
                                        alphaOf(cell + 1, x0 + d, yBottom + t),
                                    255, 1)
                            << "edge right of cell " << cell << " at " << x0 + d << ", "
                            << yBottom + t;
                }
            }
            if (i + 1 < rows) {
                // The same diamond turned on its side: y0 is the line under the cell, and the
                // neighbour below is one whole row further on in the list, at cell + cols.
                const int y0 = h - (i + 1) * ch, xLeft = j * cw;
                for (int t = 2; t < cw - 2; t += 2) {
                    const int reach = std::min(t, cw - t) * ch / cw - 2;
                    for (int d = -reach; d <= reach; d += 3, ++sampled)
                        EXPECT_NEAR(alphaOf(cell, xLeft + t, y0 + d) +
                                        alphaOf(cell + cols, xLeft + t, y0 + d),
                                    255, 1)
                            << "edge below cell " << cell << " at " << xLeft + t << ", " << y0 + d;
                }
            }
        }
    }
    // Guards against a change of the loop bounds that would leave the test passing with hardly a
    // point sampled.
    EXPECT_GT(sampled, 1000);
}

TEST(CurveCut, NoTabReachesBeyondTheTrianglesBesideItsEdge) {
    const Grid grids[] = {
        {2, 2, 300, 300}, {5, 4, 500, 400}, {10, 3, 1000, 150}, {3, 10, 150, 1000}};
    for (const Grid& g : grids) {
        for (int seed : {1, 500}) {
            game::CutRequest request = Curves(g.cols, g.rows, seed);
            // The largest tabs and the most jitter the settings allow.
            request.curves.tabSize = game::CurveShapes::kMaxTabSize;
            request.curves.jitter = game::CurveShapes::kMaxJitter;
            const game::PictureCut cut =
                game::CutPicture(*Opaque(g.width, g.height), *TabTemplate(), request);
            const double cw = static_cast<double>(g.width) / g.cols;
            const double ch = static_cast<double>(g.height) / g.rows;
            for (int i = 0; i < g.rows; ++i) {
                for (int j = 0; j < g.cols; ++j) {
                    const game::PuzzleElement& e = cut.cells[static_cast<size_t>(i) * g.cols + j];
                    // A block that leaves the picture ends the test at once.
                    ASSERT_GE(e.blockX, 0);
                    ASSERT_GE(e.blockY, 0);
                    ASSERT_LE(e.blockX + e.texture->width(), g.width);
                    ASSERT_LE(e.blockY + e.texture->height(), g.height);
                    int outside = 0;
                    for (int y = 0; y < e.texture->height(); ++y) {
                        for (int x = 0; x < e.texture->width(); ++x) {
                            if (e.texture
                                    ->pixels32()[static_cast<size_t>(y) * e.texture->width() + x]
                                    .a < 8)
                                continue;
                            // Pixel centre in the cell's frame: u right, v down, 0..1 inside.
                            const double px = e.blockX + x + 0.5, py = e.blockY + y + 0.5;
                            const double u = (px - j * cw) / cw;
                            // The top of row i lies at height - i * ch, so subtracting py turns
                            // the upward axis into v growing downwards. With ch = 100 and a height
                            // of 400, row 1 has its top at 300, and py = 320.5 gives v = -0.205, a
                            // point above the cell.
                            const double v = ((g.height - i * ch) - py) / ch;
                            const double su = 1.0 / cw, sv = 1.0 / ch;  // a pixel of slack
                            const bool inCell = u > -su && u < 1 + su && v > -sv && v < 1 + sv;
                            // Distance to the nearer corner, as a fraction of the cell. It is also
                            // how far a tab may reach past the edge at that place, since the
                            // triangle's sides are the neighbour's diagonals: 0.5 at the middle of
                            // the edge, which is the neighbour's centre, but only 0.1 at u = 0.1.
                            const double along = std::min(u, 1 - u), across = std::min(v, 1 - v);
                            const bool besideTopOrBottom =
                                (v < 0 ? -v : v - 1) <= along + sv && u > 0 && u < 1;
                            const bool besideLeftOrRight =
                                (u < 0 ? -u : u - 1) <= across + su && v > 0 && v < 1;
                            if (!inCell && !besideTopOrBottom && !besideLeftOrRight)
                                ++outside;
                        }
                    }
                    EXPECT_EQ(outside, 0) << "cell " << j << ", " << i;
                }
            }
        }
    }
}

// Folds the edge kinds, placement, size, pixels and pivot of each piece, in cell order, into one
// 64-bit number. The size goes in because the same run of pixels could belong to a texture of
// another width. Raw memory is hashed, so the text also depends on byte order and on the layout of
// Color32, and a new field or another order here changes the pinned value.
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
    // Sixteen hex digits and the terminator; leading zeros are kept so the text has a fixed
    // length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

TEST(CurveCut, SameSeedSameShapesAndEveryEdgeItsOwn) {
    const TexturePtr picture = Opaque(450, 300);
    const game::PictureCut a = game::CutPicture(*picture, *TabTemplate(), Curves(3, 2, 417));
    const game::PictureCut b = game::CutPicture(*picture, *TabTemplate(), Curves(3, 2, 417));
    EXPECT_EQ(HashOf(a), HashOf(b));
    // Comparing two cuts from one run cannot notice that both have changed. The pinned text does,
    // down to a single pixel value.
    EXPECT_EQ(HashOf(a), "bb1389153f9c74a7");
    EXPECT_NE(HashOf(game::CutPicture(*picture, *TabTemplate(), Curves(3, 2, 418))), HashOf(a));

    // The same edge kinds as the template style for the seed.
    const game::PictureCut t = game::CutPicture(*picture, *TabTemplate(), {3, 2, 200, 417});
    for (size_t k = 0; k < a.cells.size(); ++k) {
        EXPECT_EQ(
            std::make_tuple(a.cells[k].top, a.cells[k].left, a.cells[k].bottom, a.cells[k].right),
            std::make_tuple(t.cells[k].top, t.cells[k].left, t.cells[k].bottom, t.cells[k].right));
    }

    // Interior pieces of a larger board with the same edge kinds still differ in shape.
    const game::PictureCut big =
        game::CutPicture(*Opaque(800, 800), *TabTemplate(), Curves(8, 8, 7));
    // The kinds of each cell seen so far with its summed alpha, which stands for the piece's area
    // because the picture is opaque. Each cell is compared with all earlier ones, and only a pair
    // with equal kinds and unequal area counts.
    std::vector<std::pair<std::tuple<int, int, int, int>, long>> areas;
    int sameKindsDifferentShape = 0;
    for (const game::PuzzleElement& e : big.cells) {
        long area = 0;
        for (const Color32& p : e.texture->pixels32())
            area += p.a;
        const auto kinds = std::make_tuple(e.top, e.left, e.bottom, e.right);
        for (const auto& [k, other] : areas)
            sameKindsDifferentShape += k == kinds && other != area;
        areas.emplace_back(kinds, area);
    }
    // Unequal areas prove unequal shapes, while equal areas would prove nothing, so one such pair
    // is enough.
    EXPECT_GT(sameKindsDifferentShape, 0);
}

TEST(CurveCut, SettingsAreHeldToTheirRanges) {
    game::CurveShapes wild;
    wild.tabSize = 0.9f;
    wild.jitter = -1.0f;
    const game::CurveShapes held = game::ClampedCurveShapes(wild);
    // One setting lies above its range and the other below, so both an upper and a lower limit are
    // tried.
    EXPECT_FLOAT_EQ(held.tabSize, 0.30f);
    EXPECT_FLOAT_EQ(held.jitter, 0.0f);
    EXPECT_EQ(game::ShapeStyleNamed("curves"), game::ShapeStyle::Curves);
    EXPECT_EQ(game::ShapeStyleNamed("template"), game::ShapeStyle::Template);
    EXPECT_FALSE(game::ShapeStyleNamed("wavy").has_value());
}

TEST(CoverageRaster, AreaOfASquareAndOfTwoHalvesSharingAnEdge) {
    game::CoverageRaster whole, left, right;
    // A 4 x 4 square at (1.5, 1.5): full inside, quarter at the corners.
    whole.Reset(8, 8);
    // Pixel 1 spans 1 to 2 and the square starts at 1.5, so half of it is covered along each axis:
    // 0.5 x 0.5 = 0.25 at the corner, and 0.5 at (1, 3), where the full height is covered.
    whole.AddPolygon({{1.5, 1.5}, {5.5, 1.5}, {5.5, 5.5}, {1.5, 5.5}}, {0, 0});
    whole.Resolve();
    EXPECT_FLOAT_EQ(whole.At(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(whole.At(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(whole.At(1, 3), 0.5f);
    EXPECT_FLOAT_EQ(whole.At(7, 7), 0.0f);
    // Split by a slanted line: the halves add up to the whole.
    left.Reset(8, 8);
    right.Reset(8, 8);
    // The slanted side from (4.2, 1.5) to (2.9, 5.5) belongs to both polygons, walked in opposite
    // directions, since both go round the same way.
    left.AddPolygon({{1.5, 1.5}, {4.2, 1.5}, {2.9, 5.5}, {1.5, 5.5}}, {0, 0});
    right.AddPolygon({{4.2, 1.5}, {5.5, 1.5}, {5.5, 5.5}, {2.9, 5.5}}, {0, 0});
    left.Resolve();
    right.Resolve();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_NEAR(left.At(x, y) + right.At(x, y), whole.At(x, y), 1e-5) << x << ", " << y;
    }
    // Taken as runs, row by row, the same coverage; the grid is clean for the next polygon.
    game::CoverageRaster runs;
    std::vector<game::CoverageSpan> spans;
    for (int round = 0; round < 2; ++round) {
        runs.Reset(8, 8);
        runs.AddPolygon({{1.5, 1.5}, {4.2, 1.5}, {2.9, 5.5}, {1.5, 5.5}}, {0, 0});
        for (int y = 0; y < 8; ++y) {
            // Follows AddPolygon directly, with no Resolve between. The vector is reused for each
            // row, so its old spans have to be replaced: the first span must begin at 0 again,
            // each later one where the last ended, and the row must end at 8, with uncovered
            // stretches included.
            runs.TakeRowSpans(y, spans);
            int x = 0;
            for (const game::CoverageSpan& span : spans) {
                EXPECT_EQ(span.begin, x);
                for (; x < span.end; ++x)
                    EXPECT_NEAR(span.coverage, left.At(x, y), 1e-6) << x << ", " << y;
            }
            EXPECT_EQ(x, 8);
        }
    }
}

}  // namespace
