#pragma once
// Small pictures for the TextureUtility tests.

#include <functional>
#include <memory>
#include <random>

#include "imaging/texture_utility.h"
#include "platform/log.h"
#include "support/test_pictures.h"

namespace imaging_test {

using game::PixelArray;
using game::TextureUtility;
using platform::Color;
using platform::Color32;
using platform::Texture;
using platform::TexturePtr;

using testing_support::MakeTexture;
using testing_support::RandomTexture;

// Pixel (x, y) of a texture as 8-bit values.
inline Color32 At(const TexturePtr& t, int x, int y) {
    return t->pixels32()[y * t->width() + x];
}

// The texture a float pixel array becomes when stored.
inline std::vector<Color32> Stored(const PixelArray& pixels, int width, int height) {
    Texture t(width, height);
    t.SetPixels(pixels);
    return t.pixels32();
}

// Colours compared channel by channel, exactly.
inline bool Same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace imaging_test
