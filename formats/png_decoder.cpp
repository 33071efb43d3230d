// PNG through libpng's row-by-row interface, which reads every bit depth, palette and
// interlacing correctly (its one-call interface gets 16-bit interlaced pictures wrong).
// Everything becomes 8-bit RGBA; an eXIf chunk's orientation is applied.

#include <png.h>

#include <cstring>
#include <optional>
#include <vector>

#include "formats/exif_orientation.h"
#include "formats/picture_decoders.h"
#include "formats/picture_orientation.h"

namespace platform {

namespace {

// The read position over the caller's bytes. ReadFromMemory keeps at no greater than bytes.size(),
// so the subtraction that finds what is left cannot wrap round.
struct PngSource {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding count to at, which could overflow. With 100
    // bytes and at 90, a request for 12 exceeds the 10 left, and png_error leaves through
    // OnPngError without copying.
    if (count > source->bytes.size() - source->at)
        png_error(png, "the data ends early");
    std::memcpy(out, source->bytes.data() + source->at, count);
    source->at += count;
}

// libpng requires that its error handler does not return. The message is saved first in the string
// given to png_create_read_struct, then the jump lands at the setjmp in RunPng, which puts its own
// words in front.
void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

// Warnings are about ancillary data (colour profiles, text); the pixels are sound.
void OnPngWarning(png_structp, png_const_charp) {}

// As for the JPEG decoder: what the decode builds after its jump is set up lives here.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source;
    std::string error;
    // The picture and both buffers belong to the job because a longjmp runs no destructors and
    // leaves locals changed since setjmp without a reliable value.
    std::optional<OrientedPicture> picture;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;

    PngJob() = default;
    // A copy would hold the same libpng structs, and the two destructors would free them twice.
    PngJob(const PngJob&) = delete;
    PngJob& operator=(const PngJob&) = delete;
    // Covers each way out of RunPng, including the one where the info struct could not be made and
    // only png exists.
    ~PngJob() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Sees what png_read_info has stored, which ends where the image data starts. Without an eXIf
// chunk, or with a libpng built without support for it, the picture counts as upright.
ExifOrientation OrientationOf(png_structp png, png_infop info) {
#ifdef PNG_eXIf_SUPPORTED
    png_uint_32 size = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &size, &exif) != 0 && exif)
        return ReadExifOrientation({exif, size});
#endif
    return ExifOrientation::Upright;
}

bool RunPng(PngJob& job, std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    job.source.bytes = bytes;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.error, OnPngError, OnPngWarning);
    if (!job.png) {
        job.error = "cannot start the PNG decoder";
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info) {
        job.error = "cannot start the PNG decoder";
        return false;
    }
    // Gives 0 when first passed and non-zero when OnPngError jumps back, so a libpng error from
    // here on ends in this branch.
    if (setjmp(png_jmpbuf(job.png))) {
        job.error = "the PNG picture cannot be decoded: " + job.error;
        return false;
    }
    png_set_read_fn(job.png, &job.source, ReadFromMemory);
    const auto side = static_cast<png_uint_32>(limits.maxSide);
    // Lets libpng refuse an oversized header by itself during png_read_info, ahead of the
    // CheckImageSize call.
    png_set_user_limits(job.png, side, side);
    png_read_info(job.png, job.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(job.png, job.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    ImageHeader header{"PNG", width, height};
    if (!CheckImageSize(header, limits, job.error))
        return false;

    // These steps bring each kind of picture to four bytes a pixel, and colour and depth keep
    // describing the file throughout. A 1-bit grey picture without transparency goes to 8-bit
    // grey, then to RGB, then gains a filler byte.
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(job.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(job.png);
    const bool transparency = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(job.png);
    // Scales with rounding instead of dropping the low byte: 0x00FF becomes 1, not 0.
    if (depth == 16)
        png_set_scale_16(job.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(job.png);
    // Only pictures with neither an alpha channel nor a tRNS chunk need the fourth byte; 0xff
    // makes them opaque.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparency)
        png_set_filler(job.png, 0xff, PNG_FILLER_AFTER);
    // Gives 7 for an interlaced picture and 1 otherwise. It has to precede png_read_update_info,
    // which fixes the transformations and makes png_get_rowbytes report the converted row.
    const int passes = png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    const size_t rowBytes = size_t{4} * width;
    // The buffers below are sized from rowBytes while libpng writes its own row size, so a
    // difference would overrun them.
    if (png_get_rowbytes(job.png, job.info) != rowBytes) {
        job.error = "the PNG picture has an unusual pixel layout";
        return false;
    }

    job.picture.emplace(static_cast<int>(width), static_cast<int>(height),
                        OrientationOf(job.png, job.info));
    if (passes == 1) {
        // One row of memory serves the whole picture, so PutRow must finish with a row before the
        // next read overwrites it.
        job.pixels.resize(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(job.png, job.pixels.data(), nullptr);
            job.picture->PutRow(static_cast<int>(y), job.pixels.data());
        }
        return true;
    }
    // Interlaced rows fill in over seven passes, so the whole picture is read first.
    job.pixels.resize(rowBytes * height);
    // png_read_image wants one pointer for each row, top row first. The pointers stay valid
    // because pixels is not resized again.
    job.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job.rows[y] = job.pixels.data() + rowBytes * y;
    png_read_image(job.png, job.rows.data());
    for (png_uint_32 y = 0; y < height; ++y)
        job.picture->PutRow(static_cast<int>(y), job.rows[y]);
    return true;
}

}  // namespace

// The job lives in this frame, outside the one that is jumped into, so its destructor runs
// normally after a failure. The picture is touched only when RunPng returned true.
DecodedImage DecodePNGPicture(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    PngJob job;
    if (!RunPng(job, bytes, limits))
        return {nullptr, job.error};
    return {job.picture->Finish(), {}};
}

}  // namespace platform
