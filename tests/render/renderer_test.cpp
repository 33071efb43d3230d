/*
 * Draws a few shapes per test and reads single pixels back to check geometry, blending, drawing
 * order and debug shapes. Most tests build items with Quad, pass them to the fixture's Render and
 * sample the returned texture through At, with row 0 at the bottom. World coordinates become
 * pixels by adding 32, so sample points can be worked out from the quad centres. The debug shape
 * test runs its frame by hand, because Render accepts only sprites.
 */
#include <cmath>
#include <vector>

#include "gl_fixture.h"
#include "platform/render/debug_shapes.h"

namespace render_test {
namespace {

using platform::Color;
using platform::Color32;
using platform::SpriteDrawItem;
using platform::Texture;
using platform::Vector3;

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};

// Pixel (x, y) counted from the bottom-left, as the target holds it. Centre of the target is
// world (0, 0); pixel x covers world x - 32 .. x - 31.
Color32 At(const Texture& t, int x, int y) {
    return t.GetPixel32(x, y);
}

TEST_F(GlFixture, ColouredQuadsReadBackWithTiltForeshortened) {
    Texture checker(2, 2);
    checker.SetPixels32(
        {{255, 255, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    // Point filtering keeps the four texels as flat 8 x 8 blocks. Linear filtering would blend
    // them across the quad and the exact colours below would not hold.
    checker.set_filterMode(platform::FilterMode::Point);
    checker.Apply();

    std::vector<SpriteDrawItem> items;
    items.push_back(Quad(-20, 20, 16, 16, Color(1, 0, 0)));       // red, top-left
    // Half of full green over black gives about 128. Alpha still reads back as 255, because the
    // black background is opaque.
    items.push_back(Quad(20, 20, 16, 16, Color(0, 1, 0, 0.5f)));  // half green
    SpriteDrawItem textured = Quad(-20, -20, 16, 16, Color::White());
    textured.texture = &checker;  // 2 x 2 checker
    items.push_back(textured);
    // 20 x 20 square turned 60 degrees about x: its height shrinks to 20 cos 60 = 10.
    SpriteDrawItem tilted = Quad(20, -20, 20, 20, Color(1, 1, 0));
    const float c = std::cos(glm::radians(60.0f)), s = std::sin(glm::radians(60.0f));
    for (Vector3& p : tilted.corners) {
        // The turn is about the quad's own centre, so y is first shifted by 20. Both old values
        // are copied before p is replaced. A top corner at y = -10 becomes -20 + 10 * 0.5 = -15,
        // with z = 10 * 0.87 = 8.7.
        float y = p.y + 20, z = p.z;
        p = Vector3(p.x, -20 + y * c - z * s, y * s + z * c);
    }
    items.push_back(tilted);

    Texture out = Render(items);
    ASSERT_EQ(out.width(), kSize);
    EXPECT_TRUE(Near(At(out, 12, 52), kRed));
    EXPECT_TRUE(Near(At(out, 52, 52), {0, 128, 0, 255}));
    EXPECT_TRUE(Near(At(out, 32, 32), kBlack));
    // Checker: bottom-left texel (row 0) white, bottom-right blue.
    EXPECT_TRUE(Near(At(out, 8, 8), {255, 255, 255, 255}));
    // The checker covers pixels 4 to 19 each way and changes texel at 12, so 8 and 16 each fall in
    // the middle of a block.
    EXPECT_TRUE(Near(At(out, 16, 8), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(out, 8, 16), {0, 0, 255, 255}));
    // Tilted quad covers rows 7..16 (world y -25..-15), full width 42..61.
    for (int y : {8, 12, 15})
        EXPECT_TRUE(Near(At(out, 52, y), {255, 255, 0, 255})) << y;
    // Rows 4 and 18 lie outside the shortened quad but inside an untilted one, which would cover
    // rows 2 to 21. They show that the tilt took effect.
    for (int y : {4, 18, 22})
        EXPECT_TRUE(Near(At(out, 52, y), kBlack)) << y;
    EXPECT_TRUE(Near(At(out, 43, 12), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(At(out, 40, 12), kBlack));
}

// One pair of overlapping quads. A higher sorting order is on top; with equal orders the smaller
// depth is, and with equal depths the later item in the list.
struct OrderCase {
    const char* name;
    int firstOrder;
    float firstDepth;
    int secondOrder;
    float secondDepth;
    bool firstOnTop;
};

TEST_F(GlFixture, SortingOrderThenDepthDecideWhatIsOnTop) {
    const OrderCase cases[] = {
        {"higher sorting order wins", 2, 0, 1, 0, true},
        {"sorting order beats depth", 1, 50, 0, 0, true},
        {"same order: nearer wins", 0, 1, 0, 5, true},
        {"same order: farther loses", 0, 5, 0, 1, false},
        {"all equal: given order", 0, 3, 0, 3, false},
        {"negative order below", -1, 0, 0, 9, false},
    };
    for (const OrderCase& c : cases) {
        // Red spans world -10 to 10 and blue -6 to 14. Pixel 34 is world 2 to 3, inside both, so
        // it shows whichever is on top. All corners have z = 0, so only the order and depth fields
        // can decide.
        SpriteDrawItem first = Quad(0, 0, 20, 20, Color(1, 0, 0));
        first.sortingOrder = c.firstOrder;
        first.depth = c.firstDepth;
        SpriteDrawItem second = Quad(4, 4, 20, 20, Color(0, 0, 1));
        second.sortingOrder = c.secondOrder;
        second.depth = c.secondDepth;
        std::vector<SpriteDrawItem> items{first, second};
        Texture out = Render(items);
        Color32 expected = c.firstOnTop ? kRed : Color32{0, 0, 255, 255};
        EXPECT_TRUE(Near(At(out, 34, 34), expected)) << c.name;
    }
}

TEST_F(GlFixture, RowZeroIsTheBottomRow) {
    // The strip runs from world y -32 to -16, which is rows 0 to 15. An upside-down read would
    // swap the two results.
    std::vector<SpriteDrawItem> items{Quad(0, -24, 64, 16, Color(1, 0, 0))};
    Texture out = Render(items);
    EXPECT_TRUE(Near(At(out, 10, 0), kRed));
    EXPECT_TRUE(Near(At(out, 10, 63), kBlack));
}

TEST_F(GlFixture, TransparentTargetReadsBackStraightAlpha) {
    std::vector<SpriteDrawItem> items{Quad(0, 0, 64, 64, Color(1, 0.5f, 0, 0.5f))};
    Texture out = Render(items, Color::Clear());
    // Straight alpha keeps the colour undimmed. Premultiplied values would read about (128, 64, 0,
    // 128).
    EXPECT_TRUE(Near(At(out, 32, 32), {255, 128, 0, 128}));
}

TEST_F(GlFixture, DebugLinesAndBoxesDraw) {
    platform::DebugShapes debug;
    // World y = 0.5 is the centre of pixel row 32, so the line does not fall on the border between
    // two rows.
    debug.Line({-32, 0.5f, 0}, {32, 0.5f, 0}, Color(0, 1, 0));
    debug.WireBox(platform::Bounds({-16, -16, 0}, {10, 10, 4}), Color(1, 1, 1));
    debug.SolidBox(platform::Bounds({16, -16, 0}, {10, 10, 0}), Color(1, 0, 0));
    // Twelve edges of the wire box plus the single line.
    EXPECT_EQ(debug.lines().size(), 13u);
    EXPECT_EQ(debug.quads().size(), 1u);  // a flat box is one face

    renderer_->BeginFrame();
    renderer_->BindTarget(*target_);
    renderer_->Clear(Color::Black());
    debug.Draw(*renderer_, PixelCamera());
    Texture out(1, 1);
    target_->ReadInto(out);
    EXPECT_TRUE(Near(At(out, 5, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(out, 48, 16), kRed));
    EXPECT_TRUE(Near(At(out, 16, 16), kBlack));  // inside the wire box
    EXPECT_EQ(renderer_->stats().lines, 13);
}

TEST_F(GlFixture, BrokenItemsAreSkipped) {
    SpriteDrawItem bad = Quad(0, 0, 20, 20, Color(1, 0, 0));
    // One corner that is not a number is enough to drop the whole item.
    bad.corners[2].x = std::nanf("");
    Texture empty(0, 0);
    SpriteDrawItem emptyTexture = Quad(0, 0, 64, 64, Color(0, 0, 1));
    emptyTexture.texture = &empty;
    std::vector<SpriteDrawItem> items{bad, emptyTexture};
    Texture out = Render(items);
    // Only the item with the bad corner is left out. The one with a 0 x 0 texture is still drawn,
    // in its plain colour, as the blue pixel shows.
    EXPECT_EQ(renderer_->stats().sprites, 1);
    EXPECT_TRUE(Near(At(out, 32, 32), {0, 0, 255, 255}));
}

}  // namespace
}  // namespace render_test
