#include "board/piece_mask.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace game {

PieceMask PieceMask::FromAlpha(const platform::Texture& texture, const platform::Rect& rect) {
    PieceMask mask;
    const int tw = texture.width(), th = texture.height();
    if (tw <= 0 || th <= 0)
        return mask;
    // The alpha bytes, a stride apart: in the pixels, or kept alone by a picture whose colour
    // went with its upload (all a mask reads).
    const size_t count = static_cast<size_t>(tw) * static_cast<size_t>(th);
    const uint8_t* alpha = nullptr;
    size_t stride = 1;
    if (texture.alphaOnly() && texture.keptAlpha().size() >= count) {
        alpha = texture.keptAlpha().data();
    } else if (!texture.alphaOnly() && texture.pixels32().size() >= count) {
        alpha = reinterpret_cast<const uint8_t*>(texture.pixels32().data()) +
                offsetof(platform::Color32, a);
        stride = sizeof(platform::Color32);
    } else {
        return mask;
    }
    const int x0 = std::clamp(static_cast<int>(std::floor(rect.x)), 0, tw);
    const int y0 = std::clamp(static_cast<int>(std::floor(rect.y)), 0, th);
    const int x1 = std::clamp(static_cast<int>(std::ceil(rect.xMax())), x0, tw);
    const int y1 = std::clamp(static_cast<int>(std::ceil(rect.yMax())), y0, th);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return mask;
    // Cells of a few texels, more on large pieces: a cell is solid when any of its texels is,
    // so the outline is kept to a cell and a see-through speck inside the picture is no hole.
    const int cell = std::max(kCellTexels, (std::max(w, h) + kMaxSide - 1) / kMaxSide);
    mask.width_ = (w + cell - 1) / cell;
    mask.height_ = (h + cell - 1) / cell;
    const size_t cells = static_cast<size_t>(mask.width_) * static_cast<size_t>(mask.height_);
    mask.bits_.assign((cells + 63) / 64, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row =
            alpha + (static_cast<size_t>(y0 + y) * static_cast<size_t>(tw) + x0) * stride;
        const size_t base = static_cast<size_t>(y / cell) * static_cast<size_t>(mask.width_);
        for (int cx = 0; cx < mask.width_; ++cx) {
            const size_t i = base + static_cast<size_t>(cx);
            uint64_t& word = mask.bits_[i / 64];
            const uint64_t bit = uint64_t{1} << (i % 64);
            // A cell found solid on an earlier row needs no more looking at.
            if (word & bit)
                continue;
            const int end = std::min(w, (cx + 1) * cell);
            for (int x = cx * cell; x < end; ++x) {
                if (row[static_cast<size_t>(x) * stride] >= 128) {
                    word |= bit;
                    break;
                }
            }
        }
    }
    // A picture with no solid texel draws nothing to follow: its box stands for it.
    if (std::all_of(mask.bits_.begin(), mask.bits_.end(), [](uint64_t b) { return b == 0; }))
        return PieceMask();
    return mask;
}

bool PieceMask::Covers(float u, float v) const {
    if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
        return false;
    if (empty())
        return true;
    const int cx = std::min(width_ - 1, static_cast<int>(u * static_cast<float>(width_)));
    const int cy = std::min(height_ - 1, static_cast<int>(v * static_cast<float>(height_)));
    const size_t i =
        static_cast<size_t>(cy) * static_cast<size_t>(width_) + static_cast<size_t>(cx);
    return (bits_[i / 64] >> (i % 64)) & 1u;
}

}  // namespace game
