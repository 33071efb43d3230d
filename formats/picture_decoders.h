#pragma once
// The decoders behind DecodeImage, one per format, each given bytes whose header has already
// been read and checked against the limits. Each returns the picture upright (EXIF orientation
// applied where the format carries one) or the reason it cannot be used; a decoder's warning
// about damaged data is such a reason, never a picture with a grey or missing part.

#include <cstdint>
#include <span>
#include <string>

#include "formats/picture.h"

namespace platform {

// Refuses sizes outside the limits, with a message naming the format and the size.
bool CheckImageSize(const ImageHeader& header, const DecodeLimits& limits, std::string& error);

DecodedImage DecodeJPEGPicture(std::span<const uint8_t> bytes, const DecodeLimits& limits);
DecodedImage DecodePNGPicture(std::span<const uint8_t> bytes, const DecodeLimits& limits);
DecodedImage DecodeWebPPicture(std::span<const uint8_t> bytes, const DecodeLimits& limits);
// GIF and BMP.
DecodedImage DecodeWithSDLImage(std::span<const uint8_t> bytes, const ImageHeader& header,
                                const DecodeLimits& limits);

}  // namespace platform
