// The wobbly shape style: the grid's corners are pushed off their places, so the lines between
// the pieces wander instead of running straight across the picture, and every inner edge runs
// from one pushed corner to the next with a tab of its own. Corners on the picture's border
// move only along it, so the pieces still fill the picture to its edges.
//
// No tab crosses another: each cell is a convex quadrilateral (no corner moves far enough to
// fold it), and each tab is kept inside the triangle that its edge makes with the centre of
// the cell it bulges into. Those triangles tile the cells, so tabs of different edges never
// meet; each edge is drawn once and both its cells cut along it, so neighbours interlock
// exactly.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "generation/coverage_raster.h"
#include "generation/edge_curves.h"
#include "generation/piece_shaper.h"
#include "platform/random.h"

namespace game {

namespace {

// How far a corner may move from its place, as a share of the cell's width (sideways) and
// height (up and down). Below a quarter every cell stays convex.
constexpr double kCornerWobble = 0.12;

class WobblyShaper : public PieceShaper {
  public:
    WobblyShaper(const platform::Texture& picture, const CutRequest& request, const PictureCut& cut)
        : picture_(picture),
          cols_(cut.cols),
          rows_(cut.rows),
          base_(request.elementBaseSize),
          ratio_(cut.ratio),
          shapes_(ClampedCurveShapes(request.curves)),
          cellW_(static_cast<double>(picture.width()) / cols_),
          cellH_(static_cast<double>(picture.height()) / rows_),
          scale_(std::min(cellW_, cellH_)),
          // A sequence of its own, as the curves style has: the edge kinds stay the other
          // styles' for the same seed.
          random_(request.seed * 6271 + 29) {
        // Every corner is drawn first, row by row, then the tabs as the cells are shaped.
        corners_.reserve(static_cast<size_t>(cols_ + 1) * (rows_ + 1));
        const double W = picture.width(), H = picture.height();
        for (int i = 0; i <= rows_; ++i) {
            for (int j = 0; j <= cols_; ++j) {
                const double dx = (2.0 * random_.value() - 1.0) * kCornerWobble * cellW_;
                const double dy = (2.0 * random_.value() - 1.0) * kCornerWobble * cellH_;
                const bool sideways = j > 0 && j < cols_;
                const bool upDown = i > 0 && i < rows_;
                corners_.push_back({W * j / cols_ + (sideways ? dx : 0.0),
                                    H - H * i / rows_ + (upDown ? dy : 0.0)});
            }
        }
        const double depth =
            std::min(MaxTabDepth(shapes_) * scale_, 0.5 * std::max(cellW_, cellH_)) +
            kCornerWobble * std::max(cellW_, cellH_);
        margin_ =
            std::min(base_, static_cast<int>(std::ceil(depth / std::min(ratio_.x, ratio_.y))) + 2);
        horizontal_.resize(static_cast<size_t>(std::max(rows_ - 1, 0)) * cols_);
        vertical_.resize(static_cast<size_t>(rows_) * std::max(cols_ - 1, 0));
    }

    void Shape(const CellEdges& cell, std::vector<PuzzleElement>& cells) override {
        const int j = cell.column, i = cell.row;
        // Edge directions and tab sides as in the curves style: a tab at the bottom bulges to
        // the right of an edge walked left to right, one on the right to the left of an edge
        // walked downwards; the bottom edge is drawn before the right one.
        if (cell.bottom != 0) {
            horizontal_[static_cast<size_t>(i) * cols_ + j] =
                Edge(Corner(j, i + 1), Corner(j + 1, i + 1), -cell.bottom, {j, i}, {j, i + 1});
        }
        if (cell.right != 0) {
            vertical_[static_cast<size_t>(i) * (cols_ - 1) + j] =
                Edge(Corner(j + 1, i), Corner(j + 1, i + 1), cell.right, {j, i}, {j + 1, i});
        }

        // The outline, counter-clockwise from the bottom-left corner.
        polygon_.clear();
        if (cell.bottom != 0)
            AppendEdge(polygon_, horizontal_[static_cast<size_t>(i) * cols_ + j], true);
        else
            polygon_.push_back(Corner(j, i + 1));
        if (cell.right != 0)
            AppendEdge(polygon_, vertical_[static_cast<size_t>(i) * (cols_ - 1) + j], false);
        else
            polygon_.push_back(Corner(j + 1, i + 1));
        if (cell.top != 0)
            AppendEdge(polygon_, horizontal_[static_cast<size_t>(i - 1) * cols_ + j], false);
        else
            polygon_.push_back(Corner(j + 1, i));
        if (cell.left != 0)
            AppendEdge(polygon_, vertical_[static_cast<size_t>(i) * (cols_ - 1) + j - 1], true);
        else
            polygon_.push_back(Corner(j, i));

        PuzzleElement& element =
            cells.emplace_back(cell.top, cell.left, cell.bottom, cell.right, base_, margin_);
        // The block is the outline's bounds rounded outwards: a pushed corner can take a piece
        // past its square even where it has no tab.
        double minX = polygon_[0].x, maxX = minX, minY = polygon_[0].y, maxY = minY;
        for (const CurvePoint& p : polygon_) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const int px = std::max(0, static_cast<int>(std::floor(minX)));
        const int pxEnd = std::min(picture_.width(), static_cast<int>(std::ceil(maxX)));
        const int py = std::max(0, static_cast<int>(std::floor(minY)));
        const int pyEnd = std::min(picture_.height(), static_cast<int>(std::ceil(maxY)));
        element.texture = CopyPictureBlock(picture_, j, i, px, py, pxEnd - px, pyEnd - py);
        element.blockX = px;
        element.blockY = py;
        platform::Texture& texture = *element.texture;
        CutToOutline(texture, polygon_, {static_cast<double>(px), static_cast<double>(py)}, raster_,
                     spans_);
        texture.Apply();
        // The board places every piece by its cell's square, whatever its outline: the pivot is
        // the square's top-left corner, where the picture has it.
        const double W = picture_.width(), H = picture_.height();
        const double squareX = W * j / cols_, squareY = H - H * i / rows_;
        element.pivot = {static_cast<float>((squareX - px) / texture.width()),
                         static_cast<float>((squareY - py) / texture.height())};
    }

  private:
    struct CellAt {
        int column, row;
    };

    // Grid corner (column j, row i) in picture pixels, rows from the top, as it was pushed.
    CurvePoint Corner(int j, int i) const {
        return corners_[static_cast<size_t>(i) * (cols_ + 1) + j];
    }
    CurvePoint Centre(CellAt c) const {
        const CurvePoint a = Corner(c.column, c.row), b = Corner(c.column + 1, c.row),
                         d = Corner(c.column, c.row + 1), e = Corner(c.column + 1, c.row + 1);
        return {(a.x + b.x + d.x + e.x) / 4.0, (a.y + b.y + d.y + e.y) / 4.0};
    }

    // The edge from `from` to `to` between cells `one` and `other`, its tab bulging to the left
    // of the way it is walked when `kind` is 1 and to the right when -1. The curve keeps its
    // tab inside a triangle over the edge whose apex stands half the room it is given above
    // the edge's middle; the room is chosen so that this triangle lies inside the one the edge
    // makes with the centre of the cell the tab bulges into, wherever along the edge that
    // centre stands.
    std::vector<CurvePoint> Edge(CurvePoint from, CurvePoint to, int kind, CellAt one,
                                 CellAt other) {
        const double dx = to.x - from.x, dy = to.y - from.y;
        const double length = std::hypot(dx, dy);
        double room = 0.0;
        if (length > 0.0) {
            const double tx = dx / length, ty = dy / length;
            const double nx = -ty * kind, ny = tx * kind;
            const CurvePoint middle{(from.x + to.x) / 2.0, (from.y + to.y) / 2.0};
            for (CellAt c : {one, other}) {
                const CurvePoint centre = Centre(c);
                const double h = (centre.x - middle.x) * nx + (centre.y - middle.y) * ny;
                const double s = (centre.x - middle.x) * tx + (centre.y - middle.y) * ty;
                if (h > 0.0)
                    room = h * length / (0.5 * length + std::fabs(s));
            }
        }
        // Drawn whatever the room, so each edge takes the same draws from the sequence.
        return MakeEdgeCurve(from, to, kind, room, scale_, shapes_, random_);
    }

    const platform::Texture& picture_;
    const int cols_, rows_, base_;
    const platform::Vector2 ratio_;
    const CurveShapes shapes_;
    const double cellW_, cellH_, scale_;
    int margin_ = 0;
    platform::RandomSequence random_;
    // (cols + 1) x (rows + 1) corners, row by row from the top-left.
    std::vector<CurvePoint> corners_;
    // The inner edges, each drawn once and shared by its two cells: (rows - 1) x cols below
    // the cells, rows x (cols - 1) right of them.
    std::vector<std::vector<CurvePoint>> horizontal_;
    std::vector<std::vector<CurvePoint>> vertical_;
    CoverageRaster raster_;
    std::vector<CoverageSpan> spans_;
    std::vector<CurvePoint> polygon_;
};

}  // namespace

std::unique_ptr<PieceShaper> MakeWobblyShaper(const platform::Texture& picture,
                                              const CutRequest& request, const PictureCut& cut) {
    return std::make_unique<WobblyShaper>(picture, request, cut);
}

}  // namespace game
