/*
 * Checks creating, scaling and quarter-turning of pictures, both as textures and as plain pixel
 * arrays. Scaling is compared with the texture's own float sample and may differ by one 8-bit
 * step, while turns must match exactly. For arrays, Numbered writes each pixel's index into red
 * and Numbers reads it back, so a turn can be checked as a list of integers. Pixel arrays carry no
 * size of their own, so the caller passes width and height and must swap them after each turn.
 */
#include <gtest/gtest.h>

#include <array>

#include "imaging_helpers.h"

namespace {

using namespace imaging_test;

TEST(CreateTexture, FillsEveryPixelAndPixelArraysMayBeEmpty) {
    TexturePtr t = TextureUtility::CreateTexture(3, 2, Color(1, 0.5f, 0, 1));
    ASSERT_EQ(t->width(), 3);
    EXPECT_TRUE(t->mipmaps());
    EXPECT_TRUE(t->name().empty());
    for (const Color32& p : t->pixels32())
        EXPECT_EQ(p, Color32(255, 128, 0, 255));
    EXPECT_EQ(TextureUtility::CreatePixelArray(4, 5, Color(0, 0, 1, 1)).size(), 20u);
    EXPECT_TRUE(TextureUtility::CreatePixelArray(0, 5, Color()).empty());
    EXPECT_TRUE(TextureUtility::CreatePixelArray(5, 0, Color()).empty());
    EXPECT_THROW(TextureUtility::CreatePixelArray(-1, 5, Color()), std::invalid_argument);
}

// Two kinds of failure are kept apart: a bad size logs a warning and returns null, a null source
// throws.
TEST(Scale, RefusesTargetsBelowOneByOne) {
    TexturePtr source = RandomTexture(4, 4, 1);
    for (auto [w, h] : {std::pair{0, 100}, {100, -1}, {0, 0}}) {
        platform::LogCapture log;
        EXPECT_EQ(TextureUtility::Scale(source, w, h), nullptr);
        EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                                 "Scale is impossible! Target size should be at least 1x1"));
    }
    EXPECT_THROW(TextureUtility::Scale(nullptr, 2, 2), std::invalid_argument);
}

// The target pixel's lower-left corner is the sample point: u = x / W, v = y / H. The filter
// works in fixed point, within one 8-bit step of the texture's float sample.
TEST(Scale, SamplesAtTheTargetPixelsLowerLeftCorner) {
    TexturePtr source = RandomTexture(2, 2, 7);
    // Doubling 2 x 2 puts target column 1 at u = 0.25 and column 2 at u = 0.5; sampling at pixel
    // centres would give 0.375 and 0.625 instead.
    TexturePtr scaled = TextureUtility::Scale(source, 4, 4);
    ASSERT_EQ(scaled->width(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const float u = x / 4.0f, v = y / 4.0f;  // 0, 0.25, 0.5, 0.75: never 1
            EXPECT_LE(MaxStep(std::vector{At(scaled, x, y)},
                              std::vector{platform::ToColor32(source->GetPixelBilinear(u, v))}),
                      1)
                << x << ", " << y;
        }
    }
    TexturePtr one = TextureUtility::Scale(source, 1, 1);
    EXPECT_LE(MaxStep(std::vector{At(one, 0, 0)},
                      std::vector{platform::ToColor32(source->GetPixelBilinear(0, 0))}),
              1);
}

// Every target pixel within one 8-bit step of the texture's own bilinear sample, for both
// wrap modes, shrinking and growing, over sizes that end the vector loops early.
TEST(Scale, StaysWithinOneStepOfTheTexturesBilinearSample) {
    // Each entry is source width, source height, target width, target height.
    std::vector<std::array<int, 4>> cases = {{5, 3, 11, 7}, {16, 9, 4, 3},  {7, 7, 7, 7},
                                             {1, 1, 3, 2},  {9, 4, 1, 13},  {40, 30, 20, 15},
                                             {2, 2, 1, 1},  {158, 6, 79, 3}};
    for (auto [w, h] : EdgeSizes()) {
        cases.push_back({w, h, 2 * w + 1, h + 2});
        // The max keeps a 1-pixel side from halving to 0, which Scale refuses; 7 x 5 becomes 3 x
        // 2.
        cases.push_back({w, h, std::max(1, w / 2), std::max(1, h / 2)});
        cases.push_back({2 * w, 2 * h, w, h});  // exact halves take their own path
    }
    for (auto wrap : {platform::TextureWrapMode::Repeat, platform::TextureWrapMode::Clamp}) {
        for (auto [sw, sh, tw, th] : cases) {
            TexturePtr source = RandomTexture(sw, sh, static_cast<unsigned>(sw * tw + th));
            source->set_wrapMode(wrap);
            source->set_name("named");
            TexturePtr scaled = TextureUtility::Scale(source, tw, th);
            // The name set on the source must not carry over to the scaled copy.
            EXPECT_TRUE(scaled->name().empty());
            std::vector<Color32> sampled;
            for (int y = 0; y < th; ++y) {
                for (int x = 0; x < tw; ++x) {
                    // Dividing x by the width directly keeps u below 1, so the last column never
                    // samples at the far edge.
                    const float u = static_cast<float>(x) / static_cast<float>(tw);
                    const float v = static_cast<float>(y) / static_cast<float>(th);
                    sampled.push_back(platform::ToColor32(source->GetPixelBilinear(u, v)));
                }
            }
            EXPECT_LE(MaxStep(scaled->pixels32(), sampled), 1)
                << sw << "x" << sh << " -> " << tw << "x" << th;
        }
    }
}

// A float holds whole numbers exactly up to 2^24, far above the 70 * 131 = 9170 used here, so
// indices survive the trip.
PixelArray Numbered(int n) {
    PixelArray a;
    for (int i = 0; i < n; ++i)
        a.push_back(Color(static_cast<float>(i), 0, 0, 1));
    return a;
}

std::vector<int> Numbers(const PixelArray& a) {
    std::vector<int> out;
    for (const Color& c : a)
        out.push_back(static_cast<int>(c.r));
    return out;
}

TEST(Rotate90, QuarterTurnMappingsOfAThreeByTwoArray) {
    // Bottom row 0 1 2, top row 3 4 5.
    const PixelArray source = Numbered(6);
    // The result is 2 wide and 3 high. Pixel 0 at (0, 0) moves to (1, 0) and pixel 3 at (0, 1) to
    // (0, 0), so the new bottom row reads 3 0.
    EXPECT_EQ(Numbers(TextureUtility::Rotate90(source, 3, 2, false)),
              (std::vector<int>{3, 0, 4, 1, 5, 2}));
    EXPECT_EQ(Numbers(TextureUtility::Rotate90(source, 3, 2, true)),
              (std::vector<int>{2, 5, 1, 4, 0, 3}));
    EXPECT_EQ(Numbers(source), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // source unchanged
}

TEST(Rotate90, TurnsUndoEachOther) {
    const int w = 70, h = 131;  // more than one tile, not a multiple of it
    PixelArray source = Numbered(w * h);
    PixelArray a = source;
    int aw = w, ah = h;
    for (int i = 0; i < 4; ++i) {
        // Width and height must describe the array as it is now, hence the swap after every turn:
        // 70 x 131, then 131 x 70.
        a = TextureUtility::Rotate90(a, aw, ah, false);
        std::swap(aw, ah);
    }
    EXPECT_EQ(Numbers(a), Numbers(source));
    PixelArray back =
        TextureUtility::Rotate90(TextureUtility::Rotate90(source, w, h, false), h, w, true);
    EXPECT_EQ(Numbers(back), Numbers(source));
}

// Over sizes that end the 4 x 4 blocks and the 16 x 512 tiles anywhere, and one large enough
// to be written past the caches.
TEST(Rotate90, TextureTurnCopiesBytesByTheSameMapping) {
    // EdgeSizes returns a reference to a shared constant list, so this copy is what gets extended.
    std::vector<std::pair<int, int>> sizes = EdgeSizes();
    sizes.insert(sizes.end(), {{70, 5}, {130, 67}, {4, 4}, {8, 12}, {21, 519}, {1501, 1399}});
    for (auto [W, H] : sizes) {
        TexturePtr source = RandomTexture(W, H, static_cast<unsigned>(3 + W * H));
        for (bool clockwise : {false, true}) {
            TexturePtr turned = TextureUtility::Rotate90(source, clockwise);
            ASSERT_EQ(turned->width(), H);
            ASSERT_EQ(turned->height(), W);
            for (int b = 0; b < H; ++b) {
                for (int a = 0; a < W; ++a) {
                    // ccw: (a, b) -> (H - 1 - b, a); cw: (a, b) -> (b, W - 1 - a).
                    const Color32 expected = At(source, a, b);
                    const Color32 got =
                        clockwise ? At(turned, b, W - 1 - a) : At(turned, H - 1 - b, a);
                    // Stops at the first wrong pixel, whose source position is printed.
                    ASSERT_EQ(got, expected) << W << " x " << H << (clockwise ? " cw" : " ccw")
                                             << " at " << a << ", " << b;
                }
            }
        }
    }
}

TEST(Rotate90, WrongArrayLengthIsAnError) {
    EXPECT_THROW(TextureUtility::Rotate90(Numbered(5), 3, 2, false), std::invalid_argument);
    // The length alone would pass, since -3 * -2 = 6, so the signs have to be checked as well.
    EXPECT_THROW(TextureUtility::Rotate90(Numbered(6), -3, -2, false), std::invalid_argument);
    // An empty array with a zero side is consistent, 0 * 4 = 0, and turns into an empty array.
    EXPECT_TRUE(TextureUtility::Rotate90(PixelArray{}, 0, 4, true).empty());
}

}  // namespace
