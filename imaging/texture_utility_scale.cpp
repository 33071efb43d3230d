// Making pictures of one colour, bilinear scaling and quarter turns.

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

// Turns a missing texture into a failure that names the operation and the argument. The
// dereference after the check relies on Fail not returning.
const Texture& TextureIn::Get(const char* operation, const char* argument) const {
    if (!texture_)
        Fail(operation, std::string("the texture ") + argument + " is missing");
    return *texture_;
}

Texture& TextureOut::Get(const char* operation, const char* argument) const {
    if (!texture_)
        Fail(operation, std::string("the texture ") + argument + " is missing");
    return *texture_;
}

TexturePtr TextureUtility::CreateTexture(int _width, int _height, Color _color) {
    RequireSize("CreateTexture", _width, _height);
    TexturePtr result = NewTextureForOverwrite(_width, _height);
    std::fill(result->mutablePixels32().begin(), result->mutablePixels32().end(),
              platform::ToColor32(_color));
    result->Apply();
    return result;
}

PixelArray TextureUtility::CreatePixelArray(int _width, int _height, Color _color) {
    RequireSize("CreatePixelArray", _width, _height);
    return PixelArray(Area(_width, _height), _color);
}

namespace {

// Where one target column (or row) samples the source: the two texels the bilinear filter
// blends and the weight of the second, found as Texture::GetPixelBilinear finds them. The
// weights are kept in fixed point; with the integer passes below the result stays within one
// 8-bit step of sampling each target pixel through GetPixelBilinear.
struct Tap {
    // Both indices are already wrapped or clamped into the source, so i1 need not be i0 + 1: at an
    // edge they can be equal or lie at opposite ends.
    int i0, i1;
    float t;
};

// Size must be at least 1, because Repeat divides by it. The remainder of a negative index is
// negative in C++, hence the added size: -1 in a row of 4 gives -1, then 3. Modes other than
// Repeat clamp, so -1 gives 0 and 4 gives 3.
int WrapIndex(int i, int size, platform::TextureWrapMode mode) {
    if (mode == platform::TextureWrapMode::Repeat) {
        i %= size;
        return i < 0 ? i + size : i;
    }
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

// Target k samples at k / targetSize, the pixel's lower edge and not its centre. Going from 4
// pixels to 2, k = 0 gives f = -0.5, so indices -1 and 0 before wrapping with t = 0.5, and k = 1
// gives f = 1.5, so indices 1 and 2 with t = 0.5.
std::vector<Tap> MakeTaps(int targetSize, int sourceSize, platform::TextureWrapMode mode) {
    std::vector<Tap> taps(static_cast<size_t>(targetSize));
    for (int k = 0; k < targetSize; ++k) {
        float u = platform::Clamp01(static_cast<float>(k) / static_cast<float>(targetSize));
        float f = u * static_cast<float>(sourceSize) - 0.5f;
        // A plain cast would round -0.5 towards zero and leave a negative weight; floor gives -1
        // and keeps t from going below 0.
        float f0 = std::floor(f);
        int i0 = static_cast<int>(f0);
        taps[k] = {WrapIndex(i0, sourceSize, mode), WrapIndex(i0 + 1, sourceSize, mode), f - f0};
    }
    return taps;
}

// Rounds to the nearest step, so a t just below 1 can come out as the full weight one.
int32_t FixedWeight(float t, int32_t one) {
    return static_cast<int32_t>(std::lround(t * static_cast<float>(one)));
}

// Whether the taps of both passes halve the source: target k blends source pixels 2k - 1 and
// 2k equally (k = 0 the wrapped or clamped neighbour and 0), to within the fixed-point
// weights of the general passes.
bool Halves(const std::vector<Tap>& columns, const std::vector<Tap>& rows) {
    auto halves = [](const std::vector<Tap>& taps, int32_t one) {
        for (size_t k = 0; k < taps.size(); ++k) {
            const Tap& tap = taps[k];
            const auto i = static_cast<int>(2 * k);
            // The first tap's i0 is exempt because it depends on the wrap mode. A target side of 1
            // passes whatever the source size, since its single tap always sits at -0.5.
            if ((k > 0 && tap.i0 != i - 1) || tap.i1 != i || FixedWeight(tap.t, one) != one / 2)
                return false;
        }
        return true;
    };
    return halves(columns, platform::kernels::kColumnWeightOne) &&
           halves(rows, platform::kernels::kRowWeightOne);
}

// Quarter turn by index arithmetic, in tiles so that both arrays stay in cache.
template <typename T>
void QuarterTurn(const T* src, T* dst, int width, int height, bool clockwise) {
    constexpr int kTile = 64;
    // Would wrap round for an empty picture, so callers must skip those.
    const size_t last = Area(width, height) - 1;
    for (int y0 = 0; y0 < height; y0 += kTile) {
        const int y1 = std::min(height, y0 + kTile);
        for (int x0 = 0; x0 < width; x0 += kTile) {
            const int x1 = std::min(width, x0 + kTile);
            for (int x = x0; x < x1; ++x) {
                // Source column x becomes target row x, which is height pixels long and is filled
                // from its far end. Reading the source backwards adds a half turn, which makes the
                // other direction. With width 3 and height 2, x = 0 and y = 0 write dst[1], from
                // src[0] when counterclockwise and from src[5] when clockwise.
                T* column = dst + static_cast<size_t>(x) * height + (height - 1);
                if (clockwise) {
                    for (int y = y0; y < y1; ++y) {
                        column[-y] = src[last - (static_cast<size_t>(y) * width + x)];
                    }
                } else {
                    for (int y = y0; y < y1; ++y) {
                        column[-y] = src[static_cast<size_t>(y) * width + x];
                    }
                }
            }
        }
    }
}

}  // namespace

// Builds the taps for both axes, then takes one of three routes: averaging blocks when the taps
// halve the source, rows before columns when the height shrinks, and columns before rows
// otherwise. A target size below 1 gives a null texture, which callers must check for, while a
// missing source fails first.
TexturePtr TextureUtility::Scale(TextureIn _source, int _targetWidth, int _targetHeight) {
    const Texture& source = _source.Get("Scale", "_source");
    if (_targetWidth < 1 || _targetHeight < 1) {
        platform::Log::Warning("Scale is impossible! Target size should be at least 1x1");
        return nullptr;
    }
    const int width = _targetWidth, height = _targetHeight;
    // There is nothing to sample here, and wrapping an index by a size of 0 would divide by zero.
    if (source.width() == 0 || source.height() == 0) {
        TexturePtr empty = NewTexture(width, height);
        empty->Apply();
        return empty;
    }
    TexturePtr result = NewTextureForOverwrite(width, height);
    const std::vector<Tap> rows = MakeTaps(height, source.height(), source.wrapMode());
    const Color32* src = source.pixels32().data();
    Color32* dst = result->mutablePixels32().data();
    const std::vector<Tap> columnTaps = MakeTaps(width, source.width(), source.wrapMode());

    if (Halves(columnTaps, rows)) {
        // Exactly half of each side: every target pixel is the mean of a 2 x 2 block.
        for (int y = 0; y < height; ++y) {
            const Color32* bottom = src + Area(source.width(), rows[y].i0);
            const Color32* top = src + Area(source.width(), rows[y].i1);
            Color32* out = dst + Area(width, y);
            // The first column is done apart because its left neighbour may be wrapped to the far
            // edge. From then on the pairs are adjacent, starting at source pixel 1: out[1] takes
            // pixels 1 and 2 of both rows.
            const Tap& first = columnTaps[0];
            out[0] = platform::kernels::MeanOfFour(bottom[first.i0], bottom[first.i1],
                                                   top[first.i0], top[first.i1]);
            platform::kernels::HalveRows(bottom + 1, top + 1, Area(width - 1, 1), out + 1);
        }
        result->Apply();
        return result;
    }

    // Only the height decides; a picture that shrinks in width alone takes the general route
    // below.
    if (height < source.height()) {
        // Fewer rows than the source: blending the two source rows of each target row first
        // filters every target row once, not every source row.
        std::vector<platform::kernels::WideColumnTap> columns;
        columns.reserve(columnTaps.size());
        for (const Tap& tap : columnTaps)
            columns.push_back(platform::kernels::MakeWideColumnTap(tap.i0, tap.i1, tap.t));
        // Holds one blended row at the source's width, four channels to a pixel, and is reused for
        // each target row.
        std::vector<uint16_t> blended(4 * Area(source.width(), 1));
        for (int y = 0; y < height; ++y) {
            const Tap& tap = rows[y];
            // The vertical pass runs first here, so it takes the weight scale that the horizontal
            // first pass uses in the general route.
            platform::kernels::BlendSourceRows(
                reinterpret_cast<const uint8_t*>(src + Area(source.width(), tap.i0)),
                reinterpret_cast<const uint8_t*>(src + Area(source.width(), tap.i1)),
                FixedWeight(tap.t, platform::kernels::kColumnWeightOne), blended.size(),
                blended.data());
            platform::kernels::FilterBlendedRow(blended.data(), columns.data(), columns.size(),
                                                reinterpret_cast<uint8_t*>(dst + Area(width, y)));
        }
        result->Apply();
        return result;
    }

    std::vector<platform::kernels::ColumnTap> columns;
    columns.reserve(static_cast<size_t>(width));
    for (const Tap& tap : columnTaps) {
        columns.push_back(platform::kernels::MakeColumnTap(
            tap.i0, tap.i1, FixedWeight(tap.t, platform::kernels::kColumnWeightOne)));
    }

    // Two horizontally filtered source rows; neighbouring target rows mostly share them.
    std::vector<uint16_t> cache[2] = {std::vector<uint16_t>(4 * Area(width, 1)),
                                      std::vector<uint16_t>(4 * Area(width, 1))};
    // No wrapped index is negative, so -1 marks an empty slot.
    int cached[2] = {-1, -1};
    // Returns the filtered form of a source row, computing it only if neither slot holds it. The
    // row named by keep is never evicted, as the caller needs both rows at once. After taps 0 and
    // 1 fill the slots, taps 1 and 2 reuse row 1 and replace row 0.
    auto filtered = [&](int row, int keep) -> const uint16_t* {
        for (int s = 0; s < 2; ++s) {
            if (cached[s] == row)
                return cache[s].data();
        }
        const int slot = cached[0] == keep ? 1 : 0;
        platform::kernels::FilterRowFixed(src + Area(source.width(), row), columns.data(),
                                          columns.size(), cache[slot].data());
        cached[slot] = row;
        return cache[slot].data();
    };

    for (int y = 0; y < height; ++y) {
        const Tap& tap = rows[y];
        // Each call names the other row as the one to keep; otherwise fetching top could overwrite
        // the data bottom points to.
        const uint16_t* bottom = filtered(tap.i0, tap.i1);
        const uint16_t* top = filtered(tap.i1, tap.i0);
        uint8_t* out = reinterpret_cast<uint8_t*>(dst + Area(width, y));
        platform::kernels::BlendRowsFixed(bottom, top,
                                          FixedWeight(tap.t, platform::kernels::kRowWeightOne),
                                          4 * Area(width, 1), out);
    }
    result->Apply();
    return result;
}

// The result is _height wide and _width high; the array carries no shape, so the caller must swap
// the sides itself.
PixelArray TextureUtility::Rotate90(const PixelArray& _source, int _width, int _height,
                                    bool _clockwise) {
    RequireLength("Rotate90", _source.size(), _width, _height);
    PixelArray result(_source.size());
    if (!result.empty())
        QuarterTurn(_source.data(), result.data(), _width, _height, _clockwise);
    return result;
}

TexturePtr TextureUtility::Rotate90(TextureIn _source, bool _clockwise) {
    const Texture& source = _source.Get("Rotate90", "_source");
    const int width = source.width(), height = source.height();
    // The sides swap, so a 3 x 2 source gives a 2 x 3 texture.
    TexturePtr result = NewTextureForOverwrite(height, width);
    if (width > 0 && height > 0) {
        platform::kernels::QuarterTurn(source.pixels32().data(), width, height, _clockwise,
                                       result->mutablePixels32().data());
    }
    result->Apply();
    return result;
}

}  // namespace game
