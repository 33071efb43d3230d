#pragma once
// Small pictures and templates for the generation tests.

#include <functional>
#include <memory>
#include <random>

#include "imaging/texture_utility.h"
#include "platform/texture.h"

namespace generation_test {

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
    t->Apply();
    return t;
}

inline TexturePtr RandomTexture(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    return MakeTexture(width, height, [&](int, int) {
        uint32_t v = rng();
        return Color32(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >> 24) & 0xff);
    });
}

// A template whose every pixel has a different alpha in 1..254, so that a test can tell
// which template pixel landed where and in which orientation.
inline TexturePtr DistinctAlphaTemplate(int width, int height) {
    return MakeTexture(width, height, [&](int x, int y) {
        const int k = y * width + x;
        return Color32(255, 255, 255, static_cast<uint8_t>(1 + (k * 7) % 254));
    });
}

// The two template arrays the generator hands every element.
struct TemplateArrays {
    PixelArray top;
    PixelArray left;
};
inline TemplateArrays ArraysOf(const Texture& t) {
    TemplateArrays a;
    a.top = t.GetPixels();
    a.left = TextureUtility::Rotate90(a.top, t.width(), t.height(), false);
    return a;
}

}  // namespace generation_test
