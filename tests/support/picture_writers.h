#pragma once
// Picture files written in code for the decoder tests and the fuzz seeds: JPEGs in every
// colour layout libjpeg writes (CMYK and YCCK with and without Adobe's marker), 16-bit
// interlaced PNGs, WebP, and EXIF blocks with a chosen orientation, built byte by byte.
// Pixels are given top row first, as files store them.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// Four channel values of stored pixel (x, y); the fourth is ignored for three-channel files.
using Channels = std::function<std::array<uint8_t, 4>(int x, int y)>;

enum class JpegLayout { Rgb, Gray, Cmyk, Ycck };

struct JpegOptions {
    JpegLayout layout = JpegLayout::Rgb;
    // CMYK and YCCK only: libjpeg writes Adobe's marker for them unless told not to.
    bool adobeMarker = true;
    bool progressive = false;
    // A progressive picture in this many refinement steps per AC coefficient (1 to 10), so
    // grey pictures get 1 + 63 x steps scans; 0 keeps libjpeg's own script.
    int refinementSteps = 0;
    int quality = 95;
    // Written as APP1 segments after the header, e.g. an EXIF block.
    std::vector<Bytes> app1;
};

inline Bytes WriteJpeg(int width, int height, const Channels& pixel,
                       const JpegOptions& options = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    // The test's own data is always valid; a failure here is a broken test.
    errors.error_exit = [](j_common_ptr) { std::abort(); };
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    const bool fourChannels =
        options.layout == JpegLayout::Cmyk || options.layout == JpegLayout::Ycck;
    const int components = fourChannels ? 4 : (options.layout == JpegLayout::Gray ? 1 : 3);
    info.input_components = components;
    info.in_color_space =
        fourChannels ? JCS_CMYK : (options.layout == JpegLayout::Gray ? JCS_GRAYSCALE : JCS_RGB);
    jpeg_set_defaults(&info);
    if (options.layout == JpegLayout::Cmyk)
        jpeg_set_colorspace(&info, JCS_CMYK);
    if (options.layout == JpegLayout::Ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    if (fourChannels)
        info.write_Adobe_marker = options.adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&info, options.quality, TRUE);
    // Full-resolution colour, so solid blocks keep their colour to a few steps.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    if (options.progressive)
        jpeg_simple_progression(&info);
    std::vector<jpeg_scan_info> scans;
    if (options.refinementSteps > 0 && components == 1) {
        scans.push_back({1, {0}, 0, 0, 0, 0});
        const int top = options.refinementSteps - 1;
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {0}, k, k, 0, top});
            for (int al = top - 1; al >= 0; --al)
                scans.push_back({1, {0}, k, k, al + 1, al});
        }
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    for (const Bytes& segment : options.app1)
        jpeg_write_marker(&info, JPEG_APP0 + 1, segment.data(),
                          static_cast<unsigned int>(segment.size()));
    std::vector<uint8_t> row(static_cast<size_t>(width) * components);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const auto c = pixel(x, y);
            for (int k = 0; k < components; ++k)
                row[static_cast<size_t>(x) * components + k] = c[k];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

// A palette of four entries, the last two partly and fully transparent.
inline const png_color kPngPalette[4] = {{255, 0, 0}, {0, 200, 0}, {0, 0, 150}, {40, 50, 60}};
inline const png_byte kPngPaletteAlpha[4] = {255, 255, 128, 0};

struct PngOptions {
    int bitDepth = 16;  // 1, 2, 4, 8 or 16, as the layout allows
    bool alpha = true;  // for RGB
    bool interlaced = true;
    // RGB(A) by default; PNG_COLOR_TYPE_GRAY, _GRAY_ALPHA (grey in channel 0, alpha in 3) or
    // _PALETTE (the index in channel 0, kPngPalette with kPngPaletteAlpha).
    int layout = -1;
    Bytes exif;  // an eXIf chunk when not empty (the TIFF block, without "Exif\0\0")
};

// Channel values are 16-bit when bitDepth is 16.
using Channels16 = std::function<std::array<uint16_t, 4>(int x, int y)>;

inline Bytes WritePng(int width, int height, const Channels16& pixel,
                      const PngOptions& options = {}) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes bytes;
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    const int layout = options.layout >= 0
                           ? options.layout
                           : (options.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 options.bitDepth, layout,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, kPngPalette, 4);
        png_set_tRNS(png, info, kPngPaletteAlpha, 4, nullptr);
    }
    if (!options.exif.empty()) {
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(options.exif.size()),
                       const_cast<png_bytep>(options.exif.data()));
    }
    png_write_info(png, info);
    // Below 8 bits libpng packs the one-byte samples given here.
    if (options.bitDepth < 8)
        png_set_packing(png);
    const int channels = layout == PNG_COLOR_TYPE_RGBA         ? 4
                         : layout == PNG_COLOR_TYPE_RGB        ? 3
                         : layout == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                               : 1;
    const int bytesPerChannel = options.bitDepth == 16 ? 2 : 1;
    const size_t rowBytes = static_cast<size_t>(width) * channels * bytesPerChannel;
    std::vector<uint8_t> pixels(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) {
        rows[y] = pixels.data() + rowBytes * y;
        for (int x = 0; x < width; ++x) {
            const auto c = pixel(x, y);
            for (int k = 0; k < channels; ++k) {
                // Grey with alpha keeps its alpha in channel 3.
                const uint16_t v = channels == 2 && k == 1 ? c[3] : c[k];
                uint8_t* at = rows[y] + (static_cast<size_t>(x) * channels + k) * bytesPerChannel;
                if (bytesPerChannel == 2) {
                    at[0] = static_cast<uint8_t>(v >> 8);  // PNG is big-endian
                    at[1] = static_cast<uint8_t>(v);
                } else {
                    at[0] = static_cast<uint8_t>(v);
                }
            }
        }
    }
    // Writing the whole image lets libpng do the interlacing passes.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A still WebP of top-first RGBA pixels; lossless keeps them exactly.
inline Bytes WriteWebp(int width, int height, const std::vector<uint8_t>& rgba, bool lossless,
                       const Bytes& exif = {}) {
    uint8_t* out = nullptr;
    const size_t size = lossless
                            ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out)
                            : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 90.0f, &out);
    if (size == 0)
        std::abort();
    Bytes simple(out, out + size);
    WebPFree(out);
    if (exif.empty())
        return simple;
    // The extended layout: a VP8X chunk announcing the EXIF chunk, the picture's own chunk
    // as the encoder wrote it, then the EXIF chunk.
    auto putLE = [](Bytes& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    Bytes body = {'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
    putLE(body, 10, 4);
    body.push_back(0x18);  // EXIF and alpha flags
    putLE(body, 0, 3);
    putLE(body, static_cast<uint32_t>(width - 1), 3);
    putLE(body, static_cast<uint32_t>(height - 1), 3);
    body.insert(body.end(), simple.begin() + 12, simple.end());
    body.insert(body.end(), {'E', 'X', 'I', 'F'});
    putLE(body, static_cast<uint32_t>(exif.size()), 4);
    body.insert(body.end(), exif.begin(), exif.end());
    if (exif.size() % 2)
        body.push_back(0);
    Bytes file = {'R', 'I', 'F', 'F'};
    putLE(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A TIFF block whose first directory holds an unrelated tag and then Orientation; with
// prefix, it starts "Exif\0\0" as JPEG's APP1 segment does.
inline Bytes ExifBlock(int orientation, bool bigEndian = false, bool prefix = true) {
    Bytes b;
    if (prefix)
        b = {'E', 'x', 'i', 'f', 0, 0};
    auto put16 = [&](uint32_t v) {
        if (bigEndian) {
            b.push_back(static_cast<uint8_t>(v >> 8));
            b.push_back(static_cast<uint8_t>(v));
        } else {
            b.push_back(static_cast<uint8_t>(v));
            b.push_back(static_cast<uint8_t>(v >> 8));
        }
    };
    auto put32 = [&](uint32_t v) {
        if (bigEndian) {
            put16(v >> 16);
            put16(v & 0xffff);
        } else {
            put16(v & 0xffff);
            put16(v >> 16);
        }
    };
    b.push_back(bigEndian ? 'M' : 'I');
    b.push_back(bigEndian ? 'M' : 'I');
    put16(42);
    put32(8);  // the first directory follows the header
    put16(2);  // entries
    // ImageWidth, a LONG, first: the reader has to step over it.
    put16(0x0100);
    put16(4);
    put32(1);
    put32(640);
    put16(0x0112);  // Orientation, one SHORT, held in the entry itself
    put16(3);
    put32(1);
    put16(static_cast<uint32_t>(orientation));
    put16(0);
    put32(0);  // no next directory
    return b;
}

}  // namespace testing_support
