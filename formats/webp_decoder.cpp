// WebP through libwebp: still pictures directly, animated ones by their first frame. An EXIF
// chunk's orientation is applied, as for JPEG.

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <vector>

#include "formats/exif_orientation.h"
#include "formats/picture_decoders.h"
#include "formats/picture_orientation.h"

namespace platform {

namespace {

// Lets unique_ptr release the demuxer on each return; the animation decoder has its counterpart
// below.
struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// Metadata never makes the decode fail here: a container that cannot be demuxed, or one without
// the EXIF flag, counts as upright.
ExifOrientation OrientationOf(const WebPData& data) {
    std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
    if (!demux || !(WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG))
        return ExifOrientation::Upright;
    WebPChunkIterator chunk;
    ExifOrientation orientation = ExifOrientation::Upright;
    // Chunks are numbered from 1, so this asks for the first EXIF chunk. Its bytes are read before
    // the iterator is released, and the release is due only after a successful lookup.
    if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) {
        orientation = ReadExifOrientation({chunk.chunk.bytes, chunk.chunk.size});
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    return orientation;
}

// Turns libwebp's status into the sentence handed back as the error; both the header check and the
// full decode use it.
std::string StatusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "the WebP data ends early";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "the WebP data is damaged";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "the WebP picture uses a feature that cannot be decoded";
        case VP8_STATUS_OUT_OF_MEMORY:
            return "not enough memory to decode the WebP picture";
        default:
            return "the WebP picture cannot be decoded";
    }
}

// The first frame of an animation, composed on its canvas.
DecodedImage DecodeFirstFrame(const WebPData& data, const DecodeLimits& limits) {
    WebPAnimDecoderOptions options;
    // Fills in the defaults, so it has to come before the fields set below, and fails when header
    // and library versions do not match.
    if (!WebPAnimDecoderOptionsInit(&options))
        return {nullptr, "cannot start the WebP decoder"};
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    // The decoder refers to the bytes behind data without copying them, so they must outlive it.
    std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
        WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info))
        return {nullptr, "the animated WebP picture is damaged"};
    ImageHeader header{"WebP", info.canvas_width, info.canvas_height};
    std::string error;
    if (!CheckImageSize(header, limits, error))
        return {nullptr, error};
    // GetNext points this at the decoder's own canvas. It must not be freed here and is usable
    // only while the decoder lives, which is why the rows are handed over before returning.
    uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) || !frame)
        return {nullptr, "the animated WebP picture is damaged"};
    const int width = static_cast<int>(info.canvas_width);
    const int height = static_cast<int>(info.canvas_height);
    OrientedPicture picture(width, height, OrientationOf(data));
    // The canvas rows lie top first without padding, four bytes a pixel, so row y starts at 4 *
    // width * y.
    for (int y = 0; y < height; ++y)
        picture.PutRow(y, frame + size_t{4} * static_cast<size_t>(width) * y);
    return {picture.Finish(), {}};
}

}  // namespace

// WebPGetFeatures reads only the header, so an oversized picture is refused before memory for its
// pixels is taken. Still pictures are then decoded in one call, into either the texture itself or
// a buffer that OrientedPicture turns.
DecodedImage DecodeWebPPicture(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK)
        return {nullptr, StatusText(status)};
    // For an animation this is the canvas, which its decoder allocates at once.
    ImageHeader header{"WebP", features.width, features.height};
    std::string error;
    if (!CheckImageSize(header, limits, error))
        return {nullptr, error};
    const WebPData data{bytes.data(), bytes.size()};
    if (features.has_animation)
        return DecodeFirstFrame(data, limits);

    const int width = features.width, height = features.height;
    const size_t stride = size_t{4} * static_cast<size_t>(width);
    const ExifOrientation orientation = OrientationOf(data);
    // Upright pictures are decoded straight into the texture, bottom row first; others go
    // through a buffer to be turned.
    TexturePtr upright;
    std::vector<uint8_t> buffer;
    uint8_t* out = nullptr;
    // Both branches leave out pointing at stride * height bytes, owned by upright or by buffer,
    // and neither may be resized or dropped before WebPDecode returns.
    if (orientation == ExifOrientation::Upright) {
        upright = std::make_shared<Texture>(width, height);
        out = reinterpret_cast<uint8_t*>(upright->mutablePixels32().data());
    } else {
        buffer.resize(stride * static_cast<size_t>(height));
        out = buffer.data();
    }
    WebPDecoderConfig config;
    // Resets the whole configuration, so it must precede the settings below.
    if (!WebPInitDecoderConfig(&config))
        return {nullptr, "cannot start the WebP decoder"};
    config.output.colorspace = MODE_RGBA;
    // Tells libwebp to write into our memory and not to own it; WebPFreeDecBuffer below therefore
    // leaves the pixels alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    // Lets libwebp check that the rows fit: 100 x 50 pixels have a stride of 400 and a size of
    // 20000.
    config.output.u.RGBA.size = stride * static_cast<size_t>(height);
    // Flipping puts the bottom row first, as the texture stores it. The buffer stays top first,
    // because the loop at the end passes its rows to PutRow counted from the top.
    config.options.flip = upright ? 1 : 0;
    const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    // A failed decode may have written some rows already; the texture or buffer is dropped with
    // them and only the error is returned.
    if (decoded != VP8_STATUS_OK)
        return {nullptr, StatusText(decoded)};
    if (upright) {
        upright->Apply();
        return {upright, {}};
    }
    // Reached only with a turned or mirrored orientation, so width and height here are those of
    // the stored picture, before turning.
    OrientedPicture picture(width, height, orientation);
    for (int y = 0; y < height; ++y)
        picture.PutRow(y, buffer.data() + stride * static_cast<size_t>(y));
    return {picture.Finish(), {}};
}

}  // namespace platform
