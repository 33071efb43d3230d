#pragma once
// Small pictures for the TextureUtility tests.

#include <functional>
#include <memory>
#include <random>

#include "imaging/texture_utility.h"
#include "platform/log.h"

namespace imaging_test {

using game::PixelArray;
using game::TextureUtility;
using platform::Color;
using platform::Color32;
using platform::Texture;
using platform::TexturePtr;

inline TexturePtr MakeTexture(int width, int height,
                              const std::function<Color32(int, int)>& pixel) {
    auto t = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            t->mutablePixels32()[y * width + x] = pixel(x, y);
    }
    return t;
}

inline TexturePtr RandomTexture(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    return MakeTexture(width, height, [&](int, int) {
        uint32_t v = rng();
        return Color32(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >> 24) & 0xff);
    });
}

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
