// The curves shape style: every inner edge a curve of its own (generation/edge_curves.h), each
// piece's outline drawn straight at its piece picture's size.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "generation/coverage_raster.h"
#include "generation/edge_curves.h"
#include "generation/piece_shaper.h"
#include "platform/random.h"

namespace game {

namespace {

class CurveShaper : public PieceShaper {
  public:
    CurveShaper(const platform::Texture& picture, const CutRequest& request, const PictureCut& cut)
        : picture_(picture),
          cols_(cut.cols),
          rows_(cut.rows),
          base_(request.elementBaseSize),
          ratio_(cut.ratio),
          shapes_(ClampedCurveShapes(request.curves)),
          cellW_(static_cast<double>(picture.width()) / cols_),
          cellH_(static_cast<double>(picture.height()) / rows_),
          scale_(std::min(cellW_, cellH_)),
          // The shapes come from a sequence of their own, so the edge kinds are the template
          // style's for the same seed.
          shapeRandom_(request.seed * 7919 + 17) {
        // One margin for every tab edge, deep enough for the deepest tab these settings draw.
        const double depth =
            std::min(MaxTabDepth(shapes_) * scale_, 0.5 * std::max(cellW_, cellH_));
        margin_ =
            std::min(base_, static_cast<int>(std::ceil(depth / std::min(ratio_.x, ratio_.y))) + 2);
        horizontal_.resize(static_cast<size_t>(std::max(rows_ - 1, 0)) * cols_);
        vertical_.resize(static_cast<size_t>(rows_) * std::max(cols_ - 1, 0));
    }

    void Shape(const CellEdges& cell, std::vector<PuzzleElement>& cells) override {
        const int j = cell.column, i = cell.row;
        // A tab at the bottom bulges downwards: to the right of an edge walked left to right.
        // A tab on the right bulges to the left of an edge walked downwards. The bottom curve
        // is drawn before the right one.
        if (cell.bottom != 0) {
            horizontal_[static_cast<size_t>(i) * cols_ + j] =
                MakeEdgeCurve(Corner(j, i + 1), Corner(j + 1, i + 1), -cell.bottom, cellH_, scale_,
                              shapes_, shapeRandom_);
        }
        if (cell.right != 0) {
            vertical_[static_cast<size_t>(i) * (cols_ - 1) + j] =
                MakeEdgeCurve(Corner(j + 1, i), Corner(j + 1, i + 1), cell.right, cellW_, scale_,
                              shapes_, shapeRandom_);
        }

        // The outline, counter-clockwise from the bottom-left corner.
        polygon_.clear();
        if (cell.bottom != 0)
            AppendEdge(polygon_, Below(j, i), true);
        else
            polygon_.push_back(Corner(j, i + 1));
        if (cell.right != 0)
            AppendEdge(polygon_, RightOf(j, i), false);
        else
            polygon_.push_back(Corner(j + 1, i + 1));
        if (cell.top != 0)
            AppendEdge(polygon_, Below(j, i - 1), false);
        else
            polygon_.push_back(Corner(j + 1, i));
        if (cell.left != 0)
            AppendEdge(polygon_, RightOf(j - 1, i), true);
        else
            polygon_.push_back(Corner(j, i));

        PuzzleElement& element =
            cells.emplace_back(cell.top, cell.left, cell.bottom, cell.right, base_, margin_);
        // The block holds the whole square and its tab margins, rounded outwards, so that no
        // edge pixel is lost; the pivot is the square's exact top-left corner in it.
        const CurvePoint topLeft = Corner(j, i);
        const CurvePoint bottomRight = Corner(j + 1, i + 1);
        const int px =
            std::max(0, static_cast<int>(std::floor(topLeft.x - ratio_.x * element.pixelOffset.x)));
        const int pxEnd = std::min(
            picture_.width(),
            static_cast<int>(std::ceil(bottomRight.x + ratio_.x * element.pixelOffset.width)));
        const int py = std::max(
            0, static_cast<int>(std::floor(bottomRight.y - ratio_.y * element.pixelOffset.height)));
        const int pyEnd =
            std::min(picture_.height(),
                     static_cast<int>(std::ceil(topLeft.y + ratio_.y * element.pixelOffset.y)));
        element.texture = CopyPictureBlock(picture_, j, i, px, py, pxEnd - px, pyEnd - py);
        element.blockX = px;
        element.blockY = py;
        platform::Texture& texture = *element.texture;
        CutToOutline(texture, polygon_, {static_cast<double>(px), static_cast<double>(py)}, raster_,
                     spans_);
        texture.Apply();
        element.pivot = {static_cast<float>((topLeft.x - px) / texture.width()),
                         static_cast<float>((topLeft.y - py) / texture.height())};
    }

  private:
    // Grid corner (column j, row i) in picture pixels, rows from the top; computed the same
    // way for every edge that meets there.
    CurvePoint Corner(int j, int i) const {
        const double W = picture_.width(), H = picture_.height();
        return {W * j / cols_, H - H * i / rows_};
    }
    // Below cell (j, i), from its bottom-left to its bottom-right corner.
    const std::vector<CurvePoint>& Below(int j, int i) const {
        return horizontal_[static_cast<size_t>(i) * cols_ + j];
    }
    // Right of cell (j, i), from its top-right to its bottom-right corner.
    const std::vector<CurvePoint>& RightOf(int j, int i) const {
        return vertical_[static_cast<size_t>(i) * (cols_ - 1) + j];
    }

    const platform::Texture& picture_;
    const int cols_, rows_, base_;
    const platform::Vector2 ratio_;
    const CurveShapes shapes_;
    const double cellW_, cellH_, scale_;
    int margin_ = 0;
    platform::RandomSequence shapeRandom_;
    // The inner edges, each drawn once and shared by its two cells: (rows - 1) x cols below
    // the cells, rows x (cols - 1) right of them.
    std::vector<std::vector<CurvePoint>> horizontal_;
    std::vector<std::vector<CurvePoint>> vertical_;
    CoverageRaster raster_;
    std::vector<CoverageSpan> spans_;
    std::vector<CurvePoint> polygon_;
};

}  // namespace

std::unique_ptr<PieceShaper> MakeCurveShaper(const platform::Texture& picture,
                                             const CutRequest& request, const PictureCut& cut) {
    return std::make_unique<CurveShaper>(picture, request, cut);
}

}  // namespace game
