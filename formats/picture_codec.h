#pragma once
// Picture files read into textures: the one entry every caller decodes through. Each format
// has its own decoder behind it (formats/picture_decoders.h): PNG by libpng, JPEG by
// libjpeg-turbo, WebP by libwebp, GIF and BMP by SDL2_image. Decoding first reads the
// picture's size from its header and refuses oversized pictures before any pixel memory is
// allocated; a picture the decoder finds damaged is refused, never shown half grey; a camera's
// EXIF orientation is applied, so the texture shows the picture upright. Writing is
// formats/png_encoder.h.

#include <cstdint>
#include <span>
#include <string>

#include "formats/picture.h"

namespace platform {

// PNG, JPEG, WebP, GIF or BMP, recognised by content.
DecodedImage DecodeImage(std::span<const uint8_t> bytes, const DecodeLimits& limits = {});
// PNG only.
DecodedImage DecodePNG(std::span<const uint8_t> bytes, const DecodeLimits& limits = {});

// The kind of picture problem a refused file read is.
PictureProblem ProblemOfRefusal(FileRefusal refusal);
// Reads and decodes a picture file: only a regular file (a pipe or a device is refused
// without waiting on it) of at most kMaxPictureFileBytes, checked before and while reading.
DecodedImage LoadImageFile(const std::string& path);

}  // namespace platform
