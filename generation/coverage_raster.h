#pragma once
// The exact area of a closed polygon over each pixel of a grid: every edge adds its signed
// area to the cells it crosses and a running sum along each row gives the coverage. Because
// an edge's contribution depends only on that edge, two polygons that share an edge, walked in
// opposite directions, get coverages that add up to that of their union: neighbouring pieces
// cut along the same line have no gap and no overlap.

#include <cstdint>
#include <vector>

#include "core/texture.h"
#include "generation/edge_curves.h"

namespace game {

// A run of pixels [begin, end) of one row with the same coverage.
struct CoverageSpan {
    int begin = 0;
    int end = 0;
    float coverage = 0.0f;
};

class CoverageRaster {
  public:
    // A width x height grid of zero coverage; the memory of the previous grid is kept.
    void Reset(int width, int height);
    // Adds the line from (x0, y0) to (x1, y1), in pixels with row 0 at the bottom, minus
    // `origin`. Parts left of the grid count at column 0; parts right of it and above or below
    // it are dropped.
    void AddLine(CurvePoint a, CurvePoint b, CurvePoint origin);
    // Adds a closed polygon (the last point joins the first).
    void AddPolygon(const std::vector<CurvePoint>& polygon, CurvePoint origin);
    // Turns the accumulated areas into coverage in 0..1, row by row; call once, after the
    // polygon's lines.
    void Resolve();
    // Instead of Resolve, row by row: the runs of equal coverage that make up row y, in order
    // and covering it. The coverage changes only at the cells the outline crossed, so the
    // rest of the row is never read; the row's areas are spent (and cleared) by this.
    void TakeRowSpans(int y, std::vector<CoverageSpan>& spans);

    // Before Resolve: the areas row y accumulated; their running sum along the row, taken
    // as an absolute value and limited to 1, is the coverage (what Resolve stores).
    const float* AccumulatedRow(int y) const {
        return cells_.data() + static_cast<size_t>(y) * stride();
    }

    // After Resolve: the coverage of pixel (x, y).
    float At(int x, int y) const { return cells_[static_cast<size_t>(y) * stride() + x]; }
    const float* Row(int y) const { return cells_.data() + static_cast<size_t>(y) * stride(); }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    size_t stride() const { return static_cast<size_t>(width_) + 2; }
    int width_ = 0;
    int height_ = 0;
    std::vector<float> cells_;
    // One bit per cell a line wrote to, row by row; cells without theirs hold 0.
    size_t words() const { return (stride() + 63) / 64; }
    std::vector<uint64_t> touched_;
    // Every cell is 0 outside the rows a polygon is being drawn into: Reset need not clear.
    bool clean_ = true;
};

// Cuts `texture` (its pixel rows from the bottom) to the closed outline `polygon`, given in
// picture pixels with `origin` the texture's lower-left corner there: pixels outside lose
// their alpha and those along the outline keep the share the outline covers. Does not apply
// the texture. The raster and spans are scratch memory kept between pieces.
void CutToOutline(platform::Texture& texture, const std::vector<CurvePoint>& polygon,
                  CurvePoint origin, CoverageRaster& raster, std::vector<CoverageSpan>& spans);

}  // namespace game
