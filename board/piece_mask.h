#pragma once
// Where a piece is solid: one bit per cell of a grid laid over its sprite's rectangle (cells of
// kCellTexels texels a side, larger on pieces over kMaxSide cells across), set where any of the
// cell's texels is more opaque than not. Made once from
// the pixels when the board is prepared, so picking follows each piece's own outline (a click
// in the transparent corner of a piece's box reaches the piece seen there) without the texture.

#include <cstdint>
#include <vector>

#include "core/math.h"
#include "core/texture.h"

namespace game {

class PieceMask {
  public:
    static constexpr int kCellTexels = 4;
    static constexpr int kMaxSide = 128;

    PieceMask() = default;
    // The mask of `rect` (pixels from the texture's bottom-left) of `texture`; an empty mask
    // (which covers its whole rectangle) when the rectangle holds no pixels or none solid.
    static PieceMask FromAlpha(const platform::Texture& texture, const platform::Rect& rect);

    // Whether the point (u, v), 0..1 across and up the rectangle, is solid. Outside the
    // rectangle nothing is; an empty mask counts its whole rectangle solid.
    bool Covers(float u, float v) const;
    bool empty() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint64_t> bits_;
};

}  // namespace game
