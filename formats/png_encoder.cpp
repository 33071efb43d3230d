/*
 * Turns a texture into a complete PNG in memory and, on request, into a file. The rows are
 * filtered one by one into a single buffer, the buffer is compressed as one zlib stream, and the
 * stream is wrapped in checksummed chunks between the signature and the end chunk. Saving encodes
 * before it opens the file, so a texture that cannot be encoded leaves an existing file as it was.
 */
#include "formats/png_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {

// PNG stores its numbers high byte first: 0x01020304 is written as 01 02 03 04.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the checksum covers the type and the data, hence typeAt
// and size + 4. The type is copied as exactly four characters, without a terminator. Data may be
// null when size is 0, as for IEND.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    const uint32_t crc = libdeflate_crc32(0, out.data() + typeAt, size + 4);
    PutU32(out, crc);
}

// Sum of the filtered bytes read as signed values: the usual cheap guess of which filter
// compresses a row best.
inline uint32_t Cost(uint8_t v) {
    // A byte of 255 stands for -1 and costs 1, the same as +1; the dearest byte, 128, costs 128.
    return v < 128 ? v : 256u - v;
}

// Writes one PNG row (filter byte first), choosing between Sub and Up (None for the first).
void FilterRow(const uint8_t* cur, const uint8_t* prev, size_t bytes, uint8_t* out) {
    uint32_t sub = 0, up = 0;
    // Sub subtracts the same channel of the pixel to the left, four bytes back. The first pixel
    // has no left neighbour, which PNG counts as zero, so its bytes stand as they are.
    for (size_t i = 0; i < 4 && i < bytes; ++i)
        sub += Cost(cur[i]);
    for (size_t i = 4; i < bytes; ++i)
        sub += Cost(static_cast<uint8_t>(cur[i] - cur[i - 4]));
    if (prev) {
        for (size_t i = 0; i < bytes; ++i)
            up += Cost(static_cast<uint8_t>(cur[i] - prev[i]));
    }
    // The test of prev matters because up stays 0 without a row above and would otherwise win. The
    // first row therefore gets filter type 1, Sub, and a tie between the two goes to type 2, Up.
    if (prev && up <= sub) {
        out[0] = 2;
        for (size_t i = 0; i < bytes; ++i)
            out[1 + i] = static_cast<uint8_t>(cur[i] - prev[i]);
        return;
    }
    out[0] = 1;
    for (size_t i = 0; i < 4 && i < bytes; ++i)
        out[1 + i] = cur[i];
    for (size_t i = 4; i < bytes; ++i)
        out[1 + i] = static_cast<uint8_t>(cur[i] - cur[i - 4]);
}

// Lets the unique_ptr hand the compressor back to libdeflate, also when a later step throws.
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::vector<uint8_t> EncodePNG(const Texture& texture) {
    const int width = texture.width(), height = texture.height();
    if (width < 1 || height < 1) {
        throw std::invalid_argument("EncodePNG: a " + std::to_string(width) + " x " +
                                    std::to_string(height) +
                                    " texture has no pixels to store as PNG");
    }
    // Widened before multiplying, since the byte count of a large texture exceeds int. Each row
    // takes one more byte for its filter type: 2 x 3 pixels need (8 + 1) * 3 = 27 bytes.
    const size_t rowBytes = size_t{4} * static_cast<size_t>(width);
    const size_t filteredSize = (rowBytes + 1) * static_cast<size_t>(height);
    std::vector<uint8_t> filtered(filteredSize);
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(texture.pixels32().data());
    // PNG lists rows from the top; the texture's row 0 is the bottom.
    for (int r = 0; r < height; ++r) {
        // With height 3, r = 0 reads texture row 2 and r = 1 reads row 1. The picture row above is
        // therefore the next one in memory, at cur + rowBytes. The filter works on raw pixels of
        // both rows, not on filtered ones.
        const uint8_t* cur = pixels + rowBytes * static_cast<size_t>(height - 1 - r);
        const uint8_t* prev = r == 0 ? nullptr : cur + rowBytes;
        FilterRow(cur, prev, rowBytes, filtered.data() + (rowBytes + 1) * r);
    }

    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(6));
    if (!compressor)
        throw std::bad_alloc();
    // The bound is the largest size the stream can reach, so a result of 0 below is not a matter
    // of room.
    std::vector<uint8_t> zlib(libdeflate_zlib_compress_bound(compressor.get(), filteredSize));
    const size_t zlibSize = libdeflate_zlib_compress(compressor.get(), filtered.data(),
                                                     filteredSize, zlib.data(), zlib.size());
    if (zlibSize == 0)
        throw std::runtime_error("EncodePNG: compression failed");
    filtered = {};

    std::vector<uint8_t> out;
    // With a single IDAT chunk the extras come to 57 bytes: 8 of signature, 25 for IHDR, and 12
    // each of framing for IDAT and IEND.
    out.reserve(zlibSize + 128);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);
    uint8_t ihdr[13];
    for (int i = 0; i < 4; ++i) {
        // High byte first again: a width of 300 gives 0, 0, 1, 44.
        ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 6;   // RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // not interlaced
    PutChunk(out, "IHDR", ihdr, sizeof ihdr);
    // A PNG chunk length must stay below 2^31. A longer stream is cut into several IDAT chunks,
    // which readers join back into one.
    constexpr size_t kMaxChunk = size_t{1} << 30;
    for (size_t at = 0; at < zlibSize; at += kMaxChunk) {
        PutChunk(out, "IDAT", zlib.data() + at, std::min(kMaxChunk, zlibSize - at));
    }
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

void SavePNGFile(const std::string& path, const Texture& texture) {
    const std::vector<uint8_t> bytes = EncodePNG(texture);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error("cannot open " + path + " for writing");
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a disk that fills up at the last moment shows in
    // the test after it.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace platform
