#pragma once
// What every picture format shares: the limits a decode is held to, a picture's kind and size
// as its header states them, and a decoded picture or the reason there is none.

#include <cstdint>
#include <span>
#include <string>

#include "core/file_reads.h"
#include "core/texture.h"
#include "formats/picture_problem.h"

namespace platform {

inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = 100'000'000;
// The most bytes a picture file may hold, from the disk or the web alike: a 100-megapixel
// photo takes far less; a larger file is refused before it is read.
inline constexpr size_t kMaxPictureFileBytes = size_t{256} << 20;

// A decoded picture or the reason there is none.
struct DecodedImage {
    TexturePtr texture;                             // null when decoding failed
    std::string error;                              // set when texture is null
    PictureProblem problem = PictureProblem::None;  // its kind, when texture is null
    explicit operator bool() const { return texture != nullptr; }
};

// Size and kind of a picture as its header states it.
struct ImageHeader {
    std::string format;  // "PNG", "JPEG", "WebP", "GIF" or "BMP"
    int64_t width = 0;
    int64_t height = 0;
};

// Reads the header only. On failure returns false and sets error.
bool ReadImageHeader(std::span<const uint8_t> bytes, ImageHeader& header, std::string& error);

// The largest picture a decode accepts (at most kMaxImageSide on a side whatever is asked).
struct DecodeLimits {
    int64_t maxSide = kMaxImageSide;
    int64_t maxPixels = kMaxImagePixels;
    // When above 0, a picture whose longer side is larger comes out scaled down to it (a JPEG
    // already while it is decoded, by its own DCT scaling, then averaged down to the exact
    // size), so a large photo never costs more memory than its use needs. The limits above
    // still apply to the picture's own size.
    int64_t fitSide = 0;
};

}  // namespace platform
