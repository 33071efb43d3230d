/*
 * Writes each stored pixel straight to its final place, combining the EXIF turn or mirroring with
 * the flip to bottom-up rows in one step. The constructor picks the texture's shape, PutRow maps
 * one stored row into it, and Finish applies the texture and hands it over. Each stored row has
 * its own target pixels, so rows may arrive in any order. Finish moves the texture out, so no
 * PutRow may follow it.
 */
#include "formats/picture_orientation.h"

#include <cstring>

namespace platform {

OrientedPicture::OrientedPicture(int storedWidth, int storedHeight, ExifOrientation orientation)
    : width_(storedWidth), height_(storedHeight), orientation_(orientation) {
    if (SwapsSides(orientation))
        texture_ = std::make_shared<Texture>(storedHeight, storedWidth);
    else
        texture_ = std::make_shared<Texture>(storedWidth, storedHeight);
}

// A row outside the stored height is ignored.
void OrientedPicture::PutRow(int y, const uint8_t* rgba) {
    if (y < 0 || y >= height_)
        return;
    Color32* out = texture_->mutablePixels32().data();
    const int shownW = texture_->width(), shownH = texture_->height();
    const int W = width_, H = height_;
    auto at = [&](int x) {
        Color32 c;
        // Copied bytewise because a decoder's row need not be aligned for Color32; this relies on
        // Color32 being four bytes in RGBA order.
        std::memcpy(&c, rgba + 4 * static_cast<size_t>(x), 4);
        return c;
    };
    // (u, v) is where stored pixel (x, y) shows, counted from the top-left of the shown
    // picture; the texture's row is counted from the bottom.
    auto put = [&](int u, int v, Color32 c) {
        out[static_cast<size_t>(shownH - 1 - v) * shownW + u] = c;
    };
    switch (orientation_) {
        case ExifOrientation::Upright:
            std::memcpy(out + static_cast<size_t>(H - 1 - y) * W, rgba, 4 * static_cast<size_t>(W));
            return;
        case ExifOrientation::Mirrored:
            for (int x = 0; x < W; ++x)
                put(W - 1 - x, y, at(x));
            return;
        case ExifOrientation::UpsideDown:
            for (int x = 0; x < W; ++x)
                put(W - 1 - x, H - 1 - y, at(x));
            return;
        // Only the vertical order is reversed, which cancels against the bottom-up texture: stored
        // row y is texture row y and can be copied whole.
        case ExifOrientation::MirroredUpsideDown:
            std::memcpy(out + static_cast<size_t>(y) * W, rgba, 4 * static_cast<size_t>(W));
            return;
        case ExifOrientation::Transposed:
            for (int x = 0; x < W; ++x)
                put(y, x, at(x));
            return;
        // A stored row becomes a shown column. For a 4 x 3 picture, shown 3 x 4, stored (0, 0)
        // goes to u = 2, v = 0, the top right corner, at index 3 x 3 + 2 = 11.
        case ExifOrientation::TurnedClockwise:
            for (int x = 0; x < W; ++x)
                put(H - 1 - y, x, at(x));
            return;
        case ExifOrientation::Transverse:
            for (int x = 0; x < W; ++x)
                put(H - 1 - y, W - 1 - x, at(x));
            return;
        case ExifOrientation::TurnedCounterClockwise:
            for (int x = 0; x < W; ++x)
                put(y, W - 1 - x, at(x));
            return;
    }
}

TexturePtr OrientedPicture::Finish() {
    texture_->Apply();
    return std::move(texture_);
}

}  // namespace platform
