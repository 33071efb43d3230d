// Clearing, mirroring, canvas size, cropping and free rotation. These move 8-bit pixels
// whole: a byte read as a float channel and stored again is the same byte, so copying the
// bytes gives exactly what the float round trip gives.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log.h"
#include "imaging/pixel_ops.h"
#include "imaging/texture_utility.h"
#include "platform/pixel_kernels.h"

namespace game {

using platform::Color;
using platform::Color32;
using platform::Texture;
using platform::TexturePtr;
using namespace detail;

namespace {

// Copies a block of pixels between two row-major pictures.
void CopyBlock(const Color32* src, int srcWidth, int srcX, int srcY, Color32* dst, int dstWidth,
               int dstX, int dstY, int blockWidth, int blockHeight) {
    // Tested before the casts below, since a negative size turned into size_t would become a huge
    // count.
    if (blockWidth <= 0 || blockHeight <= 0)
        return;
    // Area(srcWidth, srcY) counts the pixels in the rows below srcY, so adding srcX gives the
    // block's first pixel: width 10, row 2, column 3 starts at index 23. Bounds are not checked
    // here, so the caller must keep the block inside both pictures.
    platform::kernels::CopyRows(src + Area(srcWidth, srcY) + srcX, srcWidth,
                                dst + Area(dstWidth, dstY) + dstX, dstWidth,
                                static_cast<size_t>(blockWidth), static_cast<size_t>(blockHeight));
}

}  // namespace

// Takes only the size from the source, whose pixels are not read.
TexturePtr TextureUtility::Clear(TextureIn _source, Color _color) {
    const Texture& source = _source.Get("Clear", "_source");
    return CreateTexture(source.width(), source.height(), _color);
}

// Unlike the texture form, this overwrites the caller's own array and returns a reference to that
// same array, not a copy.
PixelArray& TextureUtility::Clear(PixelArray& _source, Color _color) {
    std::fill(_source.begin(), _source.end(), _color);
    return _source;
}

// Rows stay where they are and each is copied backwards, so column x lands on width - 1 - x: in a
// row of 4, column 0 goes to 3 and 1 to 2.
TexturePtr TextureUtility::FlipHorizontally(TextureIn _source) {
    const Texture& source = _source.Get("FlipHorizontally", "_source");
    const int width = source.width(), height = source.height();
    TexturePtr result = NewTextureForOverwrite(width, height);
    const Color32* src = source.pixels32().data();
    Color32* dst = result->mutablePixels32().data();
    // Both branches give the same pixels. The size is compared in bytes, not pixels, and a picture
    // exactly at the limit takes the plain copy.
    if (Area(width, height) * sizeof(Color32) > platform::kernels::kStreamAboveBytes) {
        for (int y = 0; y < height; ++y) {
            platform::kernels::ReverseCopyStreamed(src + Area(width, y), Area(width, 1),
                                                   dst + Area(width, y));
        }
        // Needed once, after the last streamed row and before Apply uses the pixels.
        platform::kernels::StreamDone();
    } else {
        for (int y = 0; y < height; ++y) {
            platform::kernels::ReverseCopy(src + Area(width, y), Area(width, 1),
                                           dst + Area(width, y));
        }
    }
    result->Apply();
    return result;
}

TexturePtr TextureUtility::FlipVertically(TextureIn _source) {
    const Texture& source = _source.Get("FlipVertically", "_source");
    const int width = source.width(), height = source.height();
    TexturePtr result = NewTextureForOverwrite(width, height);
    const Color32* src = source.pixels32().data();
    Color32* dst = result->mutablePixels32().data();
    // With a height of 0, the row number height - 1 would be -1, which Area turns into a huge
    // offset.
    if (width > 0 && height > 0) {
        // The destination starts at its last row and steps back one row at a time, so row y lands
        // on height - 1 - y: of 3 rows, 0 goes to 2, 1 stays and 2 goes to 0.
        platform::kernels::CopyRows(src, width, dst + Area(width, height - 1), -width,
                                    static_cast<size_t>(width), static_cast<size_t>(height));
    }
    result->Apply();
    return result;
}

// Places the source unscaled on a larger canvas. Equal sizes are accepted, but if either side is
// smaller than the source the result is nullptr, which callers must check for.
TexturePtr TextureUtility::Expand(TextureIn _source, int _newWidth, int _newHeight,
                                  Alignment _sourceAlignment) {
    const Texture& source = _source.Get("Expand", "_source");
    const int width = source.width(), height = source.height();
    if (_newWidth < width || _newHeight < height) {
        platform::Log::Warning("Expand is impossible! New size should be bigger than _source rect");
        return nullptr;
    }
    // Where the source's bottom-left pixel goes on the canvas. Rows count from the bottom, so the
    // top alignments need the offset: a source 4 high on a canvas 10 high gets y = 6.
    int x = 0, y = 0;
    bool placed = true;
    switch (_sourceAlignment) {
        case Alignment::TopLeft:
            x = 0, y = _newHeight - height;
            break;
        case Alignment::TopRight:
            x = _newWidth - width, y = _newHeight - height;
            break;
        case Alignment::TopCenter:
            // Integer division leaves an odd spare column on the right: 4 columns in 7 give x = 1,
            // with 1 free column on the left and 2 on the right.
            x = (_newWidth - width) / 2, y = _newHeight - height;
            break;
        case Alignment::BottomLeft:
            x = 0, y = 0;
            break;
        case Alignment::BottomRight:
            x = _newWidth - width, y = 0;
            break;
        case Alignment::BottomCenter:
            x = (_newWidth - width) / 2, y = 0;
            break;
        // A value outside the enum, possible through a cast, gives a canvas of background only.
        default:
            placed = false;
            break;
    }
    RequireSize("Expand", _newWidth, _newHeight);
    TexturePtr canvas = NewTextureForOverwrite(_newWidth, _newHeight);
    // Fully transparent red, not transparent black, around the source: each pixel is written
    // once, the background only where the source does not cover it.
    const Color32 background = platform::ToColor32(Color(1, 0, 0, 0));
    Color32* dst = canvas->mutablePixels32().data();
    const Color32* src = source.pixels32().data();
    const int sourceWidth = placed ? width : 0;
    using platform::kernels::StreamRow;
    for (int row = 0; row < _newHeight; ++row) {
        Color32* out = dst + Area(_newWidth, row);
        if (!placed || row < y || row >= y + height || width == 0) {
            StreamRow(nullptr, Area(_newWidth, 1), background, out);
            continue;
        }
        // The three runs add up to _newWidth, so no pixel of the row is left unwritten; a run may
        // be empty, as the first is when x is 0.
        StreamRow(nullptr, Area(x, 1), background, out);
        StreamRow(src + Area(width, row - y), Area(sourceWidth, 1), background, out + x);
        StreamRow(nullptr, Area(_newWidth - x - sourceWidth, 1), background, out + x + sourceWidth);
    }
    platform::kernels::StreamDone();
    canvas->Apply();
    return canvas;
}

// Fails in two ways: a rectangle that is not finite, reaches outside the picture or is empty gives
// a warning and nullptr, while one that fits but leaves the picture once rounded up throws.
TexturePtr TextureUtility::Crop(TextureIn _source, platform::Rect _rect) {
    const Texture& source = _source.Get("Crop", "_source");
    const float W = static_cast<float>(source.width()), H = static_cast<float>(source.height());
    // NaN compares false with everything, so it would slip through the range tests below and reach
    // the casts to int, where its result is undefined.
    const bool finite = std::isfinite(_rect.x) && std::isfinite(_rect.y) &&
                        std::isfinite(_rect.width) && std::isfinite(_rect.height);
    if (!finite || _rect.x < 0 || _rect.y < 0 || _rect.width < 0 || _rect.x + _rect.width > W ||
        _rect.height < 0 || _rect.y + _rect.height > H) {
        platform::Log::Warning("Crop is impossible! Crop _rect should be within _source rect");
        return nullptr;
    }
    const int x = static_cast<int>(std::ceil(_rect.x));
    const int y = static_cast<int>(std::ceil(_rect.y));
    const int width = static_cast<int>(std::ceil(_rect.width));
    const int height = static_cast<int>(std::ceil(_rect.height));
    // Position and size are rounded up separately, so the block can outgrow a rectangle that
    // passed the first test: in a picture 3 wide, x 0.5 and width 2.5 end at 3.0, but become x 1
    // and width 3, ending at 4.
    if (x + width > source.width() || y + height > source.height()) {
        throw std::out_of_range("TextureUtility::Crop: after rounding up, the block (" +
                                std::to_string(x) + ", " + std::to_string(y) + ", " +
                                std::to_string(width) + " x " + std::to_string(height) +
                                ") reaches outside the " + std::to_string(source.width()) + " x " +
                                std::to_string(source.height()) + " picture");
    }
    // Only a side of exactly 0 gets here, since any fraction, such as 0.2, was rounded up to 1.
    if (width == 0 || height == 0) {
        platform::Log::Warning("Crop is impossible! Crop _rect should be at least 1x1");
        return nullptr;
    }
    TexturePtr result = NewTextureForOverwrite(width, height);
    CopyBlock(source.pixels32().data(), source.width(), x, y, result->mutablePixels32().data(),
              width, 0, 0, width, height);
    result->Apply();
    return result;
}

namespace {

// Smallest rectangle holding every content pixel, or the whole picture when there is none.
template <typename IsContent>
platform::Rect ContentRect(const Texture& source, IsContent isContent) {
    const int width = source.width(), height = source.height();
    const Color32* pixels = source.pixels32().data();
    // The bounds start inverted: maxX of -1 means no content found yet, and minY equal to height
    // means no content row yet.
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y) {
        const Color32* row = pixels + Area(width, y);
        int first = 0;
        while (first < width && !isContent(row[first]))
            ++first;
        // Must come before the scan from the right, which has no bound of its own and stops only
        // because the pixel at first is content.
        if (first == width)
            continue;
        int last = width - 1;
        while (!isContent(row[last]))
            --last;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        // Rows are visited upwards, so the first one with content fixes minY and each later one
        // moves maxY.
        if (minY == height)
            minY = y;
        maxY = y;
    }
    // Makes the auto-crops return a full copy, not nullptr, when a non-empty picture is all
    // background.
    if (maxX < 0)
        return {0, 0, static_cast<float>(width), static_cast<float>(height)};
    // Both ends are inclusive, hence the + 1: content in columns 2 to 5 is 4 wide. The values are
    // whole numbers, so Crop's rounding up leaves them alone.
    return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX + 1),
            static_cast<float>(maxY - minY + 1)};
}

}  // namespace

// Only alpha 0 counts as border; a pixel with alpha 1 of 255 is already content and is kept.
TexturePtr TextureUtility::AutoCropTransparency(TextureIn _source) {
    const Texture& source = _source.Get("AutoCropTransparency", "_source");
    return Crop(source, ContentRect(source, [](Color32 p) { return p.a != 0; }));
}

TexturePtr TextureUtility::AutoCropColor(TextureIn _source, Color _color) {
    const Texture& source = _source.Get("AutoCropColor", "_source");
    // Squared channel differences per byte value, summed in the order of Color::operator==.
    std::array<std::array<float, 256>, 4> squares{};
    for (int c = 0; c < 4; ++c) {
        for (int v = 0; v < 256; ++v) {
            const float d = kByteToFloat[v] - _color[c];
            squares[c][v] = d * d;
        }
    }
    // Alpha counts like the colour channels. When _color is an exact byte colour, one byte step in
    // one channel adds about 1.5e-5, far above the limit, so only identical pixels are cropped.
    // The negated test makes every pixel content if _color holds NaN, which keeps the whole
    // picture.
    return Crop(source, ContentRect(source, [&](Color32 p) {
                    return !(squares[0][p.r] + squares[1][p.g] + squares[2][p.b] + squares[3][p.a] <
                             9.99999944e-11f);
                }));
}

// Turns the picture by _angle degrees, counter-clockwise for positive angles, on a canvas of
// unchanged size, so corners turned past the edge are lost. Each target pixel is traced back to
// one source pixel, without blending, which leaves no holes in the result.
TexturePtr TextureUtility::Rotate(TextureIn _source, float _angle) {
    const Texture& source = _source.Get("Rotate", "_source");
    const int width = source.width(), height = source.height();
    TexturePtr result = NewTextureForOverwrite(width, height);
    const float a = _angle * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    // Integer halves make pixel (width / 2, height / 2) the fixed point: column 2 for a width of 5
    // and also for 4, where it lies right of the middle.
    const int halfW = width / 2, halfH = height / 2;
    const float halfWf = static_cast<float>(halfW), halfHf = static_cast<float>(halfH);
    const float lastX = static_cast<float>(width - 1), lastY = static_cast<float>(height - 1);
    // c * dx and s * dx per column, so the inner loop adds exactly the same products.
    std::vector<float> cdx(static_cast<size_t>(width)), sdx(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        cdx[x] = c * static_cast<float>(x - halfW);
        sdx[x] = s * static_cast<float>(x - halfW);
    }
    const Color32* src = source.pixels32().data();
    Color32* dst = result->mutablePixels32().data();
    for (int y = 0; y < height; ++y) {
        const float dy = static_cast<float>(y - halfH);
        const float sdy = s * dy, cdy = c * dy;
        Color32* out = dst + Area(width, y);
        const platform::kernels::TurnRow row{cdx.data(), sdx.data(), sdy, cdy, halfWf, halfHf};
        // Whole vectors first, the rest one pixel at a time by the same rule.
        const int done =
            static_cast<int>(platform::kernels::TurnRowNearest(src, width, height, row, out));
        for (int x = done; x < width; ++x) {
            // The inverse turn, from target back to source. For 5 x 5 pixels at 90 degrees, target
            // (2, 3) has dx 0 and dy 1, so fx is 3 and fy is 2: the pixel right of the centre
            // moves above it.
            const float fx = cdx[x] + sdy + halfWf;
            const float fy = cdy - sdx[x] + halfHf;
            // ceil(f) lies in 0..last exactly when -1 < f <= last; NaN falls outside.
            if (fx > -1.0f && fx <= lastX && fy > -1.0f && fy <= lastY) {
                out[x] = src[Area(width, CeilToInt(fy)) + CeilToInt(fx)];
            } else {
                // Written explicitly because the texture was made for overwriting, so a skipped
                // pixel would have no defined colour.
                out[x] = Color32{};
            }
        }
    }
    result->Apply();
    return result;
}

}  // namespace game
