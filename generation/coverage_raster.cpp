#include "generation/coverage_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

void CoverageRaster::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    cells_.assign(stride() * static_cast<size_t>(height_), 0.0f);
}

void CoverageRaster::AddLine(CurvePoint a, CurvePoint b, CurvePoint origin) {
    double x0 = a.x - origin.x, y0 = a.y - origin.y;
    double x1 = b.x - origin.x, y1 = b.y - origin.y;
    if (y0 == y1 || height_ == 0)
        return;
    // Always walked upwards; the direction only gives the sign, so a line and its reverse
    // add exactly opposite areas.
    double sign = 1.0;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        sign = -1.0;
    }
    const double dxdy = (x1 - x0) / (y1 - y0);
    const double w = static_cast<double>(width_);
    const double yStart = std::max(y0, 0.0);
    const double yEnd = std::min(y1, static_cast<double>(height_));
    for (int row = static_cast<int>(std::floor(yStart)); row < yEnd; ++row) {
        const double bottom = std::max(static_cast<double>(row), y0);
        const double top = std::min(static_cast<double>(row + 1), y1);
        const double dy = top - bottom;
        if (dy <= 0.0)
            continue;
        const double xa = std::clamp(x0 + (bottom - y0) * dxdy, 0.0, w);
        const double xb = std::clamp(x0 + (top - y0) * dxdy, 0.0, w);
        const double lo = std::min(xa, xb);
        const double hi = std::max(xa, xb);
        const double d = dy * sign;
        float* cells = cells_.data() + static_cast<size_t>(row) * stride();
        const int first = static_cast<int>(std::floor(lo));
        if (hi - lo < 1e-12 || static_cast<int>(std::ceil(hi)) - first <= 1) {
            // Within one column: the part of the pixel right of the line, the rest beyond.
            const double mid = 0.5 * (lo + hi) - first;
            cells[first] += static_cast<float>(d * (1.0 - mid));
            cells[first + 1] += static_cast<float>(d * mid);
            continue;
        }
        // Across several columns: each column gets the share of dy that the line spends in
        // it, as a trapezoid inside that column and the full share beyond it.
        const double perX = d / (hi - lo);
        const int last = static_cast<int>(std::ceil(hi));
        for (int c = first; c < last; ++c) {
            const double xs = std::max(lo, static_cast<double>(c));
            const double xe = std::min(hi, static_cast<double>(c + 1));
            if (xe <= xs)
                continue;
            const double share = perX * (xe - xs);
            const double mid = 0.5 * (xs + xe) - c;
            cells[c] += static_cast<float>(share * (1.0 - mid));
            cells[c + 1] += static_cast<float>(share * mid);
        }
    }
}

void CoverageRaster::AddPolygon(const std::vector<CurvePoint>& polygon, CurvePoint origin) {
    for (size_t k = 0; k < polygon.size(); ++k)
        AddLine(polygon[k], polygon[(k + 1) % polygon.size()], origin);
}

void CoverageRaster::Resolve() {
    for (int y = 0; y < height_; ++y) {
        float* cells = cells_.data() + static_cast<size_t>(y) * stride();
        float sum = 0.0f;
        for (int x = 0; x < width_; ++x) {
            sum += cells[x];
            cells[x] = std::min(std::fabs(sum), 1.0f);
        }
    }
}

}  // namespace game
