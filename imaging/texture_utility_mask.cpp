// Masks, boolean combination of opaque areas, outlines and colour blending.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// For every column of a width-wide picture, the mask column it takes its alpha from.
std::vector<int32_t> MaskColumns(int width, int maskWidth) {
    // Nearest sampling by integer division, which rounds down: a 2-wide mask over a 4-wide picture
    // gives columns 0, 0, 1, 1, and a 4-wide mask over a 2-wide picture gives 0, 2. As x stays
    // below width, the result stays below maskWidth and needs no clamp.
    std::vector<int32_t> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[x] = maskWidth * x / width;
    return columns;
}

void RequireMaskFor(const char* operation, const Texture& mask, int width, int height) {
    // An empty mask is refused only when there are pixels to cover. With an empty picture the
    // loops of both ApplyMask forms never run, so no mask pixel is read.
    if (width > 0 && height > 0 && (mask.width() == 0 || mask.height() == 0)) {
        Fail(operation, "the mask is empty but the picture is " + std::to_string(width) + " x " +
                            std::to_string(height));
    }
}

}  // namespace

TexturePtr TextureUtility::ApplyMask(TextureIn _source, TextureIn _mask) {
    const Texture& source = _source.Get("ApplyMask", "_source");
    const Texture& mask = _mask.Get("ApplyMask", "_mask");
    const int width = source.width(), height = source.height();
    RequireMaskFor("ApplyMask", mask, width, height);
    TexturePtr result = NewTextureForOverwrite(width, height);
    const std::vector<int32_t> columns = MaskColumns(width, mask.width());
    const Color32* src = source.pixels32().data();
    const Color32* msk = mask.pixels32().data();
    Color32* dst = result->mutablePixels32().data();
    for (int y = 0; y < height; ++y) {
        // Rows are picked by the same rounding down as the columns, so a mask of any non-empty
        // size is stretched over the whole picture.
        const Color32* maskRow = msk + Area(mask.width(), mask.height() * y / height);
        platform::kernels::TakeAlphaRow(src + Area(width, y), maskRow, columns.data(),
                                        Area(width, 1), dst + Area(width, y));
    }
    result->Apply();
    return result;
}

// Changes the caller's array in place and then copies it into the result texture. The array must
// have the size of the result; the mask may have another size.
void TextureUtility::ApplyMask(PixelArray& _sourcePixels, TextureIn _mask, TextureOut _result) {
    const Texture& mask = _mask.Get("ApplyMask", "_mask");
    Texture& result = _result.Get("ApplyMask", "_result");
    const int width = result.width(), height = result.height();
    RequireLength("ApplyMask", _sourcePixels.size(), width, height);
    RequireMaskFor("ApplyMask", mask, width, height);
    const std::vector<int32_t> columns = MaskColumns(width, mask.width());
    const Color32* msk = mask.pixels32().data();
    for (int y = 0; y < height; ++y) {
        const Color32* maskRow = msk + Area(mask.width(), mask.height() * y / height);
        Color* row = _sourcePixels.data() + Area(width, y);
        // The mask's alpha replaces the pixel's alpha, it is not multiplied in. Red, green and
        // blue stay as they were, even where the mask is fully transparent.
        for (int x = 0; x < width; ++x)
            row[x].a = kByteToFloat[maskRow[columns[x]].a];
    }
    result.SetPixels(_sourcePixels);
    result.Apply();
}

TexturePtr TextureUtility::ApplyBooleanOperation(BooleanOperation _operationType, TextureIn _base,
                                                 TextureIn _addition,
                                                 platform::Vector2 _additionOffset) {
    const char* op = "ApplyBooleanOperation";
    const Texture& base = _base.Get(op, "_base");
    const Texture& addition = _addition.Get(op, "_addition");
    // Tested before the casts below, because converting a NaN or a float beyond the range of int
    // is undefined. The limit also keeps the sums of offset and size small enough for int.
    if (!std::isfinite(_additionOffset.x) || !std::isfinite(_additionOffset.y) ||
        std::fabs(_additionOffset.x) > 1e6f || std::fabs(_additionOffset.y) > 1e6f) {
        Fail(op, "the offset (" + std::to_string(_additionOffset.x) + ", " +
                     std::to_string(_additionOffset.y) + ") is not a usable pixel offset");
    }
    // Fractions round towards positive infinity, so 1.2 becomes 2 while -1.2 becomes -1.
    const int ox = static_cast<int>(std::ceil(_additionOffset.x));
    const int oy = static_cast<int>(std::ceil(_additionOffset.y));
    const int bW = base.width(), bH = base.height(), aW = addition.width(), aH = addition.height();
    // The canvas grows only by what the shifted addition needs beyond the base. A 40-wide addition
    // at offset 80 on a 100-wide base needs 80 + 40 - 100 = 20 more columns; at offset 30 it needs
    // none.
    const int eW = std::max(0, std::abs(ox) + aW - bW);
    const int eH = std::max(0, std::abs(oy) + aH - bH);
    const int width = bW + eW, height = bH + eH;
    if (width > 16384 || height > 16384) {
        Fail(op, "the offset grows the canvas to " + std::to_string(width) + " x " +
                     std::to_string(height) + ", more than 16384 on a side");
    }
    // A positive offset leaves the base at 0 and moves the addition; otherwise the addition starts
    // at 0 and the base comes after the extra columns or rows. Either way both blocks lie wholly
    // inside the canvas, which is why the loops below do no clipping.
    const int baseX = ox > 0 ? 0 : eW, baseY = oy > 0 ? 0 : eH;
    const int addX = ox > 0 ? ox : 0, addY = oy > 0 ? oy : 0;

    // The canvas starts transparent black and holds the base in its block.
    TexturePtr canvas = NewTexture(width, height);
    Color32* P = canvas->mutablePixels32().data();
    const Color32* B = base.pixels32().data();
    // The base is copied a row at a time because the canvas can be wider than the base. The test
    // on bW keeps memcpy away from the pointer of a picture without pixels.
    for (int y = 0; y < bH && bW > 0; ++y) {
        std::memcpy(P + Area(width, baseY + y) + baseX, B + Area(bW, y),
                    sizeof(Color32) * static_cast<size_t>(bW));
    }
    const Color32* A = addition.pixels32().data();

    switch (_operationType) {
        case BooleanOperation::Union:
            for (int y = 0; y < aH; ++y) {
                const Color32* a = A + Area(aW, y);
                Color32* p = P + Area(width, addY + y) + addX;
                for (int x = 0; x < aW; ++x) {
                    // Opaque here means any alpha but 0. Such a pixel replaces the base's pixel
                    // whole, without mixing, even if it is nearly transparent.
                    if (a[x].a != 0)
                        p[x] = a[x];
                }
            }
            break;
        case BooleanOperation::Intersection:
            // Outside the addition's block the addition is transparent, so only the block can
            // keep anything: there both must be opaque and the addition's colour wins.
            for (int y = 0; y < height; ++y) {
                Color32* p = P + Area(width, y);
                const bool inRows = y >= addY && y < addY + aH;
                for (int x = 0; x < width; ++x) {
                    if (!inRows || x < addX || x >= addX + aW) {
                        // The canvas already holds the base, so pixels outside the addition's
                        // block have to be cleared, not just skipped.
                        p[x] = Color32{};
                        continue;
                    }
                    const Color32 a = A[Area(aW, y - addY) + (x - addX)];
                    p[x] = (p[x].a == 0 || a.a == 0) ? Color32{} : a;
                }
            }
            break;
        default:  // Subtraction and every other value.
            for (int y = 0; y < aH; ++y) {
                const Color32* a = A + Area(aW, y);
                Color32* p = P + Area(width, addY + y) + addX;
                for (int x = 0; x < aW; ++x) {
                    // A pixel that is opaque in only one of the pictures comes through unchanged.
                    // Where both are opaque the addition's colour stays but its alpha becomes 0.
                    Color32 c = a[x].a != 0 ? a[x] : p[x];
                    // p[x] still holds the base's pixel at this point, so this test has to come
                    // before the store below.
                    if (p[x].a != 0 && a[x].a != 0)
                        c.a = 0;
                    p[x] = c;
                }
            }
            break;
    }
    canvas->Apply();
    return canvas;
}

namespace {

// How the stroke sees a pixel's alpha: above 0.01 opaque, below 0.01 transparent, and
// exactly 0.01 (or undefined after a blend) neither.
enum : uint8_t { kTransparent = 0, kOpaque = 1, kNeither = 2 };

// Both comparisons are false for NaN, so an alpha that a blend made undefined ends up as kNeither.
// Turning the second test into a plain else would make it transparent.
inline uint8_t Classify(float alpha) {
    if (alpha > 0.01f)
        return kOpaque;
    if (alpha < 0.01f)
        return kTransparent;
    return kNeither;
}

}  // namespace

// Recolours opaque pixels that lie within _thickness steps of a transparent pixel or of the
// picture's border. The band therefore grows inwards and the result keeps the size of the source.
TexturePtr TextureUtility::Stroke(TextureIn _source, int _thickness, Color _color,
                                  BlendMode _blendMode) {
    const Texture& source = _source.Get("Stroke", "_source");
    const int width = source.width(), height = source.height();
    TexturePtr result = NewTextureForOverwrite(width, height);
    const Color32* src = source.pixels32().data();
    Color32* dst = result->mutablePixels32().data();
    const size_t n = Area(width, height);
    if (_thickness <= 0) {
        if (n > 0)
            std::memcpy(dst, src, sizeof(Color32) * n);
        result->Apply();
        return result;
    }
    // Only alphas are tested, so the picture as changed so far is kept as one class per
    // pixel; a pixel's own colour changes only while it is being visited.
    std::vector<uint8_t> state(n);
    for (size_t k = 0; k < n; ++k)
        state[k] = Classify(kByteToFloat[src[k].a]);

    // The tests look along the pixel's own row and column only: pixels to the left and below
    // as already visited, to the right and above as not yet visited. Columns-then-rows and
    // rows-then-columns visit those in the same relation, so the rows-first walk used here
    // (which follows memory) gives the same picture.
    const int64_t W = width;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // Signed 64-bit, so that the steps back by l and by l * W are worked out without
            // overflow or wrapping.
            const int64_t k = j * W + i;
            uint8_t self = state[k];
            // Only opaque pixels can take the stroke; transparent ones and those in between are
            // copied as they are.
            if (self != kOpaque) {
                dst[k] = src[k];
                continue;
            }
            Color current = ToFloat(src[k]);
            bool blended = false;
            // The loop does not stop at the first hit: every distance that hits blends the colour
            // in once more. With Additive, transparent pixels at distances 1 and 2 add the colour
            // twice; with Normal the repeat changes nothing. It ends early once the blended alpha
            // is no longer opaque.
            for (int l = 0; l < _thickness && self == kOpaque; ++l) {
                // Each bounds test stands before the read it protects. The last four tests treat
                // the picture's border as an edge: column 2 hits at l = 2, so a thickness of 3
                // colours columns 0 to 2.
                const bool hit = (i + l < width && state[k + l] == kTransparent) ||
                                 (i - l >= 0 && state[k - l] == kTransparent) ||
                                 (j - l >= 0 && state[k - l * W] == kTransparent) ||
                                 (j + l < height && state[k + l * W] == kTransparent) || i == l ||
                                 j == l || i + l == width - 1 || j + l == height - 1;
                if (!hit)
                    continue;
                current = BlendColors(current, _color, _blendMode);
                blended = true;
                self = Classify(current.a);
            }
            if (blended) {
                // Stored after the loop, so the pixel's own tests all see its old class. Pixels
                // visited later see the new one: a blend that leaves alpha below 0.01 makes this
                // pixel count as transparent for its neighbours to the right and above.
                state[k] = self;
                dst[k] = platform::ToColor32(current);
            } else {
                dst[k] = src[k];
            }
        }
    }
    result->Apply();
    return result;
}

// Normal returns the second colour whole, alpha included, and does not mix by alpha. MaskAlpha
// takes only the alpha from it.
Color TextureUtility::BlendColors(Color _color1, Color _color2, BlendMode _blendMode) {
    switch (_blendMode) {
        case BlendMode::Normal:
            return _color2;
        case BlendMode::Additive:
            return _color1 + _color2;
        case BlendMode::Subtraction:
            return _color1 - _color2;
        case BlendMode::Multiply:
            return _color1 * _color2;
        case BlendMode::Subdivide:
            // Nothing guards a zero channel in the second colour: the float division then gives
            // infinity, or NaN for 0 / 0. Stroke's classes allow for such an alpha.
            return {_color1.r / _color2.r, _color1.g / _color2.g, _color1.b / _color2.b,
                    _color1.a / _color2.a};
        case BlendMode::MaskAlpha:
            return {_color1.r, _color1.g, _color1.b, _color2.a};
    }
    // Reached only by a value outside the enumeration, which leaves the first colour unchanged.
    return _color1;
}

}  // namespace game
