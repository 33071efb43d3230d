// Reading a picture's kind and size from its first bytes, before any decoder runs, and the
// limits every decoder is held to.

#include <webp/decode.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formats/picture_decoders.h"

namespace platform {

namespace {

// Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t LittleEndian16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
// Put together unsigned and converted last, so that negative values, such as the height of a
// top-down BMP, keep their sign.
int32_t LittleEndian32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

bool IsPNG(std::span<const uint8_t> b) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}
bool IsJPEG(std::span<const uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}
bool IsGIF(std::span<const uint8_t> b) {
    return b.size() >= 6 &&
           (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0);
}
bool IsBMP(std::span<const uint8_t> b) {
    return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
}

// Bytes 4 to 7 hold the RIFF size, which differs from file to file, so the two tags around it are
// compared separately.
bool IsWebP(std::span<const uint8_t> b) {
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
           std::memcmp(b.data() + 8, "WEBP", 4) == 0;
}

// Walks the marker segments from just after the two-byte start marker until it meets a frame
// header, since metadata and tables of varying length may come first. Running out of data at any
// point ends in the one error below.
bool JPEGSize(std::span<const uint8_t> b, ImageHeader& h, std::string& error) {
    size_t i = 2;
    while (true) {
        while (i < b.size() && b[i] != 0xff)
            ++i;  // skip to the next marker
        while (i < b.size() && b[i] == 0xff)
            ++i;  // fill bytes
        if (i >= b.size())
            break;
        const uint8_t marker = b[i++];
        // These markers stand alone, with no length field after them; reading one would take
        // unrelated bytes for a length.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        if (marker == 0xd9)
            break;
        if (i + 2 > b.size())
            break;
        // The length counts its own two bytes, so adding it to i lands just past the segment, and
        // a value below 2 cannot be valid.
        const size_t length = (size_t{b[i]} << 8) | b[i + 1];
        // Frame headers use 0xc0 to 0xcf, except 0xc4 (Huffman tables), 0xc8 (reserved) and 0xcc
        // (arithmetic coding tables).
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Seven bytes are needed: length (2), sample precision (1), height (2) and width (2).
            // Height comes first; bytes 0x0b 0xb8 give 3000.
            if (i + 7 > b.size())
                break;
            h.height = (int64_t{b[i + 3]} << 8) | b[i + 4];
            h.width = (int64_t{b[i + 5]} << 8) | b[i + 6];
            return true;
        }
        if (length < 2)
            break;
        i += length;
    }
    error = "the JPEG data ends before its frame header";
    return false;
}

// Steps over the colour table and any extensions to reach the first image descriptor. Skipping may
// carry i past the end of the data, so each read is preceded by a bounds check.
bool GIFSize(std::span<const uint8_t> b, ImageHeader& h, std::string& error) {
    if (b.size() < 13) {
        error = "the GIF header is truncated";
        return false;
    }
    const int64_t screenW = LittleEndian16(b.data() + 6), screenH = LittleEndian16(b.data() + 8);
    size_t i = 13;
    // The low three bits n mean 2^(n+1) colours of three bytes each: n = 7 gives 3 x 256 = 768
    // bytes.
    if (b[10] & 0x80)
        i += 3u * (2u << (b[10] & 7));  // global colour table
    // The decoder sizes its picture by the first image's descriptor, so check that one.
    while (i < b.size()) {
        const uint8_t block = b[i++];
        if (block == ',') {
            // After the comma come left, top, width and height, two bytes each, so the size sits
            // at offsets 4 and 6.
            if (i + 8 > b.size())
                break;
            // The larger of screen and image is reported, so the limits hold for both: a 10 x 10
            // screen with a 20000-wide image counts as 20000 wide.
            h.width = std::max<int64_t>(screenW, LittleEndian16(b.data() + i + 4));
            h.height = std::max<int64_t>(screenH, LittleEndian16(b.data() + i + 6));
            return true;
        }
        if (block != '!' || i >= b.size())
            break;
        ++i;  // extension label
        // Extension data is a chain of sub-blocks, each a length byte and that many bytes, ended
        // by a zero length. A length of 11 moves i on by 12.
        while (i < b.size() && b[i] != 0)
            i += 1 + size_t{b[i]};
        ++i;  // block terminator
    }
    error = "the GIF data holds no image";
    return false;
}

bool BMPSize(std::span<const uint8_t> b, ImageHeader& h, std::string& error) {
    // 26 bytes are the 14-byte file header plus the 12-byte info header, and also reach the end of
    // the height field in the longer headers.
    if (b.size() < 26) {
        error = "the BMP header is truncated";
        return false;
    }
    const int32_t infoSize = LittleEndian32(b.data() + 14);
    // The 12-byte header stores its sides as unsigned 16-bit values; the others use signed 32-bit
    // ones.
    if (infoSize == 12) {
        h.width = LittleEndian16(b.data() + 18);
        h.height = LittleEndian16(b.data() + 20);
    } else {
        h.width = std::abs(static_cast<int64_t>(LittleEndian32(b.data() + 18)));
        // A negative height means the rows are stored top-down. Widening to 64 bits before abs
        // matters for the lowest 32-bit value, whose magnitude does not fit in 32 bits.
        h.height = std::abs(static_cast<int64_t>(LittleEndian32(b.data() + 22)));
    }
    return true;
}

// Only whole millions are shortened, so the stated limit stays exact: 100,000,000 gives "100
// megapixels", 1,500,000 gives "1500000 pixels".
std::string MegapixelsText(int64_t pixels) {
    if (pixels % 1'000'000 == 0)
        return std::to_string(pixels / 1'000'000) + " megapixels";
    return std::to_string(pixels) + " pixels";
}

}  // namespace

bool CheckImageSize(const ImageHeader& h, const DecodeLimits& limits, std::string& error) {
    if (h.width < 1 || h.height < 1) {
        error = "the " + h.format + " picture has no pixels (" + std::to_string(h.width) + " x " +
                std::to_string(h.height) + ")";
        return false;
    }
    // Textures hold no more than kMaxImageSide on a side, whatever the caller allows.
    const int64_t maxSide = std::min(limits.maxSide, int64_t{kMaxImageSide});
    if (h.width > maxSide || h.height > maxSide) {
        error = "the " + h.format + " picture is " + std::to_string(h.width) + " x " +
                std::to_string(h.height) + " pixels; at most " + std::to_string(maxSide) +
                " pixels on a side are accepted";
        return false;
    }
    // Has to come after the side check: with both sides at most 16384 the product is at most
    // 268,435,456, whereas two raw 32-bit PNG sides could overflow 64 bits. By default 10000 x
    // 10000 is just accepted.
    if (h.width * h.height > limits.maxPixels) {
        error = "the " + h.format + " picture is " + std::to_string(h.width) + " x " +
                std::to_string(h.height) + " pixels; at most " + MegapixelsText(limits.maxPixels) +
                " are accepted";
        return false;
    }
    return true;
}

// The signatures start with different bytes, so at most one test matches and their order does not
// matter. On failure h may still hold the format, which callers use to tell damaged data from data
// of no known kind.
bool ReadImageHeader(std::span<const uint8_t> b, ImageHeader& h, std::string& error) {
    h = {};
    if (b.empty()) {
        error = "the data is empty";
        return false;
    }
    if (IsPNG(b)) {
        h.format = "PNG";
        // IHDR must be the first chunk: after the 8-byte signature and a 4-byte length its name is
        // at 12, the width at 16 and the height at 20, ending at 24.
        if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
            error = "the PNG header is truncated or damaged";
            return false;
        }
        h.width = BigEndian32(b.data() + 16);
        h.height = BigEndian32(b.data() + 20);
        return true;
    }
    if (IsJPEG(b)) {
        h.format = "JPEG";
        return JPEGSize(b, h, error);
    }
    if (IsGIF(b)) {
        h.format = "GIF";
        return GIFSize(b, h, error);
    }
    if (IsBMP(b)) {
        h.format = "BMP";
        return BMPSize(b, h, error);
    }
    if (IsWebP(b)) {
        h.format = "WebP";
        int width = 0, height = 0;
        if (!WebPGetInfo(b.data(), b.size(), &width, &height)) {
            error = "the WebP header is truncated or damaged";
            return false;
        }
        h.width = width;
        h.height = height;
        return true;
    }
    error = "the data is not a picture in a known format (PNG, JPEG, WebP, GIF or BMP)";
    return false;
}

}  // namespace platform
