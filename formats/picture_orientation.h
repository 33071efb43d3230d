#pragma once
// Places a picture's stored rows, as decoders give them (top row first, 8-bit RGBA), into a
// texture shown upright: turned or mirrored as its EXIF orientation says, with row 0 at the
// bottom as textures keep it. Rows can arrive one at a time, so a decoder that works row by
// row never holds a second copy of the picture.

#include <cstdint>

#include "core/texture.h"
#include "formats/exif_orientation.h"

namespace platform {

class OrientedPicture {
  public:
    // storedWidth x storedHeight as the file stores them; the texture is that size, or its
    // sides swapped for the orientations that turn a quarter.
    OrientedPicture(int storedWidth, int storedHeight, ExifOrientation orientation);

    int storedWidth() const { return width_; }
    int storedHeight() const { return height_; }
    // Stored row y (0 = the top row), 4 * storedWidth bytes of RGBA.
    void PutRow(int y, const uint8_t* rgba);
    // The texture, applied; the object is spent afterwards.
    TexturePtr Finish();

  private:
    int width_, height_;
    ExifOrientation orientation_;
    TexturePtr texture_;
};

}  // namespace platform
