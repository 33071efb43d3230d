// A picture that keeps only its alpha once the GPU has its colour: the alpha reads the same,
// the colour is gone (a byte a pixel left), and a fresh picture makes it whole again.

#include <gtest/gtest.h>

#include <vector>

#include "core/texture.h"

namespace {

using platform::Color32;
using platform::Texture;

Texture Painted() {
    Texture t(3, 2, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            t.mutablePixels32()[static_cast<size_t>(y * 3 + x)] =
                Color32(200, 100, 50, static_cast<uint8_t>(40 * (y * 3 + x)));
    return t;
}

TEST(TextureKeepingOnlyAlpha, KeepsTheAlphaAndLetsTheColourGo) {
    Texture t = Painted();
    EXPECT_FALSE(t.alphaOnly());
    EXPECT_EQ(t.AlphaAt(2, 1), 200);
    t.KeepOnlyAlpha();
    t.KeepOnlyAlpha();  // once is enough
    EXPECT_TRUE(t.alphaOnly());
    EXPECT_TRUE(t.pixels32().empty());
    EXPECT_EQ(t.pixels32().capacity(), 0u);
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(t.AlphaAt(x, y), 40 * (y * 3 + x));
    // A pixel read gives black with the kept alpha, following the wrap mode; writes are ignored.
    EXPECT_EQ(t.GetPixel32(1, 1), Color32(0, 0, 0, 160));
    EXPECT_EQ(t.GetPixel32(4, 1), Color32(0, 0, 0, 160));
    t.SetPixel(0, 0, platform::Color::White());
    EXPECT_EQ(t.AlphaAt(0, 0), 0);
}

TEST(TextureKeepingOnlyAlpha, AFreshPictureMakesItWholeAgain) {
    Texture t = Painted();
    t.KeepOnlyAlpha();
    t.SetPixels32(std::vector<Color32>(6, Color32(1, 2, 3, 4)));
    EXPECT_FALSE(t.alphaOnly());
    EXPECT_EQ(t.GetPixel32(2, 1), Color32(1, 2, 3, 4));
    EXPECT_THROW(t.SetPixels32(std::vector<Color32>(5)), std::invalid_argument);

    Texture u = Painted();
    u.KeepOnlyAlpha();
    u.Reinitialize(2, 2);
    EXPECT_FALSE(u.alphaOnly());
    EXPECT_EQ(u.pixels32().size(), 4u);
}

TEST(TextureKeepingOnlyAlpha, ItsLifetimeEndsWithIt) {
    std::weak_ptr<const void> lifetime;
    {
        Texture t(1, 1);
        lifetime = t.lifetime();
        EXPECT_FALSE(lifetime.expired());
    }
    EXPECT_TRUE(lifetime.expired());
}

}  // namespace
