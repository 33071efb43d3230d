/*
 * Searches small grids for the one whose piece count and piece shape together come closest to what
 * is wanted, and lowers a requested grid until a picture can fill it. Both paths rely on the same
 * check of picture pixels per piece: the search only flags a choice that fails it, while the
 * fitting reports whether its final grid passes. Nothing is stored between calls.
 */
#include "generation/piece_count_advisor.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Squareness weighs twice as much as hitting the count: the counts are only "about", while a
// stretched piece is seen at once. Both are measured as log ratios so that twice too many and
// half too many cost the same.
constexpr double kSquarenessWeight = 2.0;

}  // namespace

// Tries every grid within the side limits and keeps the cheapest. For 1920 x 1080 and a target of
// 24, 6 x 4 hits the count but its aspect of 1.185 costs 0.34; 7 x 4 costs 0.15 for 28 pieces plus
// 0.03 for shape, so it wins.
PieceCountChoice AdvisePieceCount(int pictureWidth, int pictureHeight, int target,
                                  const PieceCountLimits& limits) {
    const double width = pictureWidth > 0 && pictureHeight > 0 ? pictureWidth : 1.0;
    const double height = pictureWidth > 0 && pictureHeight > 0 ? pictureHeight : 1.0;
    // At least 4, which keeps the divisor and the logarithm valid for a zero or negative target.
    const double wanted = std::max(target, kMinGridSide * kMinGridSide);
    PieceCountChoice best;
    best.target = target;
    double bestCost = 0.0;
    for (int rows = kMinGridSide; rows <= kMaxGridSide; ++rows) {
        for (int cols = kMinGridSide; cols <= kMaxGridSide; ++cols) {
            const double aspect = (width / cols) / (height / rows);
            const double cost = std::abs(std::log(cols * rows / wanted)) +
                                kSquarenessWeight * std::abs(std::log(aspect));
            // Strictly better only, so among equals the smaller grid (fewer rows) wins.
            if (best.cols == 0 || cost < bestCost - 1e-12) {
                bestCost = cost;
                best.cols = cols;
                best.rows = rows;
                best.pieceAspect = static_cast<float>(aspect);
            }
        }
    }
    // The tighter of the two ratios, so the whole picture stays visible.
    const double fit = std::min(limits.screenWidth / width, limits.screenHeight / height);
    const double pieceWidth = width / best.cols;
    const double pieceHeight = height / best.rows;
    best.screenPieceSide = static_cast<float>(std::min(pieceWidth, pieceHeight) * fit);
    best.smallerThanScreenAllows = best.screenPieceSide < limits.minScreenPieceSide;
    // Takes the real size, not the 1 x 1 substitute, so a picture with no pixels is flagged.
    best.largerThanPictureAllows = !PiecesFitPicture(pictureWidth, pictureHeight, best.cols,
                                                     best.rows, limits.minPicturePieceSide);
    return best;
}

bool PiecesFitPicture(int pictureWidth, int pictureHeight, int cols, int rows, float minPieceSide) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || cols <= 0 || rows <= 0)
        return false;
    const double pieceWidth = static_cast<double>(pictureWidth) / cols;
    const double pieceHeight = static_cast<double>(pictureHeight) / rows;
    return std::min(pieceWidth, pieceHeight) >= minPieceSide;
}

GridFit FitGridToPicture(int pictureWidth, int pictureHeight, int cols, int rows,
                         float minPieceSide) {
    GridFit fit;
    fit.cols = std::max(cols, kMinGridSide);
    fit.rows = std::max(rows, kMinGridSide);
    if (minPieceSide > 0.0f) {
        // The most pieces of that side a picture's width (height) holds.
        auto most = [minPieceSide](int side) {
            // Capped before the cast, since a tiny minPieceSide could give a quotient beyond int's
            // range.
            return static_cast<int>(std::min<double>(std::floor(side / minPieceSide), 1 << 20));
        };
        // At 20 pixels a side, a width of 90 lowers 6 columns to 4; a width of 30 holds one, is
        // raised back to 2, and then fails the fit below.
        fit.cols = std::max(kMinGridSide, std::min(fit.cols, most(std::max(pictureWidth, 0))));
        fit.rows = std::max(kMinGridSide, std::min(fit.rows, most(std::max(pictureHeight, 0))));
    }
    fit.lowered = fit.cols < cols || fit.rows < rows;
    fit.fits = PiecesFitPicture(pictureWidth, pictureHeight, fit.cols, fit.rows, minPieceSide);
    return fit;
}

std::vector<PieceCountChoice> AdvisePieceCounts(int pictureWidth, int pictureHeight,
                                                const PieceCountLimits& limits) {
    std::vector<PieceCountChoice> choices;
    choices.reserve(kPieceCountTargets.size());
    for (int target : kPieceCountTargets)
        choices.push_back(AdvisePieceCount(pictureWidth, pictureHeight, target, limits));
    return choices;
}

}  // namespace game
