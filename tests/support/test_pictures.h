#pragma once
// Small pictures made in code for the picture and generation tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "core/texture.h"

namespace testing_support {

// A width x height texture whose pixel (x, y) is pixel(x, y), applied.
inline platform::TexturePtr MakeTexture(int width, int height,
                                        const std::function<platform::Color32(int, int)>& pixel) {
    auto t = std::make_shared<platform::Texture>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            t->mutablePixels32()[y * width + x] = pixel(x, y);
    }
    t->Apply();
    return t;
}

// Random pixels, the same for the same seed.
inline platform::TexturePtr RandomTexture(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    return MakeTexture(width, height, [&](int, int) {
        uint32_t v = rng();
        return platform::Color32(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >> 24) & 0xff);
    });
}

}  // namespace testing_support
