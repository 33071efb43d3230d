#include "formats/picture_codec.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/picture_decoders.h"
#include "formats/picture_fit.h"

namespace platform {

DecodedImage DecodePNG(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    ImageHeader header;
    std::string error;
    if (!ReadImageHeader(bytes, header, error))
        return {nullptr, error};
    if (header.format != "PNG")
        return {nullptr, "the data is not a PNG picture"};
    if (!CheckImageSize(header, limits, error))
        return {nullptr, error};
    return DecodePNGPicture(bytes, limits);
}

namespace {
DecodedImage DecodeAtFullSize(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    ImageHeader header;
    std::string error;
    if (!ReadImageHeader(bytes, header, error))
        return {nullptr, error};
    if (!CheckImageSize(header, limits, error))
        return {nullptr, error};
    if (header.format == "PNG")
        return DecodePNGPicture(bytes, limits);
    if (header.format == "JPEG")
        return DecodeJPEGPicture(bytes, limits);
    if (header.format == "WebP")
        return DecodeWebPPicture(bytes, limits);
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
        return {nullptr, "the data is too large"};
    return DecodeWithSDLImage(bytes, header, limits);
}
}  // namespace

DecodedImage DecodeImage(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    DecodedImage image = DecodeAtFullSize(bytes, limits);
    if (!image || limits.fitSide <= 0)
        return image;
    const FittedSize fit =
        FitWithin(image.texture->width(), image.texture->height(), limits.fitSide);
    if (fit.width != image.texture->width() || fit.height != image.texture->height()) {
        TexturePtr full = std::move(image.texture);
        image.texture = DownscaleByArea(*full, fit.width, fit.height);
    }
    return image;
}

DecodedImage LoadImageFile(const std::string& path) {
    // A local file is held to the pixel limits only (checked from its header before any
    // pixel memory is taken), not to a size in bytes.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return {nullptr, path + " is a folder, not a picture"};
    static_cast<void>(std::filesystem::file_size(path, ec));
    if (ec)
        return {nullptr, "cannot open " + path + ": " + ec.message()};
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
