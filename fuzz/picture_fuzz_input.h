#pragma once
// What the picture fuzz programs share: the limits they decode under (small, so one input
// never costs more than a few milliseconds or a few megabytes) and the check that an input
// is of the program's own format, so each program fuzzes one decoder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/picture_codec.h"

namespace fuzzing {

inline void DecodeIfFormat(const uint8_t* data, size_t size, const std::string& format) {
    const std::span<const uint8_t> bytes(data, size);
    platform::ImageHeader header;
    std::string error;
    if (!platform::ReadImageHeader(bytes, header, error) || header.format != format)
        return;
    platform::DecodeLimits limits;
    limits.maxSide = 2048;
    limits.maxPixels = 1 << 20;
    const platform::DecodedImage image = platform::DecodeImage(bytes, limits);
    // A picture and a reason are never given together, and a picture is within the limits.
    if (image) {
        const platform::Texture& t = *image.texture;
        if (!image.error.empty() || t.width() < 1 || t.height() < 1 || t.width() > 2048 ||
            t.height() > 2048 || int64_t{t.width()} * t.height() > limits.maxPixels ||
            t.pixels32().size() != size_t(t.width()) * size_t(t.height()))
            __builtin_trap();
        // Scaled down while decoding (a JPEG by its DCT scaling too), to a side the input
        // picks: the longer side comes out at most that, the picture no larger than at full.
        platform::DecodeLimits fitted = limits;
        fitted.fitSide = 1 + static_cast<int64_t>(size % 193);
        const platform::DecodedImage small = platform::DecodeImage(bytes, fitted);
        if (small) {
            const platform::Texture& s = *small.texture;
            const int64_t longer = std::max(t.width(), t.height());
            if (std::max(s.width(), s.height()) > std::max<int64_t>(fitted.fitSide, 1) &&
                std::max(s.width(), s.height()) != longer)
                __builtin_trap();
            if (s.width() > t.width() || s.height() > t.height() ||
                s.pixels32().size() != size_t(s.width()) * size_t(s.height()))
                __builtin_trap();
        }
    } else if (image.error.empty()) {
        __builtin_trap();
    }
}

}  // namespace fuzzing
