/*
 * Checks the colour conversions and the per-pixel adjustments of TextureUtility at several levels
 * of strictness. Tables of known colours pin down the meaning of hue, saturation and brightness,
 * then two reference functions written branch by branch must agree exactly with the real
 * conversions on many random colours. The adjustments exist for float arrays and for 8-bit
 * textures; the array forms serve as the reference that the texture forms must match within one
 * step. The array forms are in turn checked on a few pixels whose results can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "imaging_helpers.h"

namespace {

using namespace imaging_test;
using platform::Vector4;

// Hue is a fraction of a full turn. For (0.2, 0.4, 0.8) blue is largest and the spread is 0.6, so
// the hue is (0.2 - 0.4) * 60 / 0.6 + 240 = 220 degrees, and the saturation is 1 - 0.2 / 0.8 =
// 0.75. Greys and black have no hue or saturation and must give 0, not NaN.
TEST(ColorToHSBA, ConversionTable) {
    struct Case {
        Color color;
        Vector4 hsba;
    } cases[] = {
        {{1, 0, 0, 1}, {0, 1, 1, 1}},
        {{0, 1, 0, 1}, {1.0f / 3, 1, 1, 1}},
        {{0, 0, 1, 1}, {2.0f / 3, 1, 1, 1}},
        {{1, 0, 1, 1}, {5.0f / 6, 1, 1, 1}},
        {{1, 1, 0, 1}, {1.0f / 6, 1, 1, 1}},
        {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 1}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0.2f, 0.4f, 0.8f, 0.3f}, {220.0f / 360, 0.75f, 0.8f, 0.3f}},
    };
    for (const Case& c : cases) {
        Vector4 h = TextureUtility::ColorToHSBA(c.color);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(h[i], c.hsba[i], 1e-6f)
                << c.color.r << " " << c.color.g << " " << c.color.b << " component " << i;
        }
    }
}

// Hues outside 0 to 1 are not wrapped. Hue -0.1 times 6 is -0.6, whose floor is -1 and remainder
// 0.4, and it takes the sector-0 rule to give (1, 0.4, 0). A saturation of 0 or less gives grey at
// the brightness, whatever the hue.
TEST(HSBAtoColor, ConversionTable) {
    struct Case {
        Vector4 hsba;
        Color color;
    } cases[] = {
        {{0, 1, 1, 1}, {1, 0, 0, 1}},
        {{1.0f / 3, 1, 1, 0.5f}, {0, 1, 0, 0.5f}},
        {{2.0f / 3, 1, 1, 1}, {0, 0, 1, 1}},
        {{0.5f, 0, 0.7f, 0.2f}, {0.7f, 0.7f, 0.7f, 0.2f}},
        {{0.9f, -1, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}},
        {{1, 1, 1, 1}, {1, 0, 0, 1}},         // sector 6 uses the sector-0 rule
        {{1.2f, 1, 1, 1}, {1, 0.2f, 0, 1}},   // sector 7, f about 0.2
        {{-0.1f, 1, 1, 1}, {1, 0.4f, 0, 1}},  // negative sector, f = 0.4
    };
    for (const Case& c : cases) {
        Color got = TextureUtility::HSBAtoColor(c.hsba);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], c.color[i], 1e-5f) << c.hsba.x << " channel " << i;
        }
    }
}

// The conversions as the rules are written, branch by branch.
Vector4 ToHSBAByTheRule(Color c) {
    const float mn = std::min(std::min(c.r, c.g), c.b), mx = std::max(std::max(c.r, c.g), c.b);
    const float d = mx - mn;
    float hue;
    // Red is tested first, then green, so ties have a fixed winner: yellow goes through the red
    // branch and gets 60 degrees. The spread can be 0 only here, when all channels are equal, so
    // the other branches divide without a check. Adding 360 when green is below blue keeps the hue
    // from going negative.
    if (c.r == mx) {
        hue = c.g >= c.b ? (d == 0 ? 0 : (c.g - c.b) * 60 / d) : (c.g - c.b) * 60 / d + 360;
    } else if (c.g == mx) {
        hue = (c.b - c.r) * 60 / d + 120;
    } else {
        hue = (c.r - c.g) * 60 / d + 240;
    }
    return {hue / 360, mx == 0 ? 0 : 1 - mn / mx, mx, c.a};
}

Color HSBAtoColorByTheRule(Vector4 x) {
    const float h = x.x, s = x.y, v = x.z, a = x.w;
    if (s <= 0)
        return {v, v, v, a};
    // Multiplying by 360 and dividing by 60 can round differently from multiplying by 6. The
    // comparison is exact, so the two steps stay.
    const float h6 = (h * 360) / 60;
    const float i = std::floor(h6), f = h6 - i;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // Limiting the sector before the cast keeps a huge hue from overflowing int. It changes no
    // result, because -1 and 7 both reach the default branch, as do 0 and 6.
    switch (static_cast<int>(std::max(-1.0f, std::min(i, 7.0f)))) {
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        case 5:
            return {v, p, q, a};
        default:
            return {v, t, p, a};
    }
}

TEST(ColorConversions, MatchTheRulesBitForBit) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> any(-0.5f, 1.5f);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = 0; n < 200000; ++n) {
        // Odd rounds use floats from -0.5 up to 1.5, beyond the normal colour range; even rounds
        // use colours that 8-bit pixels can hold.
        Color c = n % 2 ? Color(any(rng), any(rng), any(rng), any(rng))
                        : platform::ToColor(Color32(byte(rng), byte(rng), byte(rng), 255));
        // Random floats hardly ever tie, so equal channels are forced. Every 77th round makes all
        // three equal, which reaches the zero-spread case.
        if (n % 7 == 0)
            c.g = c.r;
        if (n % 11 == 0)
            c.b = c.r;
        const Vector4 h = TextureUtility::ColorToHSBA(c), e = ToHSBAByTheRule(c);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(h[i], e[i]) << n;
        // The hue moves by -0.5 to 1.5 and the saturation by -1 to 1, so the way back also meets
        // sectors outside 0 to 5 and saturations at or below 0.
        const Vector4 shifted(h.x + any(rng), h.y + any(rng) - 0.5f, h.z, h.w);
        const Color back = TextureUtility::HSBAtoColor(shifted),
                    expected = HSBAtoColorByTheRule(shifted);
        ASSERT_TRUE(Same(back, expected)) << n;
    }
}

TEST(GetAverageColor, MeanOfEveryChannel) {
    PixelArray pixels = {{0, 0.5f, 1, 1}, {1, 0.5f, 0, 0}};
    Color m = TextureUtility::GetAverageColor(pixels);
    EXPECT_TRUE(Same(m, Color(0.5f, 0.5f, 0.5f, 0.5f)));
    // An empty array divides zero by zero, so the mean is NaN; there is no exception and no
    // default colour.
    EXPECT_TRUE(std::isnan(TextureUtility::GetAverageColor({}).r));
}

// Every texture form gives, within one 8-bit step per channel, the bytes that converting to
// floats, applying the array form and storing again gives; over sizes that end the vector
// loops early.
TEST(ColorAdjustments, TextureFormsStayWithinOneStepOfTheArrayFormsStored) {
    for (auto [w, h] : EdgeSizes()) {
        TexturePtr source = RandomTexture(w, h, static_cast<unsigned>(11 + w * h));
        const PixelArray floats = source->GetPixels();
        const Color tint(0.3f, 0.9f, 1.5f, 0.1f);
        // Taking the colour from the picture itself ensures that at least one pixel matches. The
        // later grey of 0.5 equals 127.5 steps, which no 8-bit pixel can hold exactly.
        const Color some = platform::ToColor(At(source, w / 2, h / 2));
        struct Case {
            const char* name;
            TexturePtr texture;
            PixelArray array;
        } cases[] = {
            {"InvertTransparency", TextureUtility::InvertTransparency(source),
             TextureUtility::InvertTransparency(floats)},
            {"MakeColorTransparent", TextureUtility::MakeColorTransparent(source, some),
             TextureUtility::MakeColorTransparent(floats, some)},
            {"MakeColorTransparent between bytes",
             TextureUtility::MakeColorTransparent(source, Color(0.5f, 0.5f, 0.5f, 1)),
             TextureUtility::MakeColorTransparent(floats, Color(0.5f, 0.5f, 0.5f, 1))},
            {"ChangeHSB", TextureUtility::ChangeHSB(source, 0.3f, -0.2f, 0.1f),
             TextureUtility::ChangeHSB(floats, 0.3f, -0.2f, 0.1f)},
            {"ChangeHSB wide", TextureUtility::ChangeHSB(source, 1.7f, 0.5f, -0.5f),
             TextureUtility::ChangeHSB(floats, 1.7f, 0.5f, -0.5f)},
            {"ChangeHSB negative hue", TextureUtility::ChangeHSB(source, -0.45f, 0.2f, 0.3f),
             TextureUtility::ChangeHSB(floats, -0.45f, 0.2f, 0.3f)},
            {"Contrast", TextureUtility::Contrast(source, 1.8f),
             TextureUtility::Contrast(floats, 1.8f)},
            {"Contrast flat", TextureUtility::Contrast(source, 0.0f),
             TextureUtility::Contrast(floats, 0.0f)},
            {"ColorDiapason",
             TextureUtility::ColorDiapason(source, Color(0, 1, 0, 1), Color(0, 0, 1, 1)),
             TextureUtility::ColorDiapason(floats, Color(0, 1, 0, 1), Color(0, 0, 1, 1))},
            {"Colorize", TextureUtility::Colorize(source, tint, 1.3f),
             TextureUtility::Colorize(floats, tint, 1.3f)},
            {"Grayscale", TextureUtility::Grayscale(source), TextureUtility::Grayscale(floats)},
            {"Negative", TextureUtility::Negative(source), TextureUtility::Negative(floats)},
        };
        for (const Case& c : cases) {
            ASSERT_EQ(c.array.size(), floats.size()) << c.name;
            EXPECT_LE(MaxStep(c.texture->pixels32(), Stored(c.array, w, h)), 1)
                << c.name << " on " << w << " x " << h;
        }
        EXPECT_EQ(source->GetPixels().size(), floats.size());
        EXPECT_TRUE(Same(source->GetPixels()[0], floats[0]));  // sources unchanged
    }
    TexturePtr source = RandomTexture(5, 4, 3);
    // The forms differ in the texture they return: ChangeHSB gives one without mipmaps even when
    // all shifts are 0, while Grayscale gives one with them.
    EXPECT_FALSE(TextureUtility::ChangeHSB(source, 0, 0, 0)->mipmaps());
    EXPECT_TRUE(TextureUtility::Grayscale(source)->mipmaps());
}

TEST(ColorAdjustments, RulesOnChosenPixels) {
    const PixelArray one = {{0.3f, 0.6f, 0.9f, 0.5f}};
    Color grey = TextureUtility::Grayscale(one)[0];
    EXPECT_NEAR(grey.r, 0.6f, 1e-6f);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.a, 0.5f);

    // A negative strength ends at black, not at negative channels, and the pixel keeps its own
    // alpha.
    EXPECT_TRUE(
        Same(TextureUtility::Colorize(one, Color(1, 1, 1, 1), -1)[0], Color(0, 0, 0, 0.5f)));

    const PixelArray two = {{0.2f, 0.4f, 0.6f, 1}, {0.4f, 0.6f, 0.8f, 0.5f}};  // mean 0.3 0.5 0.7
    // Factor 0 pulls every pixel onto the mean colour, and a negative factor acts like 0. Were -2
    // applied as it stands, red 0.2 would become 0.3 + 0.2 = 0.5.
    for (float k : {0.0f, -2.0f}) {
        for (const Color& c : TextureUtility::Contrast(two, k)) {
            EXPECT_NEAR(c.r, 0.3f, 1e-6f);
            EXPECT_NEAR(c.b, 0.7f, 1e-6f);
        }
    }
    EXPECT_EQ(TextureUtility::Contrast(two, 0)[1].a, 0.5f);
    PixelArray same = TextureUtility::Contrast(two, 1);
    EXPECT_NEAR(same[0].g, 0.4f, 1e-6f);

    // 0.1 above the mean ends 0.2 below it; one colour stays.
    PixelArray negative = TextureUtility::Negative(two);
    // Each channel becomes three times the mean minus twice itself: 0.9 - 0.8 = 0.1 for the second
    // pixel and 0.9 - 0.4 = 0.5 for the first.
    EXPECT_NEAR(negative[1].r, 0.1f, 1e-6f);
    EXPECT_NEAR(negative[0].r, 0.5f, 1e-6f);
    PixelArray flat(3, Color(0.25f, 0.5f, 0.75f, 1));
    for (const Color& c : TextureUtility::Negative(flat))
        EXPECT_TRUE(c == flat[0]);

    // Saturation -1 greys every pixel to its own brightness.
    for (const Color& c : TextureUtility::ChangeHSB(two, 0, -1, 0)) {
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
    }
    // The grey is the largest channel, 0.6, because brightness is the maximum; the mean of this
    // pixel would be 0.4.
    EXPECT_NEAR(TextureUtility::ChangeHSB(two, 0, -1, 0)[0].r, 0.6f, 1e-6f);
    // Red with hue +1 stays red; hue 0.7 + 0.5 lands in sector 7.
    EXPECT_TRUE(TextureUtility::ChangeHSB(PixelArray{{1, 0, 0, 1}}, 1, 0, 0)[0] ==
                Color(1, 0, 0, 1));
    // Hue 1.2 falls in sector 7 with remainder 0.2, giving (1, 0.2, 0). Wrapped to 0.2 it would
    // fall in sector 1 and give (0.8, 1, 0) instead.
    Color purple = TextureUtility::HSBAtoColor({0.7f, 1, 1, 1});
    Color shifted = TextureUtility::ChangeHSB(PixelArray{purple}, 0.5f, 0, 0)[0];
    EXPECT_NEAR(shifted.r, 1, 1e-4f);
    EXPECT_NEAR(shifted.g, 0.2f, 1e-4f);
    EXPECT_NEAR(shifted.b, 0, 1e-4f);
}

TEST(ColorAdjustments, TransparencyRules) {
    const PixelArray pixels = {{0.1f, 0.2f, 0.3f, 0.25f}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    // Alpha becomes 1 - alpha. The chosen alphas are exact in binary, so inverting twice must
    // restore them without a tolerance.
    PixelArray inverted = TextureUtility::InvertTransparency(pixels);
    EXPECT_EQ(inverted[0].a, 0.75f);
    EXPECT_EQ(inverted[1].a, 0.0f);
    EXPECT_EQ(inverted[2].a, 1.0f);
    PixelArray twice = TextureUtility::InvertTransparency(inverted);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_TRUE(Same(twice[i], pixels[i]));

    PixelArray made = TextureUtility::MakeColorTransparent(pixels, Color(1, 1, 1, 1));
    EXPECT_EQ(made[1].a, 0.0f);
    EXPECT_EQ(made[0].a, 0.25f);
    EXPECT_EQ(pixels[1].a, 1.0f);  // the array passed in keeps its alphas
}

TEST(ColorDiapason, KeepsTheHueRangeAndGreysTheRest) {
    const PixelArray pixels = {
        {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 1, 0.5f}, {1, 0, 1, 1}};
    // Both ends of the range are included: green (1/3) and blue (2/3) stay, as does cyan between
    // them. Red and magenta lie outside and become the mean of their channels, 1/3 and 2/3. The
    // alpha of the two limits is 0 here and does not matter.
    PixelArray kept = TextureUtility::ColorDiapason(pixels, Color(0, 1, 0, 0), Color(0, 0, 1, 0));
    EXPECT_NEAR(kept[0].r, 1.0f / 3, 1e-6f);  // red greyed
    EXPECT_EQ(kept[0].r, kept[0].b);
    EXPECT_TRUE(Same(kept[1], pixels[1]));
    EXPECT_TRUE(Same(kept[2], pixels[2]));
    EXPECT_TRUE(Same(kept[3], pixels[3]));
    EXPECT_NEAR(kept[4].g, 2.0f / 3, 1e-6f);
    // With the limits swapped no hue can lie at or above 2/3 and at or below 1/3, so everything
    // turns grey. The range is neither reordered nor wrapped through red.
    PixelArray reversed =
        TextureUtility::ColorDiapason(pixels, Color(0, 0, 1, 1), Color(0, 1, 0, 1));
    for (const Color& c : reversed)
        EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(reversed[3].a, 0.5f);
}

}  // namespace
