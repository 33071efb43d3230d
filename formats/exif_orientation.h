#pragma once
// The orientation a camera recorded in a picture's EXIF data: how the stored rows must be
// turned or mirrored to show the picture upright. Phones store the sensor's rows as they come
// and only note the turn here, so a portrait photo is stored lying on its side.

#include <cstdint>
#include <span>

namespace platform {

// The EXIF orientation values, 1 to 8.
enum class ExifOrientation : uint8_t {
    Upright = 1,
    Mirrored = 2,            // left and right swapped
    UpsideDown = 3,          // turned half a turn
    MirroredUpsideDown = 4,  // top and bottom swapped
    Transposed = 5,          // rows stored as columns
    TurnedClockwise = 6,     // show it turned a quarter turn clockwise
    Transverse = 7,          // rows stored as columns, both ways reversed
    TurnedCounterClockwise = 8,
};

// Reads the Orientation tag of the first image directory of an EXIF block: a TIFF structure,
// with or without the "Exif\0\0" prefix a JPEG APP1 segment gives it. Anything missing,
// damaged or out of range reads as Upright; the reader never looks outside the bytes.
ExifOrientation ReadExifOrientation(std::span<const uint8_t> exif);

// True for the orientations that swap the picture's width and height.
inline bool SwapsSides(ExifOrientation o) {
    return static_cast<int>(o) >= 5;
}

}  // namespace platform
