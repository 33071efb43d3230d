// The EXIF orientation reader on any bytes: it may only answer 1 to 8, and never read outside
// the block.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so any read past its end is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    const auto value = static_cast<int>(platform::ReadExifOrientation(bytes));
    if (value < 1 || value > 8)
        __builtin_trap();
    return 0;
}
