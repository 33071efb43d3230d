#pragma once
// Helpers shared by the TextureUtility sources. The texture forms work on the 8-bit pixels
// directly; these helpers make that give exactly the values the float path would give.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "imaging/texture_utility.h"

namespace game::detail {

// ByteToChannel for every byte value, so hot loops read a table instead of dividing.
inline constexpr std::array<float, 256> kByteToFloat = [] {
    std::array<float, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<float>(v) / 255.0f;
    return table;
}();

inline platform::Color ToFloat(platform::Color32 c) {
    return {kByteToFloat[c.r], kByteToFloat[c.g], kByteToFloat[c.b], kByteToFloat[c.a]};
}

// A table giving, for every byte value of one channel, the byte that a per-channel rule
// stores. Rules that look at one channel alone become one table look-up per channel.
using ByteTable = std::array<uint8_t, 256>;
template <typename Rule>
ByteTable MakeByteTable(Rule rule) {
    ByteTable table{};
    for (int v = 0; v < 256; ++v)
        table[v] = platform::ChannelToByte(rule(kByteToFloat[v]));
    return table;
}

inline platform::TexturePtr NewTexture(int width, int height, bool mipmaps = true) {
    return std::make_shared<platform::Texture>(width, height, mipmaps);
}

// A new texture whose pixels the caller writes, every one, before anyone reads them.
inline platform::TexturePtr NewTextureForOverwrite(int width, int height, bool mipmaps = true) {
    return std::make_shared<platform::Texture>(width, height, mipmaps,
                                               platform::Texture::ForOverwrite{});
}

inline size_t Area(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

[[noreturn]] inline void Fail(const char* operation, const std::string& what) {
    throw std::invalid_argument(std::string("TextureUtility::") + operation + ": " + what);
}

inline void RequireSize(const char* operation, int width, int height) {
    if (width < 0 || height < 0) {
        Fail(operation, "negative size " + std::to_string(width) + " x " + std::to_string(height));
    }
}

inline void RequireLength(const char* operation, size_t length, int width, int height) {
    RequireSize(operation, width, height);
    if (length != Area(width, height)) {
        Fail(operation, "pixel array holds " + std::to_string(length) + " entries, but a " +
                            std::to_string(width) + " x " + std::to_string(height) +
                            " picture needs " + std::to_string(Area(width, height)));
    }
}

// The smallest integer not below v; exact while |v| < 2^24, which callers ensure.
inline int CeilToInt(float v) {
    int t = static_cast<int>(v);
    return t + (static_cast<float>(t) < v ? 1 : 0);
}

}  // namespace game::detail
