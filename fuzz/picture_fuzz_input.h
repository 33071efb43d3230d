#pragma once
// What the picture fuzz programs share: the limits they decode under (small, so one input
// never costs more than a few milliseconds or a few megabytes) and the check that an input
// is of the program's own format, so each program fuzzes one decoder.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/png_codec.h"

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
    } else if (image.error.empty()) {
        __builtin_trap();
    }
}

}  // namespace fuzzing
