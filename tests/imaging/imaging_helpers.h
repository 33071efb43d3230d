#pragma once
// Small pictures for the TextureUtility tests.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/log.h"
#include "imaging/texture_utility.h"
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
    return {t.pixels32().begin(), t.pixels32().end()};
}

// The largest difference of one channel between two pictures of the same size, in 8-bit
// steps; -1 when their sizes differ.
template <typename A, typename B>
int MaxStep(const A& a, const B& b) {
    if (a.size() != b.size())
        return -1;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        most = std::max({most, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g),
                         std::abs(a[i].b - b[i].b), std::abs(a[i].a - b[i].a)});
    }
    return most;
}

// Sizes that catch the edges of the vector loops: a single pixel, a single row, odd widths
// and widths that are no multiple of any vector width.
inline const std::vector<std::pair<int, int>>& EdgeSizes() {
    static const std::vector<std::pair<int, int>> sizes = {{1, 1},  {1, 5},   {3, 1}, {7, 5},
                                                           {17, 3}, {37, 23}, {65, 2}};
    return sizes;
}

// Colours compared channel by channel, exactly.
inline bool Same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace imaging_test
