/*
 * Checks that textures survive being written as PNG and read back, and that broken, oversized or
 * special files are refused with a reason. Pictures go from the encoder both to the project's own
 * decoder and to SDL2_image, since an error shared by encoder and decoder would cancel out in a
 * plain round trip. Textures count rows from the bottom and PNG from the top, so both paths have
 * to turn the rows over. Tests that need files make them under the temporary folder with the
 * process id in the name, and remove them at the end.
 */
#include "formats/picture_codec.h"
#include "formats/png_encoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/hostile_files.h"

namespace {

using platform::Color32;
using platform::Texture;

// Varied pixels, every channel and alpha included, so filters and rows are all exercised.
Texture NoisyTexture(int width, int height, unsigned seed) {
    Texture t(width, height);
    // The same seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 rng(seed);
    for (auto& p : t.mutablePixels32()) {
        uint32_t v = rng();
        p = Color32(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >> 24) & 0xff);
    }
    // A smooth stripe, so that Up and Sub filters are both chosen somewhere.
    for (int y = 0; y < height / 2; ++y) {
        // The stripe fills the lower half of the rows and changes by one from column to column and
        // row to row. A picture one row high has none, as 1 / 2 is 0, and stays pure noise.
        for (int x = 0; x < width; ++x) {
            t.mutablePixels32()[y * width + x] = Color32(x % 256, y % 256, 7, 255);
        }
    }
    return t;
}

// Decodes with SDL2_image, which does not share code with our encoder, into rows from the
// bottom like a texture.
std::vector<Color32> DecodeWithSDLImage(const std::vector<uint8_t>& png, int& width, int& height) {
    // The stream reads straight from png's memory, so png must stay alive until the stream is
    // closed. Loading does not close it, which is why that is done here in either case.
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. After a
    // failure the sizes keep the caller's zeros, so the caller's own size checks fail too.
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded)
        return {};
    // This format has its bytes in the order red, green, blue, alpha on any machine, which is what
    // the copy into Color32 below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    width = rgba->w;
    height = rgba->h;
    std::vector<Color32> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows are copied one at a time because a surface row may be padded beyond its pixels. The
        // row taken is height - 1 - y, so the top row of the surface lands last.
        std::memcpy(&out[static_cast<size_t>(y) * width],
                    static_cast<uint8_t*>(rgba->pixels) + (height - 1 - y) * rgba->pitch,
                    4 * static_cast<size_t>(width));
    }
    SDL_FreeSurface(rgba);
    return out;
}

TEST(PngCodec, EncodedPictureDecodesIdenticallyInAnIndependentDecoder) {
    // The sizes run from a single pixel through odd widths to one column past 256, where the
    // stripe's red wraps around to 0.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {64, 33}, {257, 100}}) {
        // The seed comes from the size, so each picture has its own noise: 3 x 2 gives 95.
        Texture t = NoisyTexture(w, h, static_cast<unsigned>(w * 31 + h));
        std::vector<uint8_t> png = platform::EncodePNG(t);
        int dw = 0, dh = 0;
        std::vector<Color32> decoded = DecodeWithSDLImage(png, dw, dh);
        ASSERT_EQ(dw, w);
        ASSERT_EQ(dh, h);
        EXPECT_EQ(decoded, t.pixels32()) << w << " x " << h;
    }
}

TEST(PngCodec, RowZeroIsTheBottomOfTheTexture) {
    Texture t(1, 2);
    t.mutablePixels32()[0] = Color32(255, 0, 0, 255);  // bottom
    t.mutablePixels32()[1] = Color32(0, 0, 255, 255);  // top
    platform::DecodedImage back = platform::DecodePNG(platform::EncodePNG(t));
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.texture->GetPixel32(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(back.texture->GetPixel32(0, 1), Color32(0, 0, 255, 255));
    int w = 0, h = 0;
    // The second decoder is needed here: if encoder and decoder both forgot to turn the rows over,
    // the round trip above would still pass.
    std::vector<Color32> sdl = DecodeWithSDLImage(platform::EncodePNG(t), w, h);
    ASSERT_EQ(sdl.size(), 2u);
    EXPECT_EQ(sdl[0], Color32(255, 0, 0, 255));
}

TEST(PngCodec, DecodeRoundTripsAndKeepsSizes) {
    Texture t = NoisyTexture(40, 17, 5);
    // Uses DecodeImage, which is not told that the bytes are PNG and has to find out. The sides
    // differ, so swapping them would be noticed.
    platform::DecodedImage back = platform::DecodeImage(platform::EncodePNG(t));
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.texture->width(), 40);
    EXPECT_EQ(back.texture->height(), 17);
    EXPECT_EQ(back.texture->pixels32(), t.pixels32());
}

// A texture without pixels may exist, but a PNG of zero width may not, so the encoder throws.
TEST(PngCodec, EmptyTextureCannotBeEncoded) {
    EXPECT_THROW(platform::EncodePNG(Texture(0, 5)), std::invalid_argument);
}

// A PNG whose header claims a size, with no pixel data behind it.
std::vector<uint8_t> HeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = platform::EncodePNG(Texture(1, 1));
    // Width and height sit at bytes 16 and 20, after the 8-byte signature and the length and name
    // of the first chunk, with the highest byte first. 16385 becomes 0, 0, 0x40, 1. The chunk's
    // checksum is left as it was, so the tests expect the complaint about size to come before one
    // about the checksum.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    return png;
}

TEST(PngCodec, BadInputGivesAnErrorText) {
    std::vector<uint8_t> good = platform::EncodePNG(NoisyTexture(50, 50, 9));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> damaged = good;
    // XOR with a value that is not zero changes the byte whatever it was.
    damaged[good.size() / 2] ^= 0x5a;
    std::vector<uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    const std::string text = "this is not a picture";
    // 16385 is one over the side limit. 12000 x 12000 passes that limit but makes 144 million
    // pixels, so it reaches the second one. The largest claim has to be caught by its sides,
    // before a product of the two is relied on.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* fragment;
    } cases[] = {
        {"empty", {}, "empty"},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a picture"},
        {"signature only", signatureOnly, "truncated"},
        {"truncated", truncated, "PNG"},
        {"damaged", damaged, "PNG"},
        {"too wide", HeaderOnly(16385, 10), "at most 16384"},
        {"too many pixels", HeaderOnly(12000, 12000), "100 megapixels"},
        {"zero size", HeaderOnly(0, 10), "no pixels"},
        {"huge claim", HeaderOnly(0xffffffffu, 0xffffffffu), "at most 16384"},
    };
    for (const Case& c : cases) {
        platform::DecodedImage png = platform::DecodePNG(c.bytes);
        EXPECT_FALSE(png) << c.name;
        EXPECT_NE(png.error.find(c.fragment), std::string::npos) << c.name << ": " << png.error;
        // The general entry point must refuse the same bytes. Only some error text is required,
        // since its wording may differ once it has looked for the kind of picture.
        platform::DecodedImage any = platform::DecodeImage(c.bytes);
        EXPECT_FALSE(any) << c.name;
        EXPECT_FALSE(any.error.empty()) << c.name;
    }
}

TEST(PngCodec, OversizedJpegAndBmpHeadersAreRefusedBeforeDecoding) {
    // JPEG: SOI, then a baseline frame header claiming 20000 x 20000.
    std::vector<uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00, 0xff,
                                 0xc0, 0x00, 0x11, 0x08, 0x4e, 0x20, 0x4e, 0x20};
    // 0x4e20 is 20000, given once for the height and once for the width. The bytes end right
    // there, so a message with the size can only have come from the header.
    platform::DecodedImage j = platform::DecodeImage(jpeg);
    EXPECT_FALSE(j);
    EXPECT_NE(j.error.find("JPEG picture is 20000 x 20000"), std::string::npos) << j.error;
    // 54 bytes are the 14-byte file header and the 40-byte picture header, with no pixels after
    // them. Its numbers have the lowest byte first: 0x10, 0x27 is 10000.
    std::vector<uint8_t> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    bmp[18] = 0x10;  // width 10000 + ...
    bmp[19] = 0x27;
    bmp[22] = 0x10;
    bmp[23] = 0x27;
    bmp[24] = 0x01;  // height 10000 + 65536
    // The width of 10000 is within the limit, so it is the height of 75536 that must be refused.
    platform::DecodedImage b = platform::DecodeImage(bmp);
    EXPECT_FALSE(b);
    EXPECT_NE(b.error.find("BMP"), std::string::npos) << b.error;
}

TEST(PngCodec, JpegWrittenBySdlImageDecodes) {
    // A JPEG from another encoder than the one the JPEG tests use.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // One flat colour loses very little in JPEG, so the channels can be checked to within 4.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    // The process id keeps two runs at the same time from writing to one file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("jigsaw_png_codec_" + std::to_string(getpid()) + ".jpg");
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    platform::DecodedImage image = platform::LoadImageFile(path.string());
    // Removed before the assertions, so the file does not stay behind when decoding failed.
    std::filesystem::remove(path);
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(image.texture->width(), 16);
    EXPECT_EQ(image.texture->height(), 8);
    Color32 p = image.texture->GetPixel32(3, 3);
    EXPECT_NEAR(p.r, 200, 4);
    EXPECT_NEAR(p.g, 100, 4);
    EXPECT_NEAR(p.b, 50, 4);
    EXPECT_EQ(p.a, 255);
}

TEST(PngCodec, SavePngFileWritesAndFailsLoudly) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("jigsaw_png_codec_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Texture t = NoisyTexture(9, 4, 3);
    platform::SavePNGFile((dir / "a.png").string(), t);
    platform::DecodedImage back = platform::LoadImageFile((dir / "a.png").string());
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.texture->pixels32(), t.pixels32());
    // Saving does not create missing folders and reports by throwing, whereas loading reports in
    // its result, as the next lines check.
    EXPECT_THROW(platform::SavePNGFile((dir / "missing" / "a.png").string(), t),
                 std::runtime_error);
    EXPECT_FALSE(platform::LoadImageFile((dir / "nothing.png").string()));
    platform::DecodedImage folder = platform::LoadImageFile(dir.string());
    EXPECT_FALSE(folder);
    EXPECT_NE(folder.error.find("is a folder"), std::string::npos) << folder.error;
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A picture file from outside is read only when it is a regular file within the byte limit:
// a 20 GB sparse file, a link to /dev/zero and a pipe are refused at once, each with its kind
// (they used to end the game in std::bad_alloc or hang it), and a file that is no picture or
// a damaged one says which.
TEST(LoadImageFile, RefusesHugeSpecialAndBrokenFilesByKindWithoutReadingThem) {
    namespace fs = std::filesystem;
    using platform::PictureProblem;
    const fs::path dir =
        fs::temp_directory_path() / ("jigsaw_hostile_load_" + std::to_string(::getpid()));
    // Process ids come round again. A leftover folder would make the link and the pipe below fail
    // because their names exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // 20 shifted by 30 bits is 20 GiB, which needs the wide off_t: as an int the shift would
    // overflow. A sparse file takes almost no disk space.
    ASSERT_TRUE(testing_support::MakeSparseFile(dir / "huge.png", off_t{20} << 30));
    fs::create_symlink("/dev/zero", dir / "zero.png");
    // Opening a pipe to read normally waits until somebody opens it to write, and nobody does
    // here.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // file is loaded.
    std::ofstream(dir / "notes.png") << "not a picture";
    {
        platform::Texture t(32, 32);
        const std::vector<uint8_t> png = platform::EncodePNG(t);
        // Half the bytes keep the PNG signature, so the file counts as a damaged picture and not
        // as something that is no picture.
        std::ofstream(dir / "cut.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size() / 2));
    }
    const struct {
        const char* name;
        PictureProblem problem;
    } cases[] = {
        {"huge.png", PictureProblem::TooLarge},
        {"zero.png", PictureProblem::NotARegularFile},
        {"pipe.png", PictureProblem::NotARegularFile},
        {"notes.png", PictureProblem::NotAPicture},
        {"cut.png", PictureProblem::Damaged},
        {"gone.png", PictureProblem::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedImage image;
        // Loading runs inside a helper that reports whether it got stuck on the pipe, so a
        // blocking read fails the test and does not hang it.
        EXPECT_TRUE(testing_support::RunReleasingPipe(dir / "pipe.png", [&] {
            image = platform::LoadImageFile((dir / c.name).string());
        })) << "the read waited on the pipe";
        EXPECT_FALSE(image);
        EXPECT_EQ(image.problem, c.problem) << image.error;
        // Each kind of refusal in the table must also have a text to show.
        EXPECT_FALSE(platform::PictureProblemText(image.problem).empty());
    }
    fs::remove_all(dir);
}

}  // namespace
