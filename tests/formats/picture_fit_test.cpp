// Pictures held to their pixel limits from the header alone, and large ones scaled down once,
// while they are decoded, to the side their use needs.
#include "formats/picture_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "formats/picture_codec.h"
#include "formats/picture_decoders.h"
#include "support/picture_writers.h"

namespace {

using platform::Color32;
using platform::DecodedImage;
using platform::DecodeImage;
using Bytes = std::vector<uint8_t>;

// A PNG signature and header chunk naming the size, and nothing else: any pixel work would
// fail on the missing data, so an answer about the size comes from the header alone.
Bytes PngHeaderOnly(uint32_t width, uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<uint8_t>(v >> shift));
    }
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

TEST(PictureLimits, TheHundredMegapixelLimitIsReadFromTheHeader) {
    struct Case {
        uint32_t width, height;
        bool refusedForSize;
    } cases[] = {
        {12500, 8000, false},                        // exactly 100 MP
        {12501, 8000, true},                         // 8,000 pixels more
        {10000, 10001, true}, {16384, 6103, false},  // 99,991,552 pixels, the longest side allowed
        {16385, 100, true},
    };
    for (const Case& c : cases) {
        DecodedImage image = DecodeImage(PngHeaderOnly(c.width, c.height));
        EXPECT_FALSE(image);
        const bool sizeMessage = image.error.find("are accepted") != std::string::npos;
        EXPECT_EQ(sizeMessage, c.refusedForSize)
            << c.width << " x " << c.height << ": " << image.error;
    }
    // One pixel past the limit, as the limit check sees a header.
    std::string error;
    EXPECT_FALSE(platform::CheckImageSize({"PNG", 10000, 10000}, {.maxPixels = 99'999'999}, error));
    EXPECT_NE(error.find("at most 99999999 pixels"), std::string::npos) << error;
}

TEST(PictureFit, SizesKeepTheirProportions) {
    struct Case {
        int64_t width, height, fit;
        int wantW, wantH;
    } cases[] = {
        {8000, 6000, 4096, 4096, 3072}, {6000, 8000, 4096, 3072, 4096},
        {4000, 3000, 4096, 4000, 3000}, {8000, 6000, 0, 8000, 6000},
        {20000, 3, 4096, 4096, 1},      {1001, 1001, 1000, 1000, 1000},
    };
    for (const Case& c : cases) {
        const platform::FittedSize got = platform::FitWithin(c.width, c.height, c.fit);
        EXPECT_EQ(got.width, c.wantW) << c.width << " x " << c.height;
        EXPECT_EQ(got.height, c.wantH) << c.width << " x " << c.height;
    }
}

TEST(PictureFit, AreaAveragingKeepsFlatColourAndMeansOfBlocks) {
    platform::Texture picture(6, 4);
    picture.set_name("photo");
    // Two-by-two blocks of one value each; the halves of the picture differ.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool dark = (x / 2 + y / 2) % 2 == 0;
            picture.SetPixel(x, y,
                             dark ? platform::Color(0, 0, 0, 1) : platform::Color(1, 1, 1, 1));
        }
    }
    picture.SetPixel(0, 0, platform::Color(1, 1, 1, 1));  // one bright pixel in a dark block
    platform::TexturePtr half = platform::DownscaleByArea(picture, 3, 2);
    ASSERT_EQ(half->width(), 3);
    ASSERT_EQ(half->height(), 2);
    EXPECT_EQ(half->name(), "photo");
    EXPECT_EQ(half->GetPixel32(0, 0), Color32(64, 64, 64, 255));  // 255 / 4, rounded
    EXPECT_EQ(half->GetPixel32(1, 0), Color32(255, 255, 255, 255));
    EXPECT_EQ(half->GetPixel32(2, 0), Color32(0, 0, 0, 255));
    EXPECT_EQ(half->GetPixel32(1, 1), Color32(0, 0, 0, 255));

    // A flat picture stays exactly flat at an uneven ratio.
    platform::Texture flat(97, 61);
    for (auto& p : flat.mutablePixels32())
        p = Color32(13, 200, 77, 128);
    platform::TexturePtr small = platform::DownscaleByArea(flat, 40, 25);
    for (const Color32& p : small->pixels32())
        ASSERT_EQ(p, Color32(13, 200, 77, 128));
}

TEST(PictureFit, AJpegComesOutScaledToTheSideAsked) {
    // Left half dark, right half light, so a scaled picture must keep the split in place.
    const Bytes jpeg = testing_support::WriteJpeg(1600, 1200, [](int x, int) {
        const uint8_t v = x < 800 ? 20 : 230;
        return std::array<uint8_t, 4>{v, v, v, 0};
    });
    struct Case {
        int64_t fit;
        int wantW, wantH;
    } cases[] = {{0, 1600, 1200}, {1600, 1600, 1200}, {700, 700, 525}, {150, 150, 113}};
    for (const Case& c : cases) {
        platform::DecodeLimits limits;
        limits.fitSide = c.fit;
        DecodedImage image = DecodeImage(jpeg, limits);
        ASSERT_TRUE(image) << image.error;
        EXPECT_EQ(image.texture->width(), c.wantW) << c.fit;
        EXPECT_EQ(image.texture->height(), c.wantH) << c.fit;
        const int w = image.texture->width(), h = image.texture->height();
        EXPECT_NEAR(image.texture->GetPixel32(w / 4, h / 2).r, 20, 6) << c.fit;
        EXPECT_NEAR(image.texture->GetPixel32(3 * w / 4, h / 2).r, 230, 6) << c.fit;
    }
}

}  // namespace
