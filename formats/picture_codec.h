#pragma once
// Picture files in and out of textures. PNG is written by our own encoder (libdeflate does
// the compression). Pictures are read by each format's own decoder: PNG by libpng, JPEG by
// libjpeg-turbo, WebP by libwebp, GIF and BMP by SDL2_image. Decoding first reads the
// picture's size from its header and refuses oversized pictures before any pixel memory is
// allocated; a picture the decoder finds damaged is refused, never shown half grey; a camera's
// EXIF orientation is applied, so the texture shows the picture upright.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/texture.h"

namespace platform {

inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = 100'000'000;

// A decoded picture or the reason there is none.
struct DecodedImage {
    TexturePtr texture;  // null when decoding failed
    std::string error;   // set when texture is null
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

// 8-bit RGBA PNG of the texture (top row first, as PNG stores it). Throws
// std::invalid_argument for a texture with no pixels, which PNG cannot hold.
std::vector<uint8_t> EncodePNG(const Texture& texture);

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

// PNG only.
DecodedImage DecodePNG(std::span<const uint8_t> bytes, const DecodeLimits& limits = {});
// PNG, JPEG, WebP, GIF or BMP, recognised by content.
DecodedImage DecodeImage(std::span<const uint8_t> bytes, const DecodeLimits& limits = {});

// Writes EncodePNG(texture) to path, creating or truncating it; throws std::runtime_error
// when the file cannot be written.
void SavePNGFile(const std::string& path, const Texture& texture);
// Reads and decodes a picture file.
DecodedImage LoadImageFile(const std::string& path);

}  // namespace platform
