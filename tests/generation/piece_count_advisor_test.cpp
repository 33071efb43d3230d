// The piece-count choices for pictures of every common shape: the grid of each count, that
// pieces stay near square wherever the 2..35 limits leave room, and the two marks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "generation/piece_count_advisor.h"

namespace {

using game::AdvisePieceCount;
using game::AdvisePieceCounts;
using game::FitGridToPicture;
using game::GridFit;
using game::PieceCountChoice;
using game::PieceCountLimits;
using game::PiecesFitPicture;

struct Grid {
    int cols;
    int rows;
};

struct ShapeCase {
    const char* name;
    int width;
    int height;
    // For 24, 48, 96, 150, 300, 500 and 1000 pieces.
    std::vector<Grid> grids;
};

const ShapeCase kShapes[] = {
    {"4:3", 4000, 3000, {{6, 4}, {8, 6}, {12, 9}, {14, 11}, {20, 15}, {26, 19}, {35, 27}}},
    {"3:2", 3000, 2000, {{6, 4}, {9, 6}, {12, 8}, {15, 10}, {21, 14}, {27, 18}, {35, 24}}},
    {"16:9", 1920, 1080, {{7, 4}, {9, 5}, {13, 7}, {16, 9}, {23, 13}, {30, 17}, {35, 20}}},
    {"1:1", 1000, 1000, {{5, 5}, {7, 7}, {10, 10}, {12, 12}, {17, 17}, {22, 22}, {32, 32}}},
    {"9:16", 1080, 1920, {{4, 7}, {5, 9}, {7, 13}, {9, 16}, {13, 23}, {17, 30}, {20, 35}}},
    // 8:1: two rows is the least the generator cuts, and 35 columns the most.
    {"panorama 8:1", 8000, 1000, {{16, 2}, {16, 2}, {24, 3}, {32, 4}, {35, 5}, {35, 5}, {35, 5}}},
};

TEST(PieceCountAdvisorTest, GridOfEveryCountForEveryShape) {
    for (const ShapeCase& shape : kShapes) {
        const std::vector<PieceCountChoice> choices = AdvisePieceCounts(shape.width, shape.height);
        ASSERT_EQ(choices.size(), game::kPieceCountTargets.size()) << shape.name;
        for (size_t i = 0; i < choices.size(); ++i) {
            const PieceCountChoice& c = choices[i];
            const std::string where =
                std::string(shape.name) + ", about " + std::to_string(c.target) + " pieces";
            EXPECT_EQ(c.target, game::kPieceCountTargets[i]) << where;
            EXPECT_EQ(c.cols, shape.grids[i].cols) << where;
            EXPECT_EQ(c.rows, shape.grids[i].rows) << where;
            EXPECT_GE(c.cols, game::kMinGridSide) << where;
            EXPECT_LE(c.cols, game::kMaxGridSide) << where;
            EXPECT_GE(c.rows, game::kMinGridSide) << where;
            EXPECT_LE(c.rows, game::kMaxGridSide) << where;
            const float aspect = (static_cast<float>(shape.width) / c.cols) /
                                 (static_cast<float>(shape.height) / c.rows);
            EXPECT_NEAR(c.pieceAspect, aspect, 1e-4f) << where;
        }
    }
}

TEST(PieceCountAdvisorTest, PiecesNearSquareAndCountNearTargetWhereTheLimitsLeaveRoom) {
    for (const ShapeCase& shape : kShapes) {
        const double aspect = static_cast<double>(shape.width) / shape.height;
        for (const PieceCountChoice& c : AdvisePieceCounts(shape.width, shape.height)) {
            // Only where square pieces of that count fit inside 35 x 35 and the grid has
            // enough rows and columns for rounding to matter little.
            const double idealCols = std::sqrt(c.target * aspect);
            const double idealRows = std::sqrt(c.target / aspect);
            if (std::max(idealCols, idealRows) > game::kMaxGridSide ||
                std::min(idealCols, idealRows) < 4.0)
                continue;
            const std::string where =
                std::string(shape.name) + ", about " + std::to_string(c.target) + " pieces";
            EXPECT_GT(c.pieceAspect, 0.85f) << where;
            EXPECT_LT(c.pieceAspect, 1.18f) << where;
            EXPECT_LT(std::abs(std::log(static_cast<double>(c.pieces()) / c.target)), 0.2) << where;
        }
    }
}

TEST(PieceCountAdvisorTest, MarksPiecesTooSmallForTheScreen) {
    PieceCountLimits limits;
    limits.screenWidth = 1280;
    limits.screenHeight = 720;
    limits.minScreenPieceSide = 24.0f;
    // A square picture fitted to 720 pixels: 32 x 32 pieces are 22.5 pixels, 22 x 22 are 32.7.
    const std::vector<PieceCountChoice> choices = AdvisePieceCounts(1000, 1000, limits);
    EXPECT_TRUE(choices.back().smallerThanScreenAllows);
    EXPECT_NEAR(choices.back().screenPieceSide, 720.0f / 32.0f, 0.01f);
    for (size_t i = 0; i + 1 < choices.size(); ++i)
        EXPECT_FALSE(choices[i].smallerThanScreenAllows) << choices[i].target;
    // A larger screen takes the mark away.
    limits.screenWidth = 2560;
    limits.screenHeight = 1440;
    EXPECT_FALSE(AdvisePieceCount(1000, 1000, 1000, limits).smallerThanScreenAllows);
}

TEST(PieceCountAdvisorTest, MarksPiecesLargerThanThePictureAllows) {
    PieceCountLimits limits;
    limits.minPicturePieceSide = 20.0f;
    // 640 x 480 cut 35 x 27 leaves 18 x 17.8 picture pixels a piece; 26 x 19 leaves 24.6.
    const std::vector<PieceCountChoice> small = AdvisePieceCounts(640, 480, limits);
    EXPECT_TRUE(small.back().largerThanPictureAllows);
    EXPECT_FALSE(small[5].largerThanPictureAllows);
    // The same shape at 4000 x 3000 holds every count.
    for (const PieceCountChoice& c : AdvisePieceCounts(4000, 3000, limits))
        EXPECT_FALSE(c.largerThanPictureAllows) << c.target;
    // A tiny picture is marked from 24 pieces on, but still gets a grid.
    const PieceCountChoice tiny = AdvisePieceCount(60, 40, 24, limits);
    EXPECT_TRUE(tiny.largerThanPictureAllows);
    EXPECT_EQ(tiny.cols, 6);
    EXPECT_EQ(tiny.rows, 4);
}

TEST(PieceCountAdvisorTest, PictureWithoutPixelsIsTreatedAsSquareAndMarked) {
    for (const auto& size : {std::pair{0, 0}, std::pair{-5, 100}, std::pair{100, 0}}) {
        const PieceCountChoice c = AdvisePieceCount(size.first, size.second, 48);
        EXPECT_EQ(c.cols, 7);
        EXPECT_EQ(c.rows, 7);
        EXPECT_TRUE(c.largerThanPictureAllows);
    }
}

// The generation screen's rule for a grid asked of a small picture: each side lowered until
// its pieces keep the advisor's minimum, a picture too small even for 2 x 2 refused, and a
// grid the picture holds left as asked.
TEST(PieceCountAdvisorTest, GridsAreLoweredToWhatThePictureHoldsOrRefused) {
    const struct {
        int width, height, cols, rows;
        GridFit fit;
    } cases[] = {
        {1, 1, 6, 4, {2, 2, false, true}},           {30, 200, 6, 4, {2, 4, false, true}},
        {100, 60, 6, 4, {5, 3, true, true}},         {640, 480, 35, 35, {32, 24, true, true}},
        {4000, 3000, 35, 35, {35, 35, true, false}}, {120, 80, 6, 4, {6, 4, true, false}},
        {0, 0, 6, 4, {2, 2, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const GridFit fit = FitGridToPicture(c.width, c.height, c.cols, c.rows, 20.0f);
        EXPECT_EQ(fit.cols, c.fit.cols);
        EXPECT_EQ(fit.rows, c.fit.rows);
        EXPECT_EQ(fit.fits, c.fit.fits);
        EXPECT_EQ(fit.lowered, c.fit.lowered);
        // The same rule as the advisor's mark.
        EXPECT_EQ(fit.fits, PiecesFitPicture(c.width, c.height, fit.cols, fit.rows, 20.0f));
    }
}

}  // namespace
