// Writes the seed inputs of the picture fuzz programs: small JPEGs in every colour layout
// (with and without EXIF orientation), PNGs of several depths and layouts, WebPs, and EXIF
// blocks. The fuzzers start from these and mutate copies; the files here never change.
//
//   make_fuzz_seeds [--out DIR]
//
// Without --out it writes into fuzz/corpus/ of the source tree.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/texture.h"
#include "formats/png_encoder.h"
#include "support/picture_writers.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;

// Creates the folder with its parents first, because ofstream does not create folders. A failed
// open leaves the stream's error state set, so the one check after the write reports that case
// too. An existing file is replaced.
bool Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
        return false;
    }
    return true;
}

// The products fit a byte for the sizes used here: in the 16 x 8 JPEGs the last pixel (15, 7)
// gives 240, 112, 176 and 150. From x = 16 the first channel would wrap to 0.
std::array<uint8_t, 4> Gradient(int x, int y) {
    return {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16),
            static_cast<uint8_t>((x + y) * 8), static_cast<uint8_t>(255 - x * y)};
}

bool JpegSeeds(const fs::path& dir) {
    using testing_support::JpegLayout;
    using testing_support::JpegOptions;
    struct Seed {
        const char* name;
        JpegLayout layout;
        bool adobe;
        bool progressive;
        int orientation;  // 0: no EXIF block
    } seeds[] = {
        {"rgb.jpg", JpegLayout::Rgb, true, false, 0},
        {"progressive.jpg", JpegLayout::Rgb, true, true, 0},
        {"grey.jpg", JpegLayout::Gray, true, false, 0},
        {"cmyk_adobe.jpg", JpegLayout::Cmyk, true, false, 0},
        {"cmyk_plain.jpg", JpegLayout::Cmyk, false, false, 0},
        {"ycck.jpg", JpegLayout::Ycck, true, true, 0},
        {"exif6.jpg", JpegLayout::Rgb, true, false, 6},
    };
    bool ok = true;
    for (const Seed& s : seeds) {
        JpegOptions options;
        options.layout = s.layout;
        options.adobeMarker = s.adobe;
        options.progressive = s.progressive;
        options.quality = 50;
        if (s.orientation)
            options.app1 = {testing_support::ExifBlock(s.orientation)};
        // The &= still calls Write after an earlier failure, so one bad file does not hold back
        // the others, yet the result stays false.
        ok &= Write(dir, s.name, testing_support::WriteJpeg(16, 8, Gradient, options));
    }
    return ok;
}

bool PngSeeds(const fs::path& dir) {
    // At 6 x 5 the largest samples are 5 * 9000 = 45000 and 4 * 7000 = 28000, inside 16 bits; x =
    // 8 would overflow to 6464.
    auto deep = [](int x, int y) {
        return std::array<uint16_t, 4>{static_cast<uint16_t>(x * 9000),
                                       static_cast<uint16_t>(y * 7000), 1234, 65535};
    };
    auto shallow = [](int x, int y) {
        const auto c = Gradient(x, y);
        return std::array<uint16_t, 4>{c[0], c[1], c[2], c[3]};
    };
    testing_support::PngOptions interlaced16;
    testing_support::PngOptions plain8;
    plain8.bitDepth = 8;
    plain8.alpha = false;
    plain8.interlaced = false;
    // Copied after plain8 is filled in, so exif8.png differs from rgb8.png by its EXIF block
    // alone.
    testing_support::PngOptions oriented = plain8;
    oriented.exif = testing_support::ExifBlock(8, true, false);
    testing_support::PngOptions palette;
    palette.layout = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 2;
    testing_support::PngOptions greyBits;
    greyBits.layout = PNG_COLOR_TYPE_GRAY;
    greyBits.bitDepth = 1;
    greyBits.interlaced = false;
    // Palette indices must fit the 2-bit depth: (x + y) % 4 runs through 0 to 3. The bit lambda
    // below likewise keeps to 0 and 1 for the 1-bit grey picture.
    auto index = [](int x, int y) {
        return std::array<uint16_t, 4>{uint16_t((x + y) % 4), 0, 0, 0};
    };
    auto bit = [](int x, int y) { return std::array<uint16_t, 4>{uint16_t((x * y) % 2), 0, 0, 0}; };
    platform::Texture ours(6, 5);
    for (size_t i = 0; i < ours.mutablePixels32().size(); ++i)
        ours.mutablePixels32()[i] = platform::Color32(uint8_t(i * 9), uint8_t(i * 5), 7, 200);
    // A single & evaluates every operand, where && would stop at the first failed file. The
    // language does not fix the order of the calls, which is harmless as each writes a file of its
    // own.
    return Write(dir, "interlaced16.png", testing_support::WritePng(6, 5, deep, interlaced16)) &
           Write(dir, "rgb8.png", testing_support::WritePng(6, 5, shallow, plain8)) &
           Write(dir, "exif8.png", testing_support::WritePng(6, 5, shallow, oriented)) &
           Write(dir, "palette2.png", testing_support::WritePng(6, 5, index, palette)) &
           Write(dir, "grey1.png", testing_support::WritePng(6, 5, bit, greyBits)) &
           Write(dir, "ours.png", platform::EncodePNG(ours));
}

bool WebpSeeds(const fs::path& dir) {
    // Rows one after another, four bytes a pixel: 8 * 6 * 4 = 192 bytes, which must agree with the
    // 8 and 6 passed to WriteWebp.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const auto c = Gradient(x, y);
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    }
    return Write(dir, "lossless.webp", testing_support::WriteWebp(8, 6, rgba, true)) &
           Write(dir, "lossy.webp", testing_support::WriteWebp(8, 6, rgba, false)) &
           Write(dir, "exif3.webp",
                 testing_support::WriteWebp(8, 6, rgba, true,
                                            testing_support::ExifBlock(3, false, false)));
}

// Writes bare EXIF blocks with no picture around them, varying the orientation and both flags of
// ExifBlock.
bool ExifSeeds(const fs::path& dir) {
    return Write(dir, "little_app1.bin", testing_support::ExifBlock(6, false, true)) &
           Write(dir, "big_tiff.bin", testing_support::ExifBlock(8, true, false)) &
           Write(dir, "mirrored.bin", testing_support::ExifBlock(2, true, true));
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out = fs::path(JIGSAW_SOURCE_DIR) / "fuzz" / "corpus";
    // The flag needs exactly one value. Other arguments end in the usage text and exit code 2,
    // while a failed write gives 1.
    if (argc == 3 && std::string(argv[1]) == "--out") {
        out = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: make_fuzz_seeds [--out DIR]\n");
        return 2;
    }
    const bool ok = JpegSeeds(out / "jpeg_decode") & PngSeeds(out / "png_decode") &
                    WebpSeeds(out / "webp_decode") & ExifSeeds(out / "exif");
    return ok ? 0 : 1;
}
