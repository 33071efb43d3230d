#pragma once
// Pictures written as PNG by our own encoder (libdeflate does the compression).

#include <cstdint>
#include <string>
#include <vector>

#include "core/texture.h"

namespace platform {

// 8-bit RGBA PNG of the texture (top row first, as PNG stores it). Throws
// std::invalid_argument for a texture with no pixels, which PNG cannot hold.
std::vector<uint8_t> EncodePNG(const Texture& texture);

// Writes EncodePNG(texture) to path, creating or truncating it; throws std::runtime_error
// when the file cannot be written.
void SavePNGFile(const std::string& path, const Texture& texture);

}  // namespace platform
