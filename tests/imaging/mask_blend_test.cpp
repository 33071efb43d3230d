/*
 * Checks how TextureUtility combines pictures: masking, boolean operations with an offset, colour
 * blending and strokes. Textures whose channels encode coordinates or carry hand-picked alphas
 * have their results written out, while random ones are compared with a plain per-pixel
 * calculation done here. The reference stroke paints through BlendColors itself, so a change in
 * blending moves both sides of that comparison together and has to be caught by the blend table
 * instead.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "imaging_helpers.h"

namespace {

using namespace imaging_test;
using BlendMode = TextureUtility::BlendMode;
using BooleanOperation = TextureUtility::BooleanOperation;

TEST(ApplyMask, StretchesTheMaskOverTheSource) {
    TexturePtr source =
        MakeTexture(4, 4, [](int x, int y) { return Color32(x * 10, y * 10, 5, 255); });
    // The mask's rgb is zero, so the result shows that alpha alone comes from it. Source pixel (3,
    // 2) falls in mask pixel (1, 1) and gets 100 + 1 + 2 = 103.
    TexturePtr mask =
        MakeTexture(2, 2, [](int x, int y) { return Color32(0, 0, 0, 100 + x + 2 * y); });
    TexturePtr masked = TextureUtility::ApplyMask(source, mask);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(At(masked, x, y), Color32(x * 10, y * 10, 5, 100 + x / 2 + 2 * (y / 2)));
        }
    }
    // A mask larger than the source: pixel (x, y) reads mask pixel (3x / 2, 3y / 2).
    TexturePtr big = MakeTexture(3, 3, [](int x, int y) { return Color32(0, 0, 0, 10 * x + y); });
    TexturePtr small =
        TextureUtility::ApplyMask(MakeTexture(2, 2, [](int, int) { return Color32(); }), big);
    EXPECT_EQ(At(small, 1, 1).a, 11);
    // Wide enough for the vector loop and its tail: pixel (x, y) takes mask pixel
    // (mw x / w, mh y / h).
    for (auto [w, h] : EdgeSizes()) {
        TexturePtr picture = RandomTexture(w, h, static_cast<unsigned>(w * h));
        TexturePtr stencil = RandomTexture(5, 3, 9);
        TexturePtr result = TextureUtility::ApplyMask(picture, stencil);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Color32 p = At(picture, x, y);
                // Multiplying before the integer division matters: with w = 7, x = 4 reads mask
                // column 20 / 7 = 2, while 5 / 7 first would give column 0 everywhere.
                ASSERT_EQ(At(result, x, y),
                          Color32(p.r, p.g, p.b, At(stencil, 5 * x / w, 3 * y / h).a))
                    << w << " x " << h << " at " << x << ", " << y;
            }
        }
    }
}

TEST(ApplyMask, ArrayFormChangesTheArrayAndWritesTheResult) {
    TexturePtr mask = MakeTexture(2, 1, [](int x, int) { return Color32(0, 0, 0, x ? 255 : 51); });
    auto result = std::make_shared<Texture>(4, 2);
    const uint64_t version = result->version();
    // The 2 x 1 mask stretches over the 4 x 2 result, so columns 0 and 1 get alpha 51 / 255 = 0.2
    // and columns 2 and 3 get 1.
    PixelArray pixels(8, Color(0.5f, 0.25f, 1, 1));
    TextureUtility::ApplyMask(pixels, mask, result);
    EXPECT_EQ(pixels[0].a, 0.2f);
    EXPECT_EQ(pixels[3].a, 1.0f);
    EXPECT_EQ(pixels[0].r, 0.5f);
    EXPECT_EQ(At(result, 1, 1), Color32(128, 64, 255, 51));
    EXPECT_EQ(At(result, 2, 0), Color32(128, 64, 255, 255));
    EXPECT_GT(result->version(), version);
}

TEST(ApplyMask, CallerMistakesAreErrors) {
    TexturePtr mask = RandomTexture(2, 2, 1);
    auto result = std::make_shared<Texture>(4, 2);
    PixelArray wrong(7);
    EXPECT_THROW(TextureUtility::ApplyMask(wrong, mask, result), std::invalid_argument);
    PixelArray right(8);
    EXPECT_THROW(TextureUtility::ApplyMask(right, nullptr, result), std::invalid_argument);
    EXPECT_THROW(TextureUtility::ApplyMask(right, mask, nullptr), std::invalid_argument);
    EXPECT_THROW(TextureUtility::ApplyMask(RandomTexture(3, 3, 2), std::make_shared<Texture>(0, 0)),
                 std::invalid_argument);
    EXPECT_THROW(TextureUtility::ApplyMask(nullptr, mask), std::invalid_argument);
}

// Base opaque red with a marker in its lower-left pixel, addition opaque blue.
TEST(ApplyBooleanOperation, CanvasSizeAndPlacements) {
    const Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255), mark(0, 255, 0, 255);
    struct Case {
        int bw, bh, aw, ah;
        platform::Vector2 offset;
        // Expected canvas size, then the lower-left corners of the base and of the addition on it.
        // An x offset of -20 moves the base to column 20 and widens the canvas to 120. The
        // fraction 0.2 puts the addition in column 1. For the 50 x 50 addition a y offset of -10.5
        // leaves both pictures on row 0, whereas -4 with equal sizes lifts the base by 4.
        int w, h, bx, by, ax, ay;
    } cases[] = {
        {100, 100, 50, 50, {25, 25}, 100, 100, 0, 0, 25, 25},
        {100, 100, 50, 50, {120, -10.5f}, 170, 100, 0, 0, 120, 0},
        {100, 100, 100, 100, {-20, 0}, 120, 100, 20, 0, 0, 0},
        {100, 100, 50, 50, {0.2f, 0}, 100, 100, 0, 0, 1, 0},
        {10, 10, 10, 10, {0, -4}, 10, 14, 0, 4, 0, 0},
    };
    for (const Case& c : cases) {
        TexturePtr base =
            MakeTexture(c.bw, c.bh, [&](int x, int y) { return x || y ? red : mark; });
        TexturePtr addition = MakeTexture(c.aw, c.ah, [&](int, int) { return blue; });
        TexturePtr out = TextureUtility::ApplyBooleanOperation(BooleanOperation::Union, base,
                                                               addition, c.offset);
        ASSERT_EQ(out->width(), c.w);
        ASSERT_EQ(out->height(), c.h);
        // The addition lies on top, so a base corner under it must show blue; in the third row
        // this hides the marker.
        auto covered = [&](int x, int y) {
            return x >= c.ax && x < c.ax + c.aw && y >= c.ay && y < c.ay + c.ah;
        };
        EXPECT_EQ(At(out, c.bx, c.by), covered(c.bx, c.by) ? blue : mark);
        const int tx = c.bx + c.bw - 1, ty = c.by + c.bh - 1;  // the base's top-right pixel
        EXPECT_EQ(At(out, tx, ty), covered(tx, ty) ? blue : red);
        EXPECT_EQ(At(out, c.ax, c.ay), blue);
        EXPECT_EQ(At(out, c.ax + c.aw - 1, c.ay + c.ah - 1), blue);
        if (c.ax > 0) {
            EXPECT_NE(At(out, c.ax - 1, c.ay), blue);
        }
    }
}

// One row of four: base alphas 1 1 0 0, addition alphas 1 0 1 0, on top of each other.
TEST(ApplyBooleanOperation, CombinationsOnASmallPicture) {
    const Color32 b1(10, 0, 0, 255), b2(20, 0, 0, 200), a1(0, 0, 30, 255), a3(0, 0, 40, 100);
    // Transparent pixels still carry distinct colours, which tells a pixel passed through from one
    // reset to Color32().
    const Color32 bClear(1, 1, 1, 0), aClear(2, 2, 2, 0);
    TexturePtr base = MakeTexture(4, 1, [&](int x, int) {
        return std::array{b1, b2, bClear, bClear}[x];
    });
    TexturePtr addition = MakeTexture(4, 1, [&](int x, int) {
        return std::array{a1, aClear, a3, aClear}[x];
    });
    auto run = [&](BooleanOperation op) {
        return TextureUtility::ApplyBooleanOperation(op, base, addition, {0, 0})->pixels32();
    };
    // An addition pixel with some alpha replaces the base pixel outright, without blending: a3
    // keeps its alpha of 100.
    EXPECT_EQ(run(BooleanOperation::Union), (std::vector<Color32>{a1, b2, a3, bClear}));
    EXPECT_EQ(run(BooleanOperation::Intersection),
              (std::vector<Color32>{a1, Color32(), Color32(), Color32()}));
    // The pixel covered by both takes the addition's colour with alpha 0. The third pixel, covered
    // by the addition alone, comes out as a3.
    EXPECT_EQ(run(BooleanOperation::Subtraction),
              (std::vector<Color32>{Color32(0, 0, 30, 0), b2, a3, bClear}));
    EXPECT_EQ(run(static_cast<BooleanOperation>(7)), run(BooleanOperation::Subtraction));
}

TEST(ApplyBooleanOperation, IntersectionClearsEverythingOutsideTheOverlap) {
    TexturePtr base = MakeTexture(6, 6, [](int, int) { return Color32(255, 0, 0, 255); });
    TexturePtr addition = MakeTexture(4, 4, [](int, int) { return Color32(0, 255, 0, 255); });
    // An offset of 4 plus 4 pixels of addition reaches 8, and the pictures share only columns and
    // rows 4 and 5.
    TexturePtr out = TextureUtility::ApplyBooleanOperation(BooleanOperation::Intersection, base,
                                                           addition, {4, 4});
    ASSERT_EQ(out->width(), 8);
    EXPECT_EQ(At(out, 0, 0), Color32());  // base alone
    EXPECT_EQ(At(out, 7, 7), Color32());  // addition alone
    EXPECT_EQ(At(out, 5, 5), Color32(0, 255, 0, 255));
    EXPECT_THROW(
        TextureUtility::ApplyBooleanOperation(BooleanOperation::Union, base, addition, {NAN, 0}),
        std::invalid_argument);
    EXPECT_THROW(
        TextureUtility::ApplyBooleanOperation(BooleanOperation::Union, base, addition, {20000, 0}),
        std::invalid_argument);
}

TEST(BlendColors, ModesTable) {
    // The zeros in b tell the modes apart: 0 returns b, 1 adds without clamping (0.6 + 0.6 = 1.2,
    // alpha 2), 2 subtracts, 3 multiplies to 0.36, and 4 divides, so 0.6 / 0 is infinity. Mode 9
    // returns a unchanged.
    const Color a(0.6f, 0.6f, 0.6f, 1), b(0.6f, 0, 0, 1);
    struct Case {
        int mode;
        Color expected;
    } cases[] = {
        {0, b},
        {1, {1.2f, 0.6f, 0.6f, 2}},
        {2, {0, 0.6f, 0.6f, 0}},
        {3, {0.36f, 0, 0, 1}},
        {4, {1, INFINITY, INFINITY, 1}},
        {5, {0.6f, 0.6f, 0.6f, 1}},
        {9, a},
    };
    for (const Case& c : cases) {
        Color got = TextureUtility::BlendColors(a, b, static_cast<BlendMode>(c.mode));
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.mode << " " << i;
    }
    // The table's colours both have alpha 1, so this call is needed to show where alpha comes
    // from: the first colour's rgb is kept and the second's 0.8 replaces 0.3.
    Color half =
        TextureUtility::BlendColors({1, 1, 1, 0.3f}, {0, 0, 0, 0.8f}, BlendMode::MaskAlpha);
    EXPECT_TRUE(Same(half, Color(1, 1, 1, 0.8f)));
}

// The stroke exactly as described: columns first, float pixels changed in place.
std::vector<Color32> StrokeByTheRule(const TexturePtr& source, int thickness, Color color,
                                     BlendMode mode) {
    const int W = source->width(), H = source->height();
    PixelArray P = source->GetPixels();
    auto at = [&](int x, int y) -> Color& { return P[y * W + x]; };
    // The order is part of the rule. A pixel painted with an alpha below 0.01 counts as
    // transparent for pixels visited later, so going row by row could give another picture.
    for (int i = 0; i < W; ++i) {
        for (int j = 0; j < H; ++j) {
            for (int l = 0; l < thickness; ++l) {
                if (!(at(i, j).a > 0.01f))
                    continue;
                // At l = 0 the neighbour tests read the pixel itself, which has just passed as
                // opaque, so only the picture's outermost rows and columns hit. At l = 1 the
                // direct neighbours count too. A pixel hit at several distances is blended once
                // for each.
                const bool hit = (i + l < W && at(i + l, j).a < 0.01f) ||
                                 (i - l >= 0 && at(i - l, j).a < 0.01f) ||
                                 (j - l >= 0 && at(i, j - l).a < 0.01f) ||
                                 (j + l < H && at(i, j + l).a < 0.01f) || i == l || j == l ||
                                 i + l == W - 1 || j + l == H - 1;
                if (hit)
                    at(i, j) = TextureUtility::BlendColors(at(i, j), color, mode);
            }
        }
    }
    return Stored(P, W, H);
}

TEST(Stroke, MatchesTheColumnFirstRule) {
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        const int w = 3 + round % 9, h = 2 + round % 7;
        TexturePtr source = MakeTexture(w, h, [&](int, int) {
            uint32_t v = rng();
            // Alpha 2 is 2 / 255 = 0.0078, below the stroke's limit, and 3 is 0.0118, above it.
            uint8_t alpha = std::array<uint8_t, 4>{0, 2, 3, 255}[v % 4];  // around 0.01
            return Color32((v >> 8) & 0xff, (v >> 16) & 0xff, (v >> 24) & 0xff, alpha);
        });
        const BlendMode mode = static_cast<BlendMode>(round % 7);
        // Odd rounds paint with alpha 0.004, so in a mode that takes the paint's alpha a painted
        // pixel becomes an edge for its neighbours.
        const Color color(0.4f, 0.7f, 0.1f, round % 2 ? 0.004f : 0.6f);
        const int thickness = round % 5;
        EXPECT_EQ(TextureUtility::Stroke(source, thickness, color, mode)->pixels32(),
                  StrokeByTheRule(source, thickness, color, mode))
            << w << "x" << h << " mode " << static_cast<int>(mode) << " thickness " << thickness;
    }
}

TEST(Stroke, Depths) {
    const Color32 white(255, 255, 255, 255), black(0, 0, 0, 255);
    const Color paint(1, 0, 0, 1);
    TexturePtr full = MakeTexture(5, 5, [&](int, int) { return white; });
    // Distance 0 paints the border and distance 1 the ring inside it, which leaves the centre (2,
    // 2) white.
    TexturePtr two = TextureUtility::Stroke(full, 2, paint, BlendMode::Normal);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(At(two, x, y), x == 2 && y == 2 ? white : Color32(255, 0, 0, 255));
        }
    }
    EXPECT_EQ(TextureUtility::Stroke(full, 0, paint, BlendMode::Normal)->pixels32(),
              full->pixels32());

    // An opaque disc in the middle of a transparent picture.
    TexturePtr disc = MakeTexture(11, 11, [&](int x, int y) {
        return (x - 5) * (x - 5) + (y - 5) * (y - 5) <= 9 ? black : Color32();
    });
    // The disc spans 2 to 8 and never touches the border, and thickness 1 looks no further than
    // the pixel itself, so nothing is painted.
    EXPECT_EQ(TextureUtility::Stroke(disc, 1, paint, BlendMode::Normal)->pixels32(),
              disc->pixels32());
    TexturePtr outlined = TextureUtility::Stroke(disc, 2, paint, BlendMode::Normal);
    for (int y = 1; y < 10; ++y) {
        for (int x = 1; x < 10; ++x) {
            if (At(disc, x, y).a == 0)
                continue;
            const bool edge = At(disc, x + 1, y).a == 0 || At(disc, x - 1, y).a == 0 ||
                              At(disc, x, y + 1).a == 0 || At(disc, x, y - 1).a == 0;
            EXPECT_EQ(At(outlined, x, y), edge ? Color32(255, 0, 0, 255) : black) << x << "," << y;
        }
    }
}

}  // namespace
