#pragma once
// How many pieces to offer for a picture: about 24, 48, 96, 150, 300, 500 and 1,000, each
// turned into the grid whose pieces come out closest to square for the picture's shape,
// within the generator's 2..35 columns and rows. A plain function of the picture's size and
// the screen it will be played on; the library screen only shows what it returns.

#include <array>
#include <vector>

#include "platform/grid_limits.h"

namespace game {

inline constexpr std::array<int, 7> kPieceCountTargets = {24, 48, 96, 150, 300, 500, 1000};
using platform::kMaxGridSide;
using platform::kMinGridSide;

struct PieceCountLimits {
    // The screen the board is fitted to while the whole picture is shown.
    int screenWidth = 1280;
    int screenHeight = 720;
    // Pieces whose side is shorter than this on that screen are hard to pick up.
    float minScreenPieceSide = 24.0f;
    // Pieces with fewer picture pixels than this on a side show mostly blur.
    float minPicturePieceSide = 20.0f;
};

struct PieceCountChoice {
    int target = 0;  // the count offered ("about 24")
    int cols = 0;
    int rows = 0;
    int pieces() const { return cols * rows; }
    // Width over height of one piece: 1 is square.
    float pieceAspect = 1.0f;
    // Side of a piece, in screen pixels, with the whole picture fitted to the screen.
    float screenPieceSide = 0.0f;
    bool smallerThanScreenAllows = false;
    bool largerThanPictureAllows = false;
};

// Whether every piece of a cols x rows cut keeps at least minPieceSide picture pixels on
// each side; never for a picture with no pixels. The advisor marks a choice that fails this
// as more than the picture holds.
bool PiecesFitPicture(int pictureWidth, int pictureHeight, int cols, int rows, float minPieceSide);

// A grid asked for, brought within what the picture holds: each side lowered until its pieces
// keep minPieceSide picture pixels (never below kMinGridSide). fits is false when even that
// smallest grid would cut pieces smaller than that: the picture is too small to cut.
struct GridFit {
    int cols = 0;
    int rows = 0;
    bool fits = false;
    bool lowered = false;  // cols or rows came out smaller than asked
};
GridFit FitGridToPicture(int pictureWidth, int pictureHeight, int cols, int rows,
                         float minPieceSide);

// The grid for one target count. A picture with no pixels counts as square.
PieceCountChoice AdvisePieceCount(int pictureWidth, int pictureHeight, int target,
                                  const PieceCountLimits& limits = {});
// One choice per kPieceCountTargets entry, in that order.
std::vector<PieceCountChoice> AdvisePieceCounts(int pictureWidth, int pictureHeight,
                                                const PieceCountLimits& limits = {});

}  // namespace game
