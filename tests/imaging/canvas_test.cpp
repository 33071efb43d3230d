/*
 * Checks the whole-picture operations of TextureUtility: filling, mirroring, placing on a larger
 * canvas, cropping, trimming borders and turning by a free angle. A picture from RandomTexture or
 * MakeTexture goes through one call, and the result is read back pixel by pixel against a mapping
 * worked out in the test itself. Rows count from the bottom, so a larger y lies higher in the
 * picture. Refused input shows as a null texture with a warning caught by LogCapture, and in one
 * crop case as an exception. Each test builds its own pictures, so none depends on another having
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "imaging_helpers.h"

namespace {

using namespace imaging_test;
using Alignment = TextureUtility::Alignment;
using platform::LogLevel;

// Expand must leave this colour wherever the source does not cover the canvas; the Expand tests
// count or compare pixels against it.
const Color32 kCanvas(255, 0, 0, 0);  // transparent red

// The two overloads differ in ownership: the texture form hands back a new picture, the array form
// fills the caller's array and returns a reference to it.
TEST(Clear, TextureIsNewAndArrayIsTheSameArray) {
    TexturePtr source = RandomTexture(3, 4, 1);
    TexturePtr cleared = TextureUtility::Clear(source, Color(0, 1, 0, 1));
    EXPECT_NE(cleared, source);
    EXPECT_EQ(cleared->height(), 4);
    for (const Color32& p : cleared->pixels32())
        EXPECT_EQ(p, Color32(0, 255, 0, 255));
    PixelArray pixels(6, Color(1, 1, 1, 1));
    PixelArray& same = TextureUtility::Clear(pixels, Color(0.25f, 0, 0, 0));
    // Comparing addresses proves that the reference is the argument itself; an equal copy would
    // fail here.
    EXPECT_EQ(&same, &pixels);
    // Exact float comparison shows the array keeps full precision. Rounded to 8 bits, 0.25 would
    // become 64 / 255, about 0.251, and fail.
    for (const Color& c : pixels)
        EXPECT_TRUE(Same(c, Color(0.25f, 0, 0, 0)));
}

TEST(Flip, MirrorsAndTwiceGivesTheSourceBack) {
    TexturePtr source = RandomTexture(5, 3, 2);
    TexturePtr h = TextureUtility::FlipHorizontally(source);
    TexturePtr v = TextureUtility::FlipVertically(source);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // With width 5, column 0 lands in column 4 and column 2 stays put; with height 3, row
            // 0 lands in row 2 and row 1 stays.
            EXPECT_EQ(At(h, 4 - x, y), At(source, x, y));
            EXPECT_EQ(At(v, x, 2 - y), At(source, x, y));
        }
    }
    EXPECT_EQ(TextureUtility::FlipHorizontally(h)->pixels32(), source->pixels32());
    EXPECT_EQ(TextureUtility::FlipVertically(v)->pixels32(), source->pixels32());
}

// Wide rows end the vector loops anywhere; the largest picture is written past the caches.
TEST(Flip, MirrorsEveryPixelOfWideAndLargePictures) {
    // The last size has 1501 * 1399 = 2,099,899 pixels, about 8.4 MB at four bytes each.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{67, 3}, {130, 5}, {1501, 1399}}) {
        TexturePtr source = RandomTexture(w, h, static_cast<unsigned>(w + h));
        TexturePtr flippedH = TextureUtility::FlipHorizontally(source);
        TexturePtr flippedV = TextureUtility::FlipVertically(source);
        // Mismatches are counted and checked once per size, so a broken flip reports one number
        // instead of up to two million failures.
        int wrongH = 0, wrongV = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                wrongH += At(flippedH, w - 1 - x, y) != At(source, x, y);
                wrongV += At(flippedV, x, h - 1 - y) != At(source, x, y);
            }
        }
        EXPECT_EQ(wrongH, 0) << w << " x " << h;
        EXPECT_EQ(wrongV, 0) << w << " x " << h;
    }
}

// Where the source's lower-left corner lands, found by reading the canvas back.
std::pair<int, int> Placement(const TexturePtr& canvas, const TexturePtr& source) {
    // Only two opposite corners are compared, scanning upwards from the bottom row, and the first
    // match wins. That is enough only while the source's corner colours occur nowhere else on the
    // canvas. The loop bounds keep the far corner inside it.
    for (int y = 0; y + source->height() <= canvas->height(); ++y) {
        for (int x = 0; x + source->width() <= canvas->width(); ++x) {
            if (At(canvas, x, y) == At(source, 0, 0) &&
                At(canvas, x + source->width() - 1, y + source->height() - 1) ==
                    At(source, source->width() - 1, source->height() - 1)) {
                return {x, y};
            }
        }
    }
    // No expected place is negative, so a source that is not found fails the comparison in the
    // caller.
    return {-1, -1};
}

TEST(Expand, PlacesTheSourceByAlignment) {
    // Opaque source pixels cannot be mistaken for the transparent canvas.
    TexturePtr source = MakeTexture(100, 50, [](int x, int y) {
        return Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9, 255);
    });
    // A 121 x 60 canvas leaves 21 spare columns and 10 spare rows. Right puts the source at x =
    // 21, Center at 21 / 2 = 10 rounded down, Top at y = 10 and Bottom at y = 0.
    struct Case {
        int w, h;
        Alignment alignment;
        int x, y;
    } cases[] = {
        {120, 50, Alignment::TopCenter, 10, 0},    {120, 50, Alignment::BottomRight, 20, 0},
        {121, 60, Alignment::TopCenter, 10, 10},   {121, 60, Alignment::TopLeft, 0, 10},
        {121, 60, Alignment::TopRight, 21, 10},    {121, 60, Alignment::BottomLeft, 0, 0},
        {121, 60, Alignment::BottomCenter, 10, 0}, {121, 60, Alignment::BottomRight, 21, 0},
        {100, 50, Alignment::TopRight, 0, 0},
    };
    for (const Case& c : cases) {
        TexturePtr canvas = TextureUtility::Expand(source, c.w, c.h, c.alignment);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->width(), c.w);
        EXPECT_EQ(canvas->height(), c.h);
        EXPECT_EQ(Placement(canvas, source), std::make_pair(c.x, c.y))
            << c.w << "x" << c.h << " alignment " << static_cast<int>(c.alignment);
        int canvasPixels = 0;
        for (const Color32& p : canvas->pixels32())
            canvasPixels += p == kCanvas;
        // The uncovered area must be canvas colour to the last pixel: 121 * 60 - 5000 = 2260, and
        // 0 when the sizes are equal.
        EXPECT_EQ(canvasPixels, c.w * c.h - 100 * 50);
    }
}

TEST(Expand, RefusesSmallerSizesAndIgnoresUnknownAlignments) {
    TexturePtr source = RandomTexture(100, 50, 3);
    platform::LogCapture log;
    // One column or one row too few is enough for a refusal, even when the other side fits.
    EXPECT_EQ(TextureUtility::Expand(source, 99, 50, Alignment::TopLeft), nullptr);
    EXPECT_EQ(TextureUtility::Expand(source, 100, 49, Alignment::TopLeft), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Expand is impossible! New size should be bigger than _source rect"));
    // The size is acceptable, so the result is a real 110 x 60 texture, but no part of the source
    // is drawn on it.
    TexturePtr bare = TextureUtility::Expand(source, 110, 60, static_cast<Alignment>(6));
    for (const Color32& p : bare->pixels32())
        ASSERT_EQ(p, kCanvas);
}

TEST(Crop, TakesTheBlockAfterCeilings) {
    TexturePtr source = RandomTexture(10, 8, 4);
    EXPECT_EQ(TextureUtility::Crop(source, {0, 0, 10, 8})->pixels32(), source->pixels32());
    // (0.5, 1.2, 2.1, 3) becomes the block at (1, 2), 3 x 3.
    TexturePtr part = TextureUtility::Crop(source, {0.5f, 1.2f, 2.1f, 3});
    ASSERT_EQ(part->width(), 3);
    ASSERT_EQ(part->height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(part, x, y), At(source, 1 + x, 2 + y));
    }
}

TEST(Crop, CopiesWideBlocksExactly) {
    TexturePtr source = RandomTexture(300, 40, 6);
    // Columns 1 to 261 and rows 2 to 38 are taken, so the copied rows start off the source's edge
    // and have an odd length.
    TexturePtr part = TextureUtility::Crop(source, {1, 2, 261, 37});
    ASSERT_EQ(part->width(), 261);
    ASSERT_EQ(part->height(), 37);
    int wrong = 0;
    for (int y = 0; y < 37; ++y) {
        for (int x = 0; x < 261; ++x)
            wrong += At(part, x, y) != At(source, 1 + x, 2 + y);
    }
    EXPECT_EQ(wrong, 0);
}

// Bounds are tested on the float values before rounding. For {0.5, 0, 9.5, 8} the sum 0.5 + 9.5 is
// exactly 10 and passes, but the ceilings give 1 + 10 = 11 columns, which ends in out_of_range
// instead of a null result.
TEST(Crop, RefusesRectanglesOutsideThePicture) {
    TexturePtr source = RandomTexture(10, 8, 5);
    // Covers negative positions and sizes, far edges past the picture (6 + 5 = 11 > 10, 4 + 4.5 =
    // 8.5 > 8) and non-finite values. Every comparison with NaN except != is false, so a check
    // that only looks for "too small" or "too large" would let it through.
    const platform::Rect outside[] = {{-1, 0, 5, 5},  {0, -0.5f, 5, 5},   {0, 0, -1, 5},
                                      {6, 0, 5, 5},   {0, 0, 5, -2},      {0, 4, 5, 4.5f},
                                      {NAN, 0, 1, 1}, {0, 0, INFINITY, 1}};
    for (const platform::Rect& r : outside) {
        // A fresh capture per rectangle makes each one produce its own warning; an earlier one
        // cannot stand in for it.
        platform::LogCapture log;
        EXPECT_EQ(TextureUtility::Crop(source, r), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "Crop is impossible! Crop _rect should be within _source rect"))
            << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
    // Passes the float test, but its ceilings reach one column past the picture.
    EXPECT_THROW(TextureUtility::Crop(source, {0.5f, 0, 9.5f, 8}), std::out_of_range);
    platform::LogCapture log;
    EXPECT_EQ(TextureUtility::Crop(source, {3, 3, 0, 2}), nullptr);
    // The empty rectangle sits on the right edge, where 10 + 0 = 10 is still within bounds, so it
    // is the zero width that gets it refused.
    EXPECT_EQ(TextureUtility::Crop(source, {10, 0, 0, 8}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.ContainsText("at least 1x1"));
}

TEST(AutoCrop, CropsToContent) {
    // The two marked pixels span columns 3 to 7 and rows 2 to 5, both ends included, giving 5 x 4.
    // Alpha 4 already counts as content.
    TexturePtr two = MakeTexture(10, 8, [](int x, int y) {
        return (x == 3 && y == 2) || (x == 7 && y == 5) ? Color32(1, 2, 3, 4) : Color32();
    });
    TexturePtr cropped = TextureUtility::AutoCropTransparency(two);
    ASSERT_EQ(cropped->width(), 5);
    ASSERT_EQ(cropped->height(), 4);
    EXPECT_EQ(At(cropped, 0, 0), Color32(1, 2, 3, 4));
    EXPECT_EQ(At(cropped, 4, 3), Color32(1, 2, 3, 4));

    TexturePtr opaque = MakeTexture(6, 4, [](int x, int y) { return Color32(x, y, 0, 255); });
    EXPECT_EQ(TextureUtility::AutoCropTransparency(opaque)->pixels32(), opaque->pixels32());
    // Alpha alone decides, so these coloured but fully transparent pixels are no content. With
    // nothing to crop to, the picture comes back whole, not empty.
    TexturePtr clear = MakeTexture(6, 4, [](int x, int) { return Color32(x, 9, 9, 0); });
    EXPECT_EQ(TextureUtility::AutoCropTransparency(clear)->pixels32(), clear->pixels32());
}

TEST(AutoCrop, ColourCropRemovesAWhiteBorderAndSeesOneStep) {
    const Color32 white(255, 255, 255, 255);
    TexturePtr framed = MakeTexture(9, 7, [&](int x, int y) {
        // Content fills columns 2 to 5 and rows 1 to 4. The border is of different width on all
        // but two sides, so a mixed-up edge shifts the colours.
        bool inside = x >= 2 && x <= 5 && y >= 1 && y <= 4;
        return inside ? Color32(10, 20, 30, 255) : white;
    });
    TexturePtr cropped = TextureUtility::AutoCropColor(framed, Color::White());
    ASSERT_EQ(cropped->width(), 4);
    ASSERT_EQ(cropped->height(), 4);
    EXPECT_EQ(At(cropped, 0, 0), Color32(10, 20, 30, 255));
    // A single green step, 254 against 255, is content: there is no tolerance, and the crop
    // shrinks to that one pixel.
    TexturePtr nearlyWhite = MakeTexture(
        5, 5, [&](int x, int y) { return x == 1 && y == 3 ? Color32(255, 254, 255, 255) : white; });
    TexturePtr one = TextureUtility::AutoCropColor(nearlyWhite, Color::White());
    EXPECT_EQ(one->width(), 1);
    EXPECT_EQ(one->height(), 1);
    EXPECT_EQ(TextureUtility::AutoCropColor(MakeTexture(3, 2, [&](int, int) { return white; }),
                                            Color::White())
                  ->width(),
              3);
}

// The rotation as written: nearest sample with rounding up, transparent outside.
std::vector<Color32> RotateByTheRule(const TexturePtr& source, float angle) {
    const int W = source->width(), H = source->height();
    const float a = angle * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    std::vector<Color32> out(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Integer halves place the pivot on a pixel: for 31 x 20 it is (15, 10).
            const int dx = x - W / 2, dy = y - H / 2;
            // Works backwards from the target pixel to its source. At 30 degrees in a 31 x 20
            // picture, target (19, 12) has dx = 4 and dy = 2, giving 19.46 and 9.73, so it reads
            // source (20, 10). Regrouping these float sums can push a value just over a whole
            // number, and the ceiling then picks another pixel.
            const int sx = static_cast<int>(std::ceil(c * dx + s * dy + W / 2));
            const int sy = static_cast<int>(std::ceil(c * dy - s * dx + H / 2));
            out[y * W + x] =
                sx < 0 || sy < 0 || sx >= W || sy >= H ? Color32() : At(source, sx, sy);
        }
    }
    return out;
}

TEST(Rotate, FollowsTheNearestRoundUpRule) {
    TexturePtr source = RandomTexture(31, 20, 6);
    EXPECT_EQ(TextureUtility::Rotate(source, 0)->pixels32(), source->pixels32());
    // Includes a negative angle, one beyond a full turn and one so small that few samples move;
    // equality is exact, with no tolerance.
    for (float angle : {30.0f, 90.0f, 180.0f, 270.0f, -45.0f, 1000.0f, 0.5f}) {
        EXPECT_EQ(TextureUtility::Rotate(source, angle)->pixels32(), RotateByTheRule(source, angle))
            << angle;
    }
    for (auto [w, h] : EdgeSizes()) {
        TexturePtr edge = RandomTexture(w, h, static_cast<unsigned>(w + 7 * h));
        for (float angle : {30.0f, -45.0f, 181.0f}) {
            EXPECT_EQ(TextureUtility::Rotate(edge, angle)->pixels32(), RotateByTheRule(edge, angle))
                << w << " x " << h << " by " << angle;
        }
    }
    // RotateByTheRule cannot supply the expected result here, because casting NaN to int is
    // undefined. The whole picture must come out as default pixels.
    TexturePtr undefined = TextureUtility::Rotate(source, NAN);
    for (const Color32& p : undefined->pixels32()) {
        ASSERT_EQ(p, Color32());
    }
}

TEST(Rotate, PositiveAnglesTurnCounterClockwise) {
    // A marker right of the centre ends up above it.
    TexturePtr source = MakeTexture(21, 21, [](int x, int y) {
        return x == 16 && y == 10 ? Color32(255, 255, 255, 255) : Color32(0, 0, 0, 255);
    });
    // The centre is (10, 10), so the marker 6 columns to its right must end 6 rows above it, at
    // (10, 16).
    TexturePtr turned = TextureUtility::Rotate(source, 90);
    EXPECT_EQ(At(turned, 10, 16), Color32(255, 255, 255, 255));
}

}  // namespace
