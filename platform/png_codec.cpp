/*
 * Turns textures into PNG bytes and picture bytes into textures. Encoding filters the rows,
 * compresses them with libdeflate and wraps the result in PNG chunks. Decoding recognises the
 * format from the leading bytes and checks the claimed size before any pixels are allocated; PNG
 * then goes to libpng, while JPEG, GIF and BMP go to SDL2_image under one shared lock. PNG and SDL
 * surfaces run from the top row and textures from the bottom, so both directions flip the rows.
 * Decoding reports bad input in the returned DecodedImage, while encoding and saving throw.
 */
#include "platform/png_codec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <libdeflate.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform {

namespace {

// ---- Encoding ----

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // PNG stores integers most significant byte first; shifting gives that on any processor: 13
    // becomes 0, 0, 0, 13.
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    // The length counts the data alone: IHDR writes 13, although the whole chunk takes 25 bytes.
    PutU32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    // The CRC covers the type and the data but not the length, so it runs over the bytes just
    // appended, from typeAt on.
    const uint32_t crc = libdeflate_crc32(0, out.data() + typeAt, size + 4);
    PutU32(out, crc);
}

// Sum of the filtered bytes read as signed values: the usual cheap guess of which filter
// compresses a row best.
inline uint32_t Cost(uint8_t v) {
    // Distance from zero of the byte taken as signed: 3 costs 3, 253 stands for -3 and also costs
    // 3, and 128 costs the most, 128.
    return v < 128 ? v : 256u - v;
}

// Writes one PNG row (filter byte first), choosing between Sub and Up (None for the first).
void FilterRow(const uint8_t* cur, const uint8_t* prev, size_t bytes, uint8_t* out) {
    uint32_t sub = 0, up = 0;
    // The first pixel has no left neighbour, which Sub takes as zero, so its four bytes count as
    // they are.
    for (size_t i = 0; i < 4 && i < bytes; ++i)
        sub += Cost(cur[i]);
    // Four bytes back is the same channel of the pixel to the left. The difference wraps modulo
    // 256, as the decoder's addition does: 2 after 250 gives 8.
    for (size_t i = 4; i < bytes; ++i)
        sub += Cost(static_cast<uint8_t>(cur[i] - cur[i - 4]));
    if (prev) {
        for (size_t i = 0; i < bytes; ++i)
            up += Cost(static_cast<uint8_t>(cur[i] - prev[i]));
    }
    // A tie goes to Up. Without a previous row the sum for Up is still 0 and would win, so prev is
    // tested too, and that row falls through to Sub.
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

// Lets unique_ptr release the compressor on every way out of EncodePNG, the throws included.
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// ---- Header reading ----

uint32_t BigEndian32(const uint8_t* p) {
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would
    // not fit after moving up 24 bits.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t LittleEndian16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
int32_t LittleEndian32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

bool IsPNG(std::span<const uint8_t> b) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}
bool IsJPEG(std::span<const uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}
bool IsGIF(std::span<const uint8_t> b) {
    return b.size() >= 6 &&
           (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0);
}
bool IsBMP(std::span<const uint8_t> b) {
    return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
}

// Walks the marker segments until the first frame header, which holds the size. Segments before it
// are jumped over by their length, so the frame header of a thumbnail embedded in metadata is not
// taken for the picture's own.
bool JPEGSize(std::span<const uint8_t> b, ImageHeader& h, std::string& error) {
    size_t i = 2;
    while (true) {
        while (i < b.size() && b[i] != 0xff)
            ++i;  // skip to the next marker
        while (i < b.size() && b[i] == 0xff)
            ++i;  // fill bytes
        if (i >= b.size())
            break;
        const uint8_t marker = b[i++];
        // These markers stand alone, so the two bytes after them must not be read as a length.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        if (marker == 0xd9)
            break;
        if (i + 2 > b.size())
            break;
        const size_t length = (size_t{b[i]} << 8) | b[i + 1];
        // c0 to cf start a frame, except c4 (Huffman tables), c8 (reserved) and cc (arithmetic
        // coding conditions).
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Two bytes of length, one of sample precision, then height and width at two bytes
            // each make 7; the height comes first.
            if (i + 7 > b.size())
                break;
            h.height = (int64_t{b[i + 3]} << 8) | b[i + 4];
            h.width = (int64_t{b[i + 5]} << 8) | b[i + 6];
            return true;
        }
        // The length includes its own two bytes, so less than 2 is damage, and adding it to i
        // lands on the next marker: length 16 at i = 4 leads to 20.
        if (length < 2)
            break;
        i += length;
    }
    error = "the JPEG data ends before its frame header";
    return false;
}

bool GIFSize(std::span<const uint8_t> b, ImageHeader& h, std::string& error) {
    if (b.size() < 13) {
        error = "the GIF header is truncated";
        return false;
    }
    const int64_t screenW = LittleEndian16(b.data() + 6), screenH = LittleEndian16(b.data() + 8);
    size_t i = 13;
    // The low three bits n mean 2 << n colours of three bytes each: n = 7 gives 256 colours and
    // moves i from 13 to 781.
    if (b[10] & 0x80)
        i += 3u * (2u << (b[10] & 7));  // global colour table
    // The decoder sizes its picture by the first image's descriptor, so check that one.
    while (i < b.size()) {
        const uint8_t block = b[i++];
        if (block == ',') {
            // After the comma come left, top, width and height at two bytes each, so the size sits
            // at offsets 4 and 6.
            if (i + 8 > b.size())
                break;
            // The larger of screen and image counts on each side: a 100 x 100 screen with a 300 x
            // 50 image is checked as 300 x 100.
            h.width = std::max<int64_t>(screenW, LittleEndian16(b.data() + i + 4));
            h.height = std::max<int64_t>(screenH, LittleEndian16(b.data() + i + 6));
            return true;
        }
        if (block != '!' || i >= b.size())
            break;
        ++i;  // extension label
        // Each sub-block starts with its length, so one of 5 bytes moves i by 6; a zero length
        // ends the list.
        while (i < b.size() && b[i] != 0)
            i += 1 + size_t{b[i]};
        ++i;  // block terminator
    }
    error = "the GIF data holds no image";
    return false;
}

bool BMPSize(std::span<const uint8_t> b, ImageHeader& h, std::string& error) {
    // 26 bytes cover the size fields of both layouts: 14 of file header plus the 12-byte info
    // header, or a 32-bit height at offsets 22 to 25.
    if (b.size() < 26) {
        error = "the BMP header is truncated";
        return false;
    }
    const int32_t infoSize = LittleEndian32(b.data() + 14);
    if (infoSize == 12) {
        h.width = LittleEndian16(b.data() + 18);
        h.height = LittleEndian16(b.data() + 20);
    } else {
        // A negative height marks rows stored from the top; its magnitude is the size. Widening
        // comes first because the magnitude of -2147483648 does not fit in int32_t.
        h.width = std::abs(static_cast<int64_t>(LittleEndian32(b.data() + 18)));
        h.height = std::abs(static_cast<int64_t>(LittleEndian32(b.data() + 22)));
    }
    return true;
}

bool CheckSize(const ImageHeader& h, std::string& error) {
    if (h.width < 1 || h.height < 1) {
        error = "the " + h.format + " picture has no pixels (" + std::to_string(h.width) + " x " +
                std::to_string(h.height) + ")";
        return false;
    }
    // The sides are tested before the product: a PNG header can claim 4294967295 for both, which
    // would overflow a signed 64-bit product.
    if (h.width > kMaxImageSide || h.height > kMaxImageSide) {
        error = "the " + h.format + " picture is " + std::to_string(h.width) + " x " +
                std::to_string(h.height) + " pixels; at most " + std::to_string(kMaxImageSide) +
                " pixels on a side are accepted";
        return false;
    }
    if (h.width * h.height > kMaxImagePixels) {
        error = "the " + h.format + " picture is " + std::to_string(h.width) + " x " +
                std::to_string(h.height) + " pixels; at most 100 megapixels are accepted";
        return false;
    }
    return true;
}

// SDL2_image initialises its format back ends lazily and not thread-safely; downloads
// decode on worker threads, so calls into it go one at a time.
std::mutex& ImageLibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

DecodedImage DecodeWithSDLImage(std::span<const uint8_t> bytes, const ImageHeader& header) {
    std::lock_guard<std::mutex> lock(ImageLibraryMutex());
    // SDL reads the caller's bytes in place, so they must outlive rw. Its size is an int, hence
    // the INT32_MAX test in DecodeImage.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return {nullptr, std::string("cannot read the picture: ") + SDL_GetError()};
    // The 1 makes IMG_Load_RW close rw, on failure as well, so nothing here frees it.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        return {nullptr, "the " + header.format + " picture cannot be decoded: " + IMG_GetError()};
    }
    // RGBA32 means r, g, b, a in memory order on any processor, so whole rows can be copied into
    // the texture.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return {nullptr, std::string("cannot convert the picture to RGBA: ") + SDL_GetError()};
    }
    DecodedImage out;
    // CheckSize saw only what the header claimed; the size actually decoded is what the texture is
    // allocated by.
    if (rgba->w > kMaxImageSide || rgba->h > kMaxImageSide ||
        int64_t{rgba->w} * rgba->h > kMaxImagePixels) {
        out.error = "the decoded picture is larger than its header said";
    } else {
        out.texture = std::make_shared<Texture>(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.texture->mutablePixels32().data());
        const size_t rowBytes = size_t{4} * static_cast<size_t>(rgba->w);
        for (int y = 0; y < rgba->h; ++y) {
            // Texture row y is surface row h - 1 - y: of three rows, 0 takes 2. The source steps
            // by pitch, which may include padding, while the texture's rows are packed.
            const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) +
                                 static_cast<size_t>(rgba->h - 1 - y) * rgba->pitch;
            std::memcpy(dst + rowBytes * y, src, rowBytes);
        }
        SDL_UnlockSurface(rgba);
        out.texture->Apply();
    }
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace

// Reads the claimed size without judging it, so callers run CheckSize before allocating. On
// failure h may already name a format; only the return value tells whether the size counts.
bool ReadImageHeader(std::span<const uint8_t> b, ImageHeader& h, std::string& error) {
    h = {};
    if (b.empty()) {
        error = "the data is empty";
        return false;
    }
    if (IsPNG(b)) {
        h.format = "PNG";
        if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
            error = "the PNG header is truncated or damaged";
            return false;
        }
        h.width = BigEndian32(b.data() + 16);
        h.height = BigEndian32(b.data() + 20);
        return true;
    }
    if (IsJPEG(b)) {
        h.format = "JPEG";
        return JPEGSize(b, h, error);
    }
    if (IsGIF(b)) {
        h.format = "GIF";
        return GIFSize(b, h, error);
    }
    if (IsBMP(b)) {
        h.format = "BMP";
        return BMPSize(b, h, error);
    }
    error = "the data is not a picture in a known format (PNG, JPEG, GIF or BMP)";
    return false;
}

std::vector<uint8_t> EncodePNG(const Texture& texture) {
    const int width = texture.width(), height = texture.height();
    if (width < 1 || height < 1) {
        throw std::invalid_argument("EncodePNG: a " + std::to_string(width) + " x " +
                                    std::to_string(height) +
                                    " texture has no pixels to store as PNG");
    }
    const size_t rowBytes = size_t{4} * static_cast<size_t>(width);
    // Each row gains one byte for its filter type: a 2 x 2 picture takes (8 + 1) * 2 = 18 bytes.
    const size_t filteredSize = (rowBytes + 1) * static_cast<size_t>(height);
    std::vector<uint8_t> filtered(filteredSize);
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(texture.pixels32().data());
    // PNG lists rows from the top; the texture's row 0 is the bottom.
    for (int r = 0; r < height; ++r) {
        const uint8_t* cur = pixels + rowBytes * static_cast<size_t>(height - 1 - r);
        // Memory runs from the bottom row up, so the row above in the picture lies one row further
        // on.
        const uint8_t* prev = r == 0 ? nullptr : cur + rowBytes;
        FilterRow(cur, prev, rowBytes, filtered.data() + (rowBytes + 1) * r);
    }

    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(6));
    if (!compressor)
        throw std::bad_alloc();
    std::vector<uint8_t> zlib(libdeflate_zlib_compress_bound(compressor.get(), filteredSize));
    const size_t zlibSize = libdeflate_zlib_compress(compressor.get(), filtered.data(),
                                                     filteredSize, zlib.data(), zlib.size());
    // The buffer has the worst-case size for this input; libdeflate returns 0 when the output does
    // not fit.
    if (zlibSize == 0)
        throw std::runtime_error("EncodePNG: compression failed");
    filtered = {};

    std::vector<uint8_t> out;
    // Signature, IHDR, the frame of one IDAT and IEND take 8 + 25 + 12 + 12 = 57 bytes, so a
    // single IDAT never makes out grow.
    out.reserve(zlibSize + 128);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);
    uint8_t ihdr[13];
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 6;   // RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // not interlaced
    PutChunk(out, "IHDR", ihdr, sizeof ihdr);
    // A PNG chunk holds less than 2^31 bytes. Decoders join consecutive IDAT chunks into one
    // stream, so the cut may fall anywhere.
    constexpr size_t kMaxChunk = size_t{1} << 30;
    for (size_t at = 0; at < zlibSize; at += kMaxChunk) {
        PutChunk(out, "IDAT", zlib.data() + at, std::min(kMaxChunk, zlibSize - at));
    }
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

DecodedImage DecodePNG(std::span<const uint8_t> bytes) {
    ImageHeader header;
    std::string error;
    if (!ReadImageHeader(bytes, header, error))
        return {nullptr, error};
    if (header.format != "PNG")
        return {nullptr, "the data is not a PNG picture"};
    if (!CheckSize(header, error))
        return {nullptr, error};

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        std::string message = image.message;
        png_image_free(&image);
        return {nullptr, "the PNG picture cannot be read: " + message};
    }
    // Asking for RGBA makes libpng expand palette, grey and 16-bit pictures to four 8-bit
    // channels.
    image.format = PNG_FORMAT_RGBA;
    auto texture =
        std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
    // A negative row stride stores the bottom row first, as textures keep it.
    const png_int_32 stride = -static_cast<png_int_32>(4 * image.width);
    if (!png_image_finish_read(&image, nullptr, texture->mutablePixels32().data(), stride,
                               nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return {nullptr, "the PNG picture cannot be decoded: " + message};
    }
    png_image_free(&image);
    texture->Apply();
    return {texture, {}};
}

DecodedImage DecodeImage(std::span<const uint8_t> bytes) {
    ImageHeader header;
    std::string error;
    if (!ReadImageHeader(bytes, header, error))
        return {nullptr, error};
    // DecodePNG checks the size itself, so leaving before CheckSize skips nothing.
    if (header.format == "PNG")
        return DecodePNG(bytes);
    if (!CheckSize(header, error))
        return {nullptr, error};
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
        return {nullptr, "the data is too large"};
    return DecodeWithSDLImage(bytes, header);
}

void SavePNGFile(const std::string& path, const Texture& texture) {
    // Encoded before the file is opened, because opening empties it: a texture that cannot be
    // encoded leaves the old file as it was.
    const std::vector<uint8_t> bytes = EncodePNG(texture);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error("cannot open " + path + " for writing");
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late failure such as a full disk shows in the test that
    // follows.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

DecodedImage LoadImageFile(const std::string& path) {
    // No picture we accept needs more than this many bytes of file.
    constexpr uintmax_t kMaxFileBytes = uintmax_t{256} << 20;
    std::error_code ec;
    // The size is tested before reading, so an oversized file is never pulled into memory; the
    // error_code form reports a missing file without throwing.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return {nullptr, "cannot open " + path + ": " + ec.message()};
    if (size > kMaxFileBytes)
        return {nullptr, path + " is larger than 256 MB"};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {nullptr, "cannot open " + path};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    if (file.bad())
        return {nullptr, "cannot read " + path};
    return DecodeImage(bytes);
}

}  // namespace platform
