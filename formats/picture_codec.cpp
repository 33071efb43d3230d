/*
 * Turns encoded picture bytes into a texture, or into a refusal that carries both a message and a
 * PictureProblem. LoadImageFile reads a bounded file and passes its bytes to DecodeImage, which
 * reads the header, checks the size against the limits, picks a decoder by the header's format
 * string and then shrinks the result if asked. Both steps before the decoder work on the header
 * alone, so an oversized picture costs no pixel memory. Failures travel back as a DecodedImage
 * with a null texture.
 */
#include "formats/picture_codec.h"

#include <optional>
#include <vector>

#include "core/file_reads.h"
#include "formats/picture_decoders.h"
#include "formats/picture_fit.h"

namespace platform {

namespace {
// A header that cannot be read is no picture when no format was recognised, else damaged; a
// header that passes but a decoder that fails means damaged data.
DecodedImage HeaderRefusal(const ImageHeader& header, std::string error) {
    DecodedImage out{nullptr, std::move(error)};
    // ReadImageHeader sets format as soon as a signature matches, before it looks for a size. A
    // PNG cut off after 10 bytes is therefore Damaged, while empty data is NotAPicture.
    out.problem = header.format.empty() ? PictureProblem::NotAPicture : PictureProblem::Damaged;
    return out;
}

// Called once CheckImageSize has failed, so a side below 1 is enough to tell its cases apart: 0 x
// 50 is Damaged, 20000 x 10 is TooLarge.
DecodedImage SizeRefusal(const ImageHeader& header, std::string error) {
    DecodedImage out{nullptr, std::move(error)};
    out.problem =
        header.width < 1 || header.height < 1 ? PictureProblem::Damaged : PictureProblem::TooLarge;
    return out;
}

// Makes sure a failure has a kind: a decoder that left None is taken to have met damaged data, and
// a more exact kind it did set is kept.
DecodedImage WithProblem(DecodedImage image) {
    if (!image && image.problem == PictureProblem::None)
        image.problem = PictureProblem::Damaged;
    return image;
}
}  // namespace

DecodedImage DecodePNG(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    ImageHeader header;
    std::string error;
    if (!ReadImageHeader(bytes, header, error))
        return HeaderRefusal(header, error);
    if (header.format != "PNG") {
        DecodedImage out{nullptr, "the data is not a PNG picture"};
        out.problem = PictureProblem::NotAPicture;
        return out;
    }
    if (!CheckImageSize(header, limits, error))
        return SizeRefusal(header, error);
    return WithProblem(DecodePNGPicture(bytes, limits));
}

namespace {
DecodedImage DecodeAtFullSize(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    ImageHeader header;
    std::string error;
    if (!ReadImageHeader(bytes, header, error))
        return HeaderRefusal(header, error);
    if (!CheckImageSize(header, limits, error))
        return SizeRefusal(header, error);
    if (header.format == "PNG")
        return DecodePNGPicture(bytes, limits);
    if (header.format == "JPEG")
        return DecodeJPEGPicture(bytes, limits);
    if (header.format == "WebP")
        return DecodeWebPPicture(bytes, limits);
    // Only GIF and BMP get this far. SDL takes the length of a memory block as an int, so a longer
    // span could not be described to it.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        DecodedImage out{nullptr, "the data is too large"};
        out.problem = PictureProblem::TooLarge;
        return out;
    }
    return DecodeWithSDLImage(bytes, header, limits);
}
}  // namespace

DecodedImage DecodeImage(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    DecodedImage image = WithProblem(DecodeAtFullSize(bytes, limits));
    if (!image || limits.fitSide <= 0)
        return image;
    // Measured on the texture, not the header: orientation may have swapped the sides and a JPEG
    // may already be smaller. A 4000 x 3000 texture with fitSide 1000 becomes 1000 x 750.
    const FittedSize fit =
        FitWithin(image.texture->width(), image.texture->height(), limits.fitSide);
    if (fit.width != image.texture->width() || fit.height != image.texture->height()) {
        // DownscaleByArea reads its source by reference, so the large texture is kept in a local
        // until the small one is complete, and let go at the end of this block.
        TexturePtr full = std::move(image.texture);
        image.texture = DownscaleByArea(*full, fit.width, fit.height);
    }
    return image;
}

PictureProblem ProblemOfRefusal(FileRefusal refusal) {
    switch (refusal) {
        case FileRefusal::None:
            return PictureProblem::None;
        case FileRefusal::Missing:
            return PictureProblem::Missing;
        case FileRefusal::NotARegularFile:
            return PictureProblem::NotARegularFile;
        case FileRefusal::TooLarge:
            return PictureProblem::TooLarge;
        case FileRefusal::Cancelled:
            return PictureProblem::Cancelled;
        case FileRefusal::Unreadable:
            break;
    }
    return PictureProblem::Unreadable;
}

DecodedImage LoadImageFile(const std::string& path) {
    FileRefusal refusal = FileRefusal::None;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes =
        ReadBoundedFile(path, kMaxPictureFileBytes, &refusal, &error);
    if (!bytes) {
        DecodedImage out{nullptr, "cannot read " + path + ": " + error};
        // A folder shares NotARegularFile with pipes and devices, so only the error text tells it
        // apart. If that wording changes, the general message above is used and the problem kind
        // stays the same.
        if (refusal == FileRefusal::NotARegularFile && error == "it is a folder")
            out.error = path + " is a folder, not a picture";
        out.problem = ProblemOfRefusal(refusal);
        return out;
    }
    return DecodeImage(*bytes);
}

}  // namespace platform
