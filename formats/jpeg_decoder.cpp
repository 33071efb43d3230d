// JPEG through libjpeg-turbo. Colour pictures come out as RGBA directly; CMYK and YCCK ones
// (print work, some scanners) are converted from CMYK here, with the inverted values Adobe's
// programs write. Any warning about damaged data (a truncated file, a bad Huffman code, stray
// bytes) makes the picture unusable rather than partly grey.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <jpeglib.h>
// jpeglib.h needs <cstdio> before it; jerror.h lists the message codes.
#include <jerror.h>

#include "formats/exif_orientation.h"
#include "formats/picture_decoders.h"
#include "formats/picture_orientation.h"

namespace platform {

namespace {

// Progressive pictures come in scans, each a pass over the whole picture; real ones have about
// ten, while a crafted file can hold thousands of tiny ones and keep the decoder busy for
// minutes.
constexpr int kMaxScans = 500;

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged = false;
};

// libjpeg cannot go on after an error; the decode returns through the jump set up before it.
[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;  // trace messages
    // Two warnings speak of the file's labels, not of its pixels.
    const int code = info->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM)
        return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    errors->damaged = true;
    std::longjmp(errors->jump, 1);
}

void OnJpegProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
        errors->damaged = true;
        std::longjmp(errors->jump, 1);
    }
}

// Everything the decode touches after its jump is set up lives here, outside the function's
// own frame, so a jump back leaves nothing half-built on the stack.
struct JpegJob {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    std::optional<OrientedPicture> picture;
    std::vector<uint8_t> row;
    std::string error;

    JpegJob() = default;
    JpegJob(const JpegJob&) = delete;
    JpegJob& operator=(const JpegJob&) = delete;
    ~JpegJob() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

ExifOrientation OrientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, kExif, 6) == 0)
            return ReadExifOrientation({m->data, m->data_length});
    }
    return ExifOrientation::Upright;
}

// CMYK in place to RGBA. Adobe's programs store the values inverted (255 = no ink); files
// without their marker store plain ink amounts.
void CmykToRgba(uint8_t* p, size_t pixels, bool inverted) {
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        p[0] = static_cast<uint8_t>((c * k + 127) / 255);
        p[1] = static_cast<uint8_t>((m * k + 127) / 255);
        p[2] = static_cast<uint8_t>((y * k + 127) / 255);
        p[3] = 255;
    }
}

bool RunJpeg(JpegJob& job, std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    jpeg_decompress_struct& info = job.info;
    info.err = jpeg_std_error(&job.errors.manager);
    job.errors.manager.error_exit = OnJpegError;
    job.errors.manager.emit_message = OnJpegMessage;
    if (setjmp(job.errors.jump)) {
        job.error = std::string(job.errors.damaged ? "the JPEG data is damaged: "
                                                   : "the JPEG picture cannot be decoded: ") +
                    job.errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    job.created = true;
    job.progress.progress_monitor = OnJpegProgress;
    info.progress = &job.progress;
    // Progressive pictures keep every coefficient in memory; bound that by the pixel limit.
    info.mem->max_memory_to_use = static_cast<long>(limits.maxPixels * 8 + (long{64} << 20));
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&info, TRUE);

    ImageHeader header{"JPEG", info.image_width, info.image_height};
    if (!CheckImageSize(header, limits, job.error))
        return false;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    const ExifOrientation orientation = OrientationOf(info);
    // The DCT scaling gives the smallest of 1/8, 1/4 and 1/2 of the size that still reaches
    // the side wanted (the steps libjpeg-turbo decodes fastest); the rest is averaged down
    // after decoding.
    if (limits.fitSide > 0) {
        const int64_t longer = std::max<int64_t>(info.image_width, info.image_height);
        unsigned denom = 8;
        while (denom > 1 && longer / denom < limits.fitSide)
            denom /= 2;
        info.scale_num = 1;
        info.scale_denom = denom;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        job.error = "the JPEG picture has an unusual colour layout";
        return false;
    }
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    job.picture.emplace(width, height, orientation);
    job.row.resize(size_t{4} * static_cast<size_t>(width));
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {job.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            job.error = "the JPEG data ends early";
            return false;
        }
        if (cmyk)
            CmykToRgba(job.row.data(), static_cast<size_t>(width), info.saw_Adobe_marker);
        job.picture->PutRow(y, job.row.data());
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

DecodedImage DecodeJPEGPicture(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    JpegJob job;
    if (!RunJpeg(job, bytes, limits))
        return {nullptr, job.error};
    return {job.picture->Finish(), {}};
}

}  // namespace platform
