// Pictures as cameras, phones, print shops and the web make them: CMYK and YCCK JPEGs,
// truncated or damaged JPEGs, 16-bit interlaced PNGs, EXIF orientations, WebP. Every file is
// written in code by the encoders of the formats' own libraries.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "formats/exif_orientation.h"
#include "formats/picture_codec.h"
#include "support/picture_writers.h"

namespace {

using platform::Color32;
using platform::DecodedImage;
using platform::DecodeImage;
using testing_support::Bytes;
using testing_support::JpegLayout;
using testing_support::JpegOptions;

// The three channels are far apart, so a swap of any two would exceed the tolerances used below.
constexpr Color32 kColour{200, 120, 40, 255};

// Shown pixel (x, y) counted from the top-left, as a viewer sees the picture.
Color32 Shown(const platform::Texture& t, int x, int y) {
    // Textures count rows from the bottom: in a picture 16 high, shown row 0 is texture row 15.
    return t.GetPixel32(x, t.height() - 1 - y);
}

// Alpha has no tolerance, because a JPEG must come out fully opaque and the other callers expect
// an exact value too.
void ExpectNear(Color32 got, Color32 want, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
    EXPECT_EQ(got.a, want.a) << what;
}

// Four-channel JPEGs hold inks, and those with an Adobe marker hold them upside down. Each case
// stores values that should show the same colour once the marker has been taken into account.
TEST(JpegDecoding, CmykAndYcckComeOutInTheirColoursAndOpaque) {
    // The ink for kColour with no black: cyan is what red lacks, and so on.
    const std::array<uint8_t, 4> ink = {255 - kColour.r, 255 - kColour.g, 255 - kColour.b, 0};
    // Adobe's way round stores 255 minus the ink. The inks for kColour are 55, 135 and 215, so the
    // stored values are the red, green and blue themselves, and no black is stored as 255.
    const std::array<uint8_t, 4> inverted = {kColour.r, kColour.g, kColour.b, 255};
    // Half black and no colour ink: a middle grey.
    const std::array<uint8_t, 4> halfBlack = {0, 0, 0, 128};
    // Black at 128 is stored as 127. With no other ink, each channel keeps 255 - 128 = 127, the
    // grey expected below.
    const std::array<uint8_t, 4> halfBlackInverted = {255, 255, 255, 127};
    struct Case {
        const char* name;
        JpegLayout layout;
        bool adobe;
        std::array<uint8_t, 4> stored;
        Color32 shown;
    } cases[] = {
        {"Adobe CMYK", JpegLayout::Cmyk, true, inverted, kColour},
        {"Adobe YCCK", JpegLayout::Ycck, true, inverted, kColour},
        {"plain CMYK", JpegLayout::Cmyk, false, ink, kColour},
        {"Adobe CMYK grey", JpegLayout::Cmyk, true, halfBlackInverted, Color32(127, 127, 127, 255)},
        {"plain CMYK grey", JpegLayout::Cmyk, false, halfBlack, Color32(127, 127, 127, 255)},
    };
    for (const Case& c : cases) {
        JpegOptions options;
        options.layout = c.layout;
        // The marker alone tells the decoder which way round the inks are. Reading the plain file
        // as Adobe's would show the opposite colours.
        options.adobeMarker = c.adobe;
        const Bytes jpeg = testing_support::WriteJpeg(
            16, 16, [&](int, int) { return c.stored; }, options);
        DecodedImage image = DecodeImage(jpeg);
        ASSERT_TRUE(image) << c.name << ": " << image.error;
        // The picture has one flat colour, so any pixel will do, and 4 covers the loss of JPEG and
        // of the colour conversion.
        ExpectNear(image.texture->GetPixel32(5, 9), c.shown, 4, c.name);
    }
}

TEST(JpegDecoding, RgbGreyAndProgressiveJpegsDecode) {
    struct Case {
        const char* name;
        JpegLayout layout;
        bool progressive;
        Color32 shown;
    } cases[] = {
        {"RGB", JpegLayout::Rgb, false, kColour},
        {"progressive RGB", JpegLayout::Rgb, true, kColour},
        {"grey", JpegLayout::Gray, false, Color32(200, 200, 200, 255)},
    };
    for (const Case& c : cases) {
        JpegOptions options;
        options.layout = c.layout;
        options.progressive = c.progressive;
        const Bytes jpeg = testing_support::WriteJpeg(
            24, 8,
            [](int, int) {
                // One source serves all three layouts. The grey layout takes the first value,
                // which is why its expected pixel is 200 in every channel.
                return std::array<uint8_t, 4>{200, 120, 40, 0};
            },
            options);
        DecodedImage image = DecodeImage(jpeg);
        ASSERT_TRUE(image) << c.name << ": " << image.error;
        EXPECT_EQ(image.texture->width(), 24);
        EXPECT_EQ(image.texture->height(), 8);
        ExpectNear(image.texture->GetPixel32(20, 2), c.shown, 4, c.name);
    }
}

// libjpeg only warns about such data and fills what is missing, so the decoder has to turn those
// warnings into a refusal.
TEST(JpegDecoding, TruncatedOrDamagedJpegIsRefusedNotShownGrey) {
    // The values change across the whole picture, up to 63 * 4 = 252, so it holds real detail and
    // no channel overflows.
    const Bytes good = testing_support::WriteJpeg(64, 64, [](int x, int y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4),
                                      static_cast<uint8_t>((x ^ y) * 4), 0};
    });
    // The whole file must decode, otherwise the refusals below would prove nothing.
    ASSERT_TRUE(DecodeImage(good));
    const Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() * 6 / 10));
    // Stray bytes before the frame header: "extraneous bytes before marker".
    Bytes stray = good;
    // Starts after the two-byte start marker and looks for the marker of a baseline frame header,
    // 0xff 0xc0. The loop must end after the insertion, or it would meet the same marker again
    // three bytes later and insert once more.
    for (size_t i = 2; i + 1 < stray.size(); ++i) {
        if (stray[i] == 0xff && stray[i + 1] == 0xc0) {
            stray.insert(stray.begin() + static_cast<long>(i), {0x12, 0x34, 0x56});
            break;
        }
    }
    // Had no marker been found, stray would equal the good file and the refusal below would be
    // tested on nothing.
    ASSERT_NE(stray.size(), good.size());
    for (const auto& [name, bytes] : {std::pair{"truncated", truncated}, {"stray bytes", stray}}) {
        DecodedImage image = DecodeImage(bytes);
        EXPECT_FALSE(image) << name;
        EXPECT_NE(image.error.find("JPEG data is damaged"), std::string::npos)
            << name << ": " << image.error;
    }
}

TEST(JpegDecoding, AProgressiveJpegOfTooManyScansIsRefused) {
    // Every scan is a pass over the picture; a picture of a few hundred real scans still
    // decodes, one of more is taken for a file made to keep the decoder busy.
    auto grey = [](int x, int y) {
        // The largest value is 7 * 20 + 7 = 147, so nothing overflows in the 8 x 8 picture. Being
        // so small, it can only be refused for its scans and not for its size.
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 20 + y), 0, 0, 0};
    };
    JpegOptions options;
    options.layout = JpegLayout::Gray;
    options.refinementSteps = 7;  // 442 scans
    // The two files lie on either side of the limit of 500 scans, so the first shows that the
    // limit is not too strict.
    EXPECT_TRUE(DecodeImage(testing_support::WriteJpeg(8, 8, grey, options)));
    options.refinementSteps = 9;  // 568 scans
    DecodedImage many = DecodeImage(testing_support::WriteJpeg(8, 8, grey, options));
    EXPECT_FALSE(many);
    EXPECT_NE(many.error.find("more than 500 scans"), std::string::npos) << many.error;
}

// 16-bit channel values that differ in every row and column and in their low byte.
std::array<uint16_t, 4> Deep(int x, int y) {
    // Large rows run past 16 bits and the casts wrap: 10 * 7000 + 77 = 70077 is stored as 4541.
    // That does no harm, since the expected pixels come from this same function.
    return {static_cast<uint16_t>(x * 9000 + y * 131), static_cast<uint16_t>(y * 7000 + 77),
            static_cast<uint16_t>((x + 3 * y) * 2500), static_cast<uint16_t>(65535 - y * 4000)};
}

uint8_t To8(uint16_t v) {
    // Scales 0 to 65535 down to 0 to 255, rounding to the nearest: 257 gives (65535 + 32767) /
    // 65535 = 1. The largest product still fits in 32 bits.
    return static_cast<uint8_t>((v * 255u + 32767u) / 65535u);
}

// An interlaced PNG sends its pixels in seven passes over 8 x 8 tiles. The sides 7 and 13 are no
// multiples of 8, so the tiles at the edges are incomplete, where rows are easily lost.
TEST(PngDecoding, SixteenBitInterlacedPngKeepsEveryRow) {
    for (bool interlaced : {true, false}) {
        testing_support::PngOptions options;
        options.interlaced = interlaced;
        // The plain layout is tested with the same pixels, so a failure of the interlaced one
        // alone points to the joining of its passes.
        const Bytes png = testing_support::WritePng(7, 13, Deep, options);
        DecodedImage image = DecodeImage(png);
        ASSERT_TRUE(image) << image.error;
        ASSERT_EQ(image.texture->width(), 7);
        ASSERT_EQ(image.texture->height(), 13);
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 7; ++x) {
                const auto c = Deep(x, y);
                const Color32 got = Shown(*image.texture, x, y);
                const std::string at =
                    (interlaced ? "interlaced " : "") + std::to_string(x) + "," + std::to_string(y);
                // A difference of 1 is allowed because dropping the low byte and rounding it can
                // differ by one.
                ASSERT_NEAR(got.r, To8(c[0]), 1) << at;
                ASSERT_NEAR(got.g, To8(c[1]), 1) << at;
                ASSERT_NEAR(got.b, To8(c[2]), 1) << at;
                ASSERT_NEAR(got.a, To8(c[3]), 1) << at;
            }
        }
    }
}

// Covers layouts with fewer channels or fewer bits than a texture holds. Grey must be copied to
// three channels, small depths spread over 0 to 255, palette entries looked up, and alpha set to
// 255 where the file has none.
TEST(PngDecoding, EveryLayoutBecomesRgba) {
    // Pixel (x, y) of a 4 x 2 picture: value x * 60 + y, index x, alpha 255 - x * 50.
    auto pixel = [](int x, int y) {
        // The largest value is 3 * 60 + 1 = 181 and the smallest alpha 255 - 150 = 105, so
        // everything fits in 8 bits.
        return std::array<uint16_t, 4>{uint16_t(x * 60 + y), uint16_t(x * 60 + y),
                                       uint16_t(x * 60 + y), uint16_t(255 - x * 50)};
    };
    // The indices 0 to 3 are just what two bits can hold.
    auto index = [](int x, int) { return std::array<uint16_t, 4>{uint16_t(x), 0, 0, 0}; };
    auto bit = [](int x, int y) { return std::array<uint16_t, 4>{uint16_t((x + y) % 2), 0, 0, 0}; };
    struct Case {
        const char* name;
        int layout;
        int depth;
        bool alpha;
        std::function<std::array<uint16_t, 4>(int, int)> stored;
        std::function<Color32(int, int)> shown;
    } cases[] = {
        {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, pixel,
         [](int x, int y) { return Color32(x * 60 + y, x * 60 + y, x * 60 + y, 255); }},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, pixel,
         [](int x, int y) { return Color32(x * 60 + y, x * 60 + y, x * 60 + y, 255); }},
        {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, pixel,
         [](int x, int y) { return Color32(x * 60 + y, x * 60 + y, x * 60 + y, 255 - x * 50); }},
        {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, bit,
         [](int x, int y) {
             // A single bit must become full black or full white: 1 shows as 255 and not as 1.
             const uint8_t v = (x + y) % 2 ? 255 : 0;
             return Color32(v, v, v, 255);
         }},
        {"palette 2 bits", PNG_COLOR_TYPE_PALETTE, 2, false, index,
         [](int x, int) {
             // Transparency belongs to the palette entry, so it is looked up with the same index
             // as the colour.
             const png_color c = testing_support::kPngPalette[x];
             return Color32(c.red, c.green, c.blue, testing_support::kPngPaletteAlpha[x]);
         }},
    };
    for (const Case& c : cases) {
        // At 4 x 2 some of the seven interlace passes are empty: the second starts at column 4 and
        // the third at row 4. The decoder has to cope with passes that hold no pixels.
        for (bool interlaced : {false, true}) {
            testing_support::PngOptions options;
            options.layout = c.layout;
            options.bitDepth = c.depth;
            options.interlaced = interlaced;
            DecodedImage image = DecodeImage(testing_support::WritePng(4, 2, c.stored, options));
            ASSERT_TRUE(image) << c.name << ": " << image.error;
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(Shown(*image.texture, x, y), c.shown(x, y))
                        << c.name << (interlaced ? " interlaced " : " ") << x << "," << y;
            }
        }
    }
}

// Stored 3 x 2 blocks of 8 x 8 pixels, one colour each:
//   A B C
//   D E F
const Color32 kBlocks[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},     {0, 0, 255, 255},
                            {255, 255, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};
// The letters follow the order of kBlocks, so each one serves directly as an index into it.
enum Block { A, B, C, D, E, F };

std::array<uint8_t, 4> StoredBlock(int x, int y) {
    // Whole-number division finds the block: pixel (17, 9) gives 1 * 3 + 2 = 5, which is F.
    const Color32 c = kBlocks[(y / 8) * 3 + x / 8];
    return {c.r, c.g, c.b, 255};
}

// How each orientation shows the blocks: the shown size in blocks and the blocks at the
// shown top-left, top-right and bottom-left corners.
struct Shown3x2 {
    // The values 1 to 8 are those of the EXIF orientation tag. From 5 on the picture lies on its
    // side, so columns and rows change places.
    int orientation;
    int columns, rows;
    Block topLeft, topRight, bottomLeft;
};
// No two rows agree in both upper corners, so those already tell the eight orientations apart. In
// number 6 the stored picture is turned clockwise: the left column D over A becomes the top row D
// A, and F comes to the bottom left. Entry i holds orientation i + 1.
const Shown3x2 kOrientations[] = {
    {1, 3, 2, A, C, D}, {2, 3, 2, C, A, F}, {3, 3, 2, F, D, C}, {4, 3, 2, D, F, A},
    {5, 2, 3, A, D, C}, {6, 2, 3, D, A, F}, {7, 2, 3, F, C, D}, {8, 2, 3, C, F, A},
};

void ExpectShownAs(const DecodedImage& image, const Shown3x2& want, int tolerance,
                   const std::string& what) {
    // A failed assertion leaves only this helper, so the calling loop goes on to the other
    // orientations.
    ASSERT_TRUE(image) << what << ": " << image.error;
    const platform::Texture& t = *image.texture;
    ASSERT_EQ(t.width(), want.columns * 8) << what;
    ASSERT_EQ(t.height(), want.rows * 8) << what;
    // The points lie 3 or 4 pixels inside their blocks, away from the edges where JPEG blurs
    // neighbouring colours. At 24 wide the right one is column 20, inside the third block's 16 to
    // 23.
    ExpectNear(Shown(t, 3, 3), kBlocks[want.topLeft], tolerance, what + " top-left");
    ExpectNear(Shown(t, t.width() - 4, 3), kBlocks[want.topRight], tolerance, what + " top-right");
    ExpectNear(Shown(t, 3, t.height() - 4), kBlocks[want.bottomLeft], tolerance,
               what + " bottom-left");
}

TEST(ExifOrientation, EveryOrientationOfAJpegShowsThePictureUpright) {
    for (const Shown3x2& o : kOrientations) {
        // EXIF data states its own byte order, and both are in use, so each orientation is read
        // both ways.
        for (bool bigEndian : {false, true}) {
            JpegOptions options;
            options.app1 = {testing_support::ExifBlock(o.orientation, bigEndian)};
            const Bytes jpeg = testing_support::WriteJpeg(24, 16, StoredBlock, options);
            // JPEG spreads strong colours a little between blocks, hence the tolerance of 12, far
            // less than the difference between any two blocks.
            ExpectShownAs(DecodeImage(jpeg), o, 12,
                          "orientation " + std::to_string(o.orientation) +
                              (bigEndian ? " (big-endian)" : ""));
        }
    }
}

TEST(ExifOrientation, PngAndWebpOrientationsAreAppliedToo) {
    // One orientation is enough here, since the turning itself is tested above and only finding
    // the tag in other formats is new. A quarter turn also changes the size, so a tag that was
    // overlooked fails at once.
    const Shown3x2& turned = kOrientations[5];  // 6: shown a quarter turn clockwise
    testing_support::PngOptions pngOptions;
    pngOptions.bitDepth = 8;
    pngOptions.exif = testing_support::ExifBlock(6, false, false);
    const Bytes png = testing_support::WritePng(
        24, 16,
        [](int x, int y) {
            const auto c = StoredBlock(x, y);
            return std::array<uint16_t, 4>{c[0], c[1], c[2], c[3]};
        },
        pngOptions);
    // PNG loses nothing, so the colours must match exactly after the turn, and the same holds for
    // the lossless WebP below.
    ExpectShownAs(DecodeImage(png), turned, 0, "PNG");

    std::vector<uint8_t> rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            // The rows are added from the top down, the order in which the picture is shown, so no
            // flip is needed before encoding.
            const auto c = StoredBlock(x, y);
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    }
    const Bytes webp =
        testing_support::WriteWebp(24, 16, rgba, true, testing_support::ExifBlock(6, true, false));
    ExpectShownAs(DecodeImage(webp), turned, 0, "WebP");
}

// A wrong orientation is worse than none, so unreadable data must give the picture as stored. Each
// bad case is a small change to a block that reads correctly.
TEST(ExifOrientation, ReaderGivesUprightForAnythingItCannotTrust) {
    using platform::ExifOrientation;
    using platform::ReadExifOrientation;
    const Bytes six = testing_support::ExifBlock(6);
    // The unchanged block must give its turn, otherwise the upright results below could come from
    // a reader that never finds anything.
    EXPECT_EQ(ReadExifOrientation(six), ExifOrientation::TurnedClockwise);
    EXPECT_EQ(ReadExifOrientation(testing_support::ExifBlock(8, true, false)),
              ExifOrientation::TurnedCounterClockwise);
    // Only 1 to 8 are orientations, so 9 and 0 are the nearest values outside.
    Bytes outOfRange = testing_support::ExifBlock(9);
    Bytes zero = testing_support::ExifBlock(0);
    Bytes wrongType = six;
    // Counts past the 6-byte prefix, the 8-byte TIFF header, the 2-byte entry count, one whole
    // entry of 12 bytes and the 2-byte tag of the next, which is where the type of that entry
    // begins.
    wrongType[6 + 8 + 2 + 12 + 2] = 4;  // the Orientation entry says LONG
    Bytes farDirectory = six;
    // The header's bytes 4 to 7 hold the distance to the first directory. The reader must check it
    // against the length before following it.
    farDirectory[6 + 4] = 0xf0;  // the first directory lies past the end
    Bytes badOrder = six;
    // The first letter of the header names the byte order. With an unknown one no later number can
    // be read.
    badOrder[6] = 'X';
    // Besides the changed blocks, an empty one is tried, one that ends inside the TIFF header,
    // since 10 is less than 6 + 8, and one that lacks its last 8 bytes.
    const Bytes cases[] = {{},
                           Bytes(six.begin(), six.begin() + 10),
                           Bytes(six.begin(), six.end() - 8),
                           outOfRange,
                           zero,
                           wrongType,
                           farDirectory,
                           badOrder};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ReadExifOrientation(cases[i]), ExifOrientation::Upright) << "case " << i;
}

std::vector<uint8_t> NoisyRgba(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    // The cast keeps the lowest 8 bits, which gives an uneven pattern without a random generator.
    // Every fourth byte is an alpha, so transparency varies too.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 73 + (i >> 3) * 29);
    return rgba;
}

TEST(WebpDecoding, LosslessWebpDecodesExactlyAndLossyClosely) {
    const std::vector<uint8_t> rgba = NoisyRgba(5, 3);
    DecodedImage image = DecodeImage(testing_support::WriteWebp(5, 3, rgba, true));
    ASSERT_TRUE(image) << image.error;
    ASSERT_EQ(image.texture->width(), 5);
    ASSERT_EQ(image.texture->height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The source rows run from the top, four bytes to a pixel, so pixel (2, 1) starts at
            // (1 * 5 + 2) * 4 = 28.
            const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * 5 + x) * 4;
            EXPECT_EQ(Shown(*image.texture, x, y), Color32(p[0], p[1], p[2], p[3]))
                << x << "," << y;
        }
    }
    std::vector<uint8_t> solid;
    for (int i = 0; i < 32 * 32; ++i)
        solid.insert(solid.end(), {kColour.r, kColour.g, kColour.b, 255});
    DecodedImage lossy = DecodeImage(testing_support::WriteWebp(32, 32, solid, false));
    ASSERT_TRUE(lossy) << lossy.error;
    // Lossy coding shifts colours slightly even on a flat picture, so this pixel from the middle
    // may differ by 6.
    ExpectNear(lossy.texture->GetPixel32(16, 16), kColour, 6, "lossy");
}

TEST(WebpDecoding, DamagedAndOversizedWebpAreRefused) {
    const Bytes good = testing_support::WriteWebp(40, 30, NoisyRgba(40, 30), true);
    const Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // An extended header announcing a 20000 x 20000 canvas and nothing after it.
    Bytes huge = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E',  'B',  'P',  'V',  'P',  '8',
                  'X', 10,  0,   0,   0,  0, 0, 0, 0,   0x1f, 0x4e, 0x00, 0x1f, 0x4e, 0x00};
    // The canvas is stored as size minus one in three bytes, lowest first: 0x4e1f is 19999, so
    // 20000. The RIFF length 22 is 4 for the name, 8 for the chunk header and 10 for its contents,
    // so the file is consistent and only its size can be at fault.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* fragment;
    } cases[] = {
        {"truncated", truncated, "WebP"},
        {"huge canvas", huge, "at most 16384"},
        {"header only", Bytes(good.begin(), good.begin() + 12), "WebP"},
    };
    for (const Case& c : cases) {
        DecodedImage image = DecodeImage(c.bytes);
        EXPECT_FALSE(image) << c.name;
        // The refusal must name the format or the limit, so a player can be told more than that
        // loading failed.
        EXPECT_NE(image.error.find(c.fragment), std::string::npos) << c.name << ": " << image.error;
    }
}

TEST(PictureLimits, CallersCanAskForSmallerLimits) {
    const Bytes jpeg = testing_support::WriteJpeg(64, 32, [](int, int) {
        return std::array<uint8_t, 4>{1, 2, 3, 0};
    });
    // Only one limit is lowered at a time, so each message can come only from the limit it names.
    // The width of 64 exceeds 48, although the height of 32 does not.
    platform::DecodeLimits small;
    small.maxSide = 48;
    DecodedImage wide = DecodeImage(jpeg, small);
    EXPECT_FALSE(wide);
    EXPECT_NE(wide.error.find("at most 48 pixels on a side"), std::string::npos) << wide.error;
    platform::DecodeLimits few;
    // 64 x 32 makes 2048 pixels, over 1000, while both sides stay within the default side limit.
    few.maxPixels = 1000;
    DecodedImage many = DecodeImage(jpeg, few);
    EXPECT_FALSE(many);
    EXPECT_NE(many.error.find("at most 1000 pixels"), std::string::npos) << many.error;
    // The same bytes decode under the default limits, so both refusals came from the smaller
    // limits and not from the file.
    EXPECT_TRUE(DecodeImage(jpeg));
}

}  // namespace
