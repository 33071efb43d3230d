// A piece's relief drawn from its own alpha: the bevel lights the outline's top-left side
// and shades its bottom-right side without touching the inside or the alpha, and a shadow is
// the outline blurred, reading nothing of the atlas around its tile. The vertices of sprites
// that stay put are not sent to the driver again.

#include <vector>

#include "gl_fixture.h"

namespace render_test {
namespace {

using platform::Color;
using platform::Color32;
using platform::ReliefKind;
using platform::SpriteDrawItem;
using platform::Texture;

std::unique_ptr<Texture> Solid(int side, Color32 colour) {
    auto t = std::make_unique<Texture>(side, side);
    for (Color32& p : t->mutablePixels32())
        p = colour;
    t->Apply();
    return t;
}

// A texture drawn one texel to a pixel, its lower-left texel at pixel (x, y), with `margin`
// texels of its quad beyond each side.
SpriteDrawItem Sprite(const Texture& t, int x, int y, int margin = 0) {
    const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
    const float m = static_cast<float>(margin);
    SpriteDrawItem item =
        Quad(static_cast<float>(x) - 32 + w / 2, static_cast<float>(y) - 32 + h / 2, w + 2 * m,
             h + 2 * m, Color::White());
    item.texture = &t;
    item.uv = {-m / w, -m / h, 1 + 2 * m / w, 1 + 2 * m / h};
    return item;
}

int Grey(Color32 c) {
    return (c.r + c.g + c.b) / 3;
}

TEST_F(GlFixture, BevelLightsTheTopLeftShadesTheBottomRightAndKeepsTheInsideAndAlpha) {
    const auto piece = Solid(32, {128, 128, 128, 255});
    SpriteDrawItem item = Sprite(*piece, 16, 16);
    item.relief = {ReliefKind::Bevel, 2.0f};
    const Texture out = Render(std::span(&item, 1), Color{0, 0, 0, 0});
    // Pixels 16..47 hold the piece; one inside each side.
    EXPECT_GT(Grey(out.GetPixel32(17, 32)), 140) << "left side";
    EXPECT_GT(Grey(out.GetPixel32(32, 46)), 140) << "top side";
    EXPECT_LT(Grey(out.GetPixel32(46, 32)), 116) << "right side";
    EXPECT_LT(Grey(out.GetPixel32(32, 17)), 116) << "bottom side";
    EXPECT_TRUE(Near(out.GetPixel32(32, 32), {128, 128, 128, 255}, 2)) << "inside";
    for (int x : {17, 32, 46})
        EXPECT_EQ(out.GetPixel32(x, 17).a, 255) << x;
    EXPECT_EQ(out.GetPixel32(10, 10).a, 0) << "outside";

    // The same picture without a relief is drawn as it is.
    item.relief = {};
    const Texture plain = Render(std::span(&item, 1), Color{0, 0, 0, 0});
    EXPECT_TRUE(Near(plain.GetPixel32(17, 32), {128, 128, 128, 255}, 1));
}

TEST_F(GlFixture, ShadowIsTheOutlineBlurredAndReadsNothingAroundItsTile) {
    // Two small pictures that share an atlas page: a clear one beside an opaque one.
    const auto opaque = Solid(16, {255, 255, 255, 255});
    const auto clear = Solid(16, {0, 0, 0, 0});
    std::vector<SpriteDrawItem> both = {Sprite(*opaque, 0, 0), Sprite(*clear, 20, 0)};
    Render(both);
    platform::TextureCache::Placement a, b;
    ASSERT_TRUE(renderer_->textures().PlacementOf(opaque->id(), a));
    ASSERT_TRUE(renderer_->textures().PlacementOf(clear->id(), b));
    ASSERT_EQ(a.page, b.page);

    const Color tint{0, 0, 0, 0.5f};
    SpriteDrawItem shadow = Sprite(*clear, 24, 24, 8);
    shadow.relief = {ReliefKind::Shadow, 3.0f};
    shadow.color = tint;
    const Texture none = Render(std::span(&shadow, 1), Color::White());
    for (int y = 16; y < 48; y += 3) {
        for (int x = 16; x < 48; x += 3)
            ASSERT_TRUE(Near(none.GetPixel32(x, y), {255, 255, 255, 255}, 1)) << x << ", " << y;
    }

    shadow = Sprite(*opaque, 24, 24, 8);
    shadow.relief = {ReliefKind::Shadow, 3.0f};
    shadow.color = tint;
    const Texture soft = Render(std::span(&shadow, 1), Color::White());
    // The piece covers pixels 24..39: deep inside the shadow is as dark as its tint, at the
    // outline about half as dark, and it fades out over a few pixels beyond.
    EXPECT_TRUE(Near(soft.GetPixel32(32, 32), {128, 128, 128, 255}, 6));
    const int edge = Grey(soft.GetPixel32(24, 32));
    EXPECT_GT(edge, 160);
    EXPECT_LT(edge, 225);
    int last = Grey(soft.GetPixel32(32, 32));
    for (int x = 28; x >= 16; --x) {
        const int g = Grey(soft.GetPixel32(x, 32));
        EXPECT_GE(g, last - 1) << x;  // lighter and lighter going out
        last = g;
    }
    EXPECT_GT(Grey(soft.GetPixel32(17, 32)), 245);
    EXPECT_TRUE(Near(soft.GetPixel32(8, 32), {255, 255, 255, 255}, 1));
}

TEST_F(GlFixture, VerticesOfSpritesThatStayPutAreNotSentAgain) {
    const auto piece = Solid(4, {255, 0, 0, 255});
    std::vector<SpriteDrawItem> items;
    for (int k = 0; k < 40; ++k) {
        items.push_back(Sprite(*piece, 4 + (k % 8) * 7, 4 + (k / 8) * 7));
        items.back().relief = {ReliefKind::Bevel, 1.0f};
    }
    Render(items);
    const size_t all = renderer_->stats().vertexBytesSent;
    EXPECT_GT(all, 0u);
    // Each frame the driver may still draw from has buffers of its own, filled once.
    for (int frame = 0; frame < 4; ++frame)
        Render(items);
    EXPECT_EQ(renderer_->stats().vertexBytesSent, 0u);

    // One sprite moves: only its own vertices go, and it is drawn where it now is in every
    // buffer it passes through.
    for (int frame = 0; frame < 4; ++frame) {
        for (auto& corner : items[0].corners)
            corner.x += 1.0f;
        const Texture out = Render(items);
        const size_t sent = renderer_->stats().vertexBytesSent;
        EXPECT_GT(sent, 0u) << frame;
        EXPECT_LE(sent * 20, all) << frame;
        EXPECT_EQ(out.GetPixel32(4 + frame, 5).r, 0) << frame;  // where it was
        EXPECT_GT(out.GetPixel32(6 + frame, 5).r, 100) << frame;
    }

    // A sprite fewer or more is drawn as it should be too.
    items.pop_back();
    Texture out = Render(items);
    EXPECT_EQ(out.GetPixel32(4 + 7 * 7 + 1, 4 + 4 * 7 + 1).r, 0);
    items.push_back(Sprite(*piece, 4 + 7 * 7, 4 + 4 * 7));
    out = Render(items);
    EXPECT_EQ(out.GetPixel32(4 + 7 * 7 + 1, 4 + 4 * 7 + 1).r, 255);
}

}  // namespace
}  // namespace render_test
