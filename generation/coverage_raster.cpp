#include "generation/coverage_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace game {

void CoverageRaster::Reset(int width, int height) {
    // Rows not yet taken still hold areas of the last polygon.
    for (size_t k = 0; k < touched_.size() && clean_; ++k)
        clean_ = touched_[k] == 0;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const size_t size = stride() * static_cast<size_t>(height_);
    // The whole buffer is cleared, not just the new size, since old areas may lie beyond it. It
    // never shrinks, so a clean buffer needs zeros only where it grows.
    if (!clean_) {
        cells_.assign(std::max(size, cells_.size()), 0.0f);
        clean_ = true;
    } else if (cells_.size() < size) {
        cells_.resize(size, 0.0f);
    }
    touched_.assign(words() * static_cast<size_t>(height_), 0);
}

void CoverageRaster::AddLine(CurvePoint a, CurvePoint b, CurvePoint origin) {
    double x0 = a.x - origin.x, y0 = a.y - origin.y;
    double x1 = b.x - origin.x, y1 = b.y - origin.y;
    // A horizontal line spans no height and adds no area; leaving here also avoids dividing by
    // zero below.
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
        // Parts left of the raster are pushed to column 0 so that they still count for the whole
        // row. Parts to the right land at `width_`, so each row needs two spare cells past its
        // width.
        const double xa = std::clamp(x0 + (bottom - y0) * dxdy, 0.0, w);
        const double xb = std::clamp(x0 + (top - y0) * dxdy, 0.0, w);
        const double lo = std::min(xa, xb);
        const double hi = std::max(xa, xb);
        const double d = dy * sign;
        float* cells = cells_.data() + static_cast<size_t>(row) * stride();
        const int first = static_cast<int>(std::floor(lo));
        uint64_t* touched = touched_.data() + static_cast<size_t>(row) * words();
        // Each area is split between a column and the next, so both are marked; an unmarked cell
        // would be neither read nor cleared by TakeRowSpans.
        auto touch = [touched](int c) {
            touched[c >> 6] |= uint64_t{1} << (c & 63);
            touched[(c + 1) >> 6] |= uint64_t{1} << ((c + 1) & 63);
        };
        if (hi - lo < 1e-12 || static_cast<int>(std::ceil(hi)) - first <= 1) {
            // Within one column: the part of the pixel right of the line, the rest beyond.
            const double mid = 0.5 * (lo + hi) - first;
            cells[first] += static_cast<float>(d * (1.0 - mid));
            cells[first + 1] += static_cast<float>(d * mid);
            touch(first);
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
            // A line from x = 1 to 3 over a full row spends 0.5 in each column, adding 0.25, 0.5
            // and 0.25 to cells 1 to 3; the sums are 0.25, 0.75 and 1.
            const double share = perX * (xe - xs);
            const double mid = 0.5 * (xs + xe) - c;
            cells[c] += static_cast<float>(share * (1.0 - mid));
            cells[c + 1] += static_cast<float>(share * mid);
            touch(c);
        }
    }
}

void CoverageRaster::AddPolygon(const std::vector<CurvePoint>& polygon, CurvePoint origin) {
    // The modulo joins the last point back to the first, since the sum only returns to zero past a
    // closed outline.
    for (size_t k = 0; k < polygon.size(); ++k)
        AddLine(polygon[k], polygon[(k + 1) % polygon.size()], origin);
}

// Gives spans that cover the row from 0 to `width_` without gaps, clearing cells and marks on the
// way, so a row can be taken only once per Reset.
void CoverageRaster::TakeRowSpans(int y, std::vector<CoverageSpan>& spans) {
    spans.clear();
    uint64_t* touched = touched_.data() + static_cast<size_t>(y) * words();
    float* cells = cells_.data() + static_cast<size_t>(y) * stride();
    float sum = 0.0f;
    int x = 0;
    for (size_t w = 0; w < words(); ++w) {
        uint64_t bits = touched[w];
        touched[w] = 0;
        while (bits) {
            const int c = static_cast<int>(w * 64) + std::countr_zero(bits);
            // Drops the lowest set bit, so columns come out in rising order, as the running sum
            // needs.
            bits &= bits - 1;
            const float area = cells[c];
            cells[c] = 0.0f;
            // Spare cells past the width are cleared but give no span.
            if (c >= width_)
                continue;
            // No area changes between marked cells, so the whole gap shares one coverage. The
            // absolute value makes the polygon's direction irrelevant, and the cap holds overlaps
            // to 1.
            if (c > x)
                spans.push_back({x, c, std::min(std::fabs(sum), 1.0f)});
            sum += area;
            spans.push_back({c, c + 1, std::min(std::fabs(sum), 1.0f)});
            x = c + 1;
        }
    }
    if (x < width_)
        spans.push_back({x, width_, std::min(std::fabs(sum), 1.0f)});
}

void CoverageRaster::Resolve() {
    // The cells now hold coverages instead of areas, so the next Reset must clear them, and
    // TakeRowSpans cannot be used until then.
    clean_ = false;
    for (int y = 0; y < height_; ++y) {
        float* cells = cells_.data() + static_cast<size_t>(y) * stride();
        float sum = 0.0f;
        for (int x = 0; x < width_; ++x) {
            sum += cells[x];
            cells[x] = std::min(std::fabs(sum), 1.0f);
        }
    }
}

namespace {

// What the float path stores for an 8-bit channel multiplied by m in 0..1.
inline uint8_t ScaleByte(uint8_t v, float m) {
    return static_cast<uint8_t>(static_cast<float>(v) / 255.0f * m * 255.0f + 0.5f);
}

}  // namespace

void CutToOutline(platform::Texture& texture, const std::vector<CurvePoint>& polygon,
                  CurvePoint origin, CoverageRaster& raster, std::vector<CoverageSpan>& spans) {
    raster.Reset(texture.width(), texture.height());
    raster.AddPolygon(polygon, origin);
    // Row by row, the runs of equal coverage: a run wholly inside needs nothing, a run
    // outside is cleared, and only the pixels along the outline are scaled.
    platform::PixelBuffer& pixels = texture.mutablePixels32();
    const int width = texture.width();
    for (int y = 0; y < texture.height(); ++y) {
        raster.TakeRowSpans(y, spans);
        platform::Color32* row = pixels.data() + static_cast<size_t>(y) * width;
        for (const CoverageSpan& span : spans) {
            if (span.coverage >= 1.0f)
                continue;
            for (int k = span.begin; k < span.end; ++k)
                row[k].a = span.coverage <= 0.0f ? 0 : ScaleByte(row[k].a, span.coverage);
        }
    }
}

}  // namespace game
