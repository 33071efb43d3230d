#pragma once
// Small pictures and templates for the generation tests.

#include <functional>
#include <memory>
#include <random>

#include "core/texture.h"
#include "imaging/texture_utility.h"
#include "support/test_pictures.h"

namespace generation_test {

using game::PixelArray;
using game::TextureUtility;
using platform::Color;
using platform::Color32;
using platform::Texture;
using platform::TexturePtr;

using testing_support::MakeTexture;
using testing_support::RandomTexture;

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
