/*
 * Searches the first directory of a TIFF structure for the orientation entry. ReadExifOrientation
 * cuts off an optional prefix, takes the byte order from the first two bytes and leaves the
 * remaining reads to a TiffReader. A read that does not fit, or an unexpected value, ends the
 * search with Upright.
 */
#include "formats/exif_orientation.h"

#include <cstring>

namespace platform {

namespace {

// Reads the integers of a TIFF structure in its own byte order, refusing reads past the end.
class TiffReader {
  public:
    TiffReader(std::span<const uint8_t> bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}

    bool U16(size_t at, uint32_t& value) const {
        // The first test keeps the unsigned subtraction from wrapping; testing at + 2 against the
        // size could itself overflow.
        if (at > bytes_.size() || bytes_.size() - at < 2)
            return false;
        const uint8_t* p = bytes_.data() + at;
        // Bytes 01 12 give 0x0112 in big-endian order and 0x1201 in little-endian order.
        value = big_ ? (uint32_t{p[0]} << 8 | p[1]) : (uint32_t{p[1]} << 8 | p[0]);
        return true;
    }
    bool U32(size_t at, uint32_t& value) const {
        if (at > bytes_.size() || bytes_.size() - at < 4)
            return false;
        const uint8_t* p = bytes_.data() + at;
        value = big_ ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                     : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
    bool big_;
};

constexpr uint32_t kOrientationTag = 0x0112;
constexpr uint32_t kShortType = 3;
constexpr size_t kEntryBytes = 12;

}  // namespace

ExifOrientation ReadExifOrientation(std::span<const uint8_t> exif) {
    static const uint8_t kExifPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (exif.size() >= 6 && std::memcmp(exif.data(), kExifPrefix, 6) == 0)
        exif = exif.subspan(6);
    if (exif.size() < 8)
        return ExifOrientation::Upright;
    bool bigEndian = false;
    if (exif[0] == 'M' && exif[1] == 'M') {
        bigEndian = true;
    } else if (!(exif[0] == 'I' && exif[1] == 'I')) {
        return ExifOrientation::Upright;
    }
    const TiffReader tiff(exif, bigEndian);
    uint32_t magic = 0, directory = 0, entries = 0;
    // Offsets count from the byte order mark, which is why the prefix had to go first.
    if (!tiff.U16(2, magic) || magic != 42 || !tiff.U32(4, directory) ||
        !tiff.U16(directory, entries))
        return ExifOrientation::Upright;
    // The entry count is at most 65535, so the walk is bounded whatever the data says.
    for (uint32_t i = 0; i < entries; ++i) {
        // Entries follow the 2-byte count: with the directory at 8, entry 1 starts at 8 + 2 + 12 =
        // 22.
        const size_t entry = size_t{directory} + 2 + size_t{i} * kEntryBytes;
        uint32_t tag = 0, type = 0, count = 0, value = 0;
        // Tag at 0, type at 2, count at 4, value at 8. A single short sits at the start of the
        // value field in either byte order.
        if (!tiff.U16(entry, tag) || !tiff.U16(entry + 2, type) || !tiff.U32(entry + 4, count) ||
            !tiff.U16(entry + 8, value))
            return ExifOrientation::Upright;
        if (tag != kOrientationTag)
            continue;
        if (type != kShortType || count != 1 || value < 1 || value > 8)
            return ExifOrientation::Upright;
        // The range check above makes the cast land on a named enumerator.
        return static_cast<ExifOrientation>(value);
    }
    return ExifOrientation::Upright;
}

}  // namespace platform
