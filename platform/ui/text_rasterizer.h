#pragma once
// Turns a line of text into a picture for labels. The text service implements it with a
// real font; tests may give a simple one.

#include <string_view>

#include "platform/texture.h"

namespace platform {

class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;
    // White glyphs whose alpha is their coverage, at a font size in pixels; null when the
    // text cannot be drawn (the label is then left out).
    virtual TexturePtr Render(std::string_view utf8, int pixelSize) = 0;
};

}  // namespace platform
