/*
 * Works out one piece's margins from its four edge kinds and cuts the piece out of its picture
 * with an alpha mask. The template constructor checks its input, sets the margins and then takes a
 * finished mask from the cache or has BuildMask fill the square and stamp the edges through
 * FillMask. The curve constructor stops at the margins and leaves the mask null. Both ApplyMask
 * versions stretch the mask to the texture and scale alpha alone, so a piece can be cut at another
 * resolution than its mask.
 */
#include "generation/puzzle_element.h"

#include <stdexcept>
#include <string>

namespace game {

namespace {

void RequireEdgeKind(const char* edge, int kind) {
    if (kind < -1 || kind > 1) {
        throw std::invalid_argument(std::string("PuzzleElement: the ") + edge + " edge kind is " +
                                    std::to_string(kind) + "; only -1, 0 and 1 exist");
    }
}

// Only the product of the sides is compared, so turning the left array is up to the caller.
void RequireTemplateArray(const char* which, const PixelArray& pixels, int subW, int subH) {
    if (pixels.size() != static_cast<size_t>(subW) * static_cast<size_t>(subH)) {
        throw std::invalid_argument(
            std::string("PuzzleElement: ") + which + " holds " + std::to_string(pixels.size()) +
            " pixels, but the template is " + std::to_string(subW) + " x " + std::to_string(subH));
    }
}

// What the float path stores for an 8-bit channel multiplied by m in 0..1: the byte read as
// a float, times m, stored back with the texture's rounding (no clamp needed in range).
inline uint8_t ScaleByte(uint8_t v, float m) {
    // The division and multiplication by 255 repeat the float path step by step; shortening them
    // to v * m could round some bytes differently. For example, 255 at 0.5 gives 127.5 and is
    // stored as 128.
    return static_cast<uint8_t>(static_cast<float>(v) / 255.0f * m * 255.0f + 0.5f);
}

}  // namespace

// Only tabs enlarge the mask; a blank is carved out of the square. With base 200 and a template 50
// high, tabs at the top and right and a blank at the left give a mask of 250 x 250.
PuzzleElement::PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize,
                             const platform::Texture& _subElement, const PixelArray& _topPixels,
                             const PixelArray& _leftPixels, MaskCache* _cache) {
    RequireEdgeKind("top", _top);
    RequireEdgeKind("left", _left);
    RequireEdgeKind("bottom", _bottom);
    RequireEdgeKind("right", _right);
    if (_baseSize < 0) {
        throw std::invalid_argument("PuzzleElement: negative base size " +
                                    std::to_string(_baseSize));
    }
    const int subW = _subElement.width();
    const int subH = _subElement.height();
    RequireTemplateArray("the top template array", _topPixels, subW, subH);
    RequireTemplateArray("the left template array", _leftPixels, subH, subW);

    top = _top;
    left = _left;
    bottom = _bottom;
    right = _right;
    maskWidth = _baseSize;
    maskHeight = _baseSize;
    pixelOffset = {0.0f, 0.0f, 0.0f, 0.0f};

    // The left and right margins use the template height too: the turned template is subH
    // wide.
    if (top == 1) {
        maskHeight += subH;
        pixelOffset.y = static_cast<float>(subH);
    }
    if (bottom == 1) {
        maskHeight += subH;
        pixelOffset.height = static_cast<float>(subH);
    }
    if (left == 1) {
        maskWidth += subH;
        pixelOffset.x = static_cast<float>(subH);
    }
    if (right == 1) {
        maskWidth += subH;
        pixelOffset.width = static_cast<float>(subH);
    }

    if (_cache) {
        // The template pair is recognised by address and size, not by content, so the arrays must
        // stay unchanged while the cache is in use. The key below leaves the template out, which
        // is why another pair has to empty the cache.
        if (_cache->topPixels_ != &_topPixels || _cache->leftPixels_ != &_leftPixels ||
            _cache->subWidth_ != subW || _cache->subHeight_ != subH) {
            _cache->Clear();
            _cache->topPixels_ = &_topPixels;
            _cache->leftPixels_ = &_leftPixels;
            _cache->subWidth_ = subW;
            _cache->subHeight_ = subH;
        }
        MaskCache::Key key{top, left, bottom, right, _baseSize};
        auto found = _cache->masks_.find(key);
        if (found != _cache->masks_.end()) {
            // The mask is shared, not copied; it is const, so no element can change it for the
            // others.
            mask = found->second;
            return;
        }
        auto built = std::make_shared<std::vector<float>>();
        BuildMask(_baseSize, subW, subH, _topPixels, _leftPixels, *built);
        mask = built;
        // Stored only once BuildMask has returned, so a template region that throws leaves no
        // half-made mask under this key.
        _cache->masks_.emplace(key, mask);
        return;
    }
    auto built = std::make_shared<std::vector<float>>();
    BuildMask(_baseSize, subW, subH, _topPixels, _leftPixels, *built);
    mask = std::move(built);
}

PuzzleElement::PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize,
                             int _margin) {
    RequireEdgeKind("top", _top);
    RequireEdgeKind("left", _left);
    RequireEdgeKind("bottom", _bottom);
    RequireEdgeKind("right", _right);
    if (_baseSize < 0 || _margin < 0) {
        throw std::invalid_argument("PuzzleElement: negative base size or margin");
    }
    top = _top;
    left = _left;
    bottom = _bottom;
    right = _right;
    const float m = static_cast<float>(_margin);
    // The order is left, top, right, bottom. With base 200 and margin 60, tabs at the left and
    // right give 320 x 200.
    pixelOffset = {left == 1 ? m : 0.0f, top == 1 ? m : 0.0f, right == 1 ? m : 0.0f,
                   bottom == 1 ? m : 0.0f};
    maskWidth = _baseSize + static_cast<int>(pixelOffset.x + pixelOffset.width);
    maskHeight = _baseSize + static_cast<int>(pixelOffset.y + pixelOffset.height);
}

// Reads the edge kinds, margins and mask size from the element, so the constructor must have set
// them. The square is filled before the edges are stamped, because a blank multiplies what is
// already there.
void PuzzleElement::BuildMask(int _baseSize, int subW, int subH, const PixelArray& _topPixels,
                              const PixelArray& _leftPixels, std::vector<float>& _mask) const {
    const int base = _baseSize;
    _mask.assign(static_cast<size_t>(maskWidth) * static_cast<size_t>(maskHeight), 0.0f);

    // Margins always hold whole numbers; truncation only changes their type.
    const int L = static_cast<int>(pixelOffset.x);
    const int T = static_cast<int>(pixelOffset.y);
    const int MW = maskWidth;
    const int MH = maskHeight;
    // Row 0 is the bottom, so the top margin takes the highest rows. With base 200 and tabs of 50
    // above and below, MH is 300 and the square fills rows 249 down to 50.
    for (int y = MH - 1 - T; y >= MH - T - base; --y) {
        float* row = _mask.data() + static_cast<size_t>(y) * MW;
        for (int x = L; x < L + base; ++x)
            row[x] = 1.0f;
    }

    // Centres the template on the edge; integer division rounds toward zero.
    const int c = (base - subW) / 2;
    const int B = MH - base - T;
    // A tab lands in the margin above the square, a blank in the square's own top rows. The blank
    // reads the template backwards, so it points down just as the bottom tab of the piece above
    // does, and the two outlines match.
    if (top != 0) {
        FillMask(L + c, MH - subH, L + c + subW, MH, MW, _mask, _topPixels, top, top);
    }
    if (bottom != 0) {
        // The step is negated because a bottom tab points down and needs the half turn, while a
        // bottom blank takes the template upright.
        FillMask(L + c, 0, L + c + subW, subH, MW, _mask, _topPixels, -bottom, bottom);
    }
    if (left != 0) {
        // The turned template is subH wide and subW high, so the region's sides swap too.
        FillMask(0, B + c, subH, B + c + subW, MW, _mask, _leftPixels, left, left);
    }
    if (right != 0) {
        FillMask(MW - subH, B + c, MW, B + c + subW, MW, _mask, _leftPixels, -right, right);
    }
}

void PuzzleElement::FillMask(int _x, int _y, int _width, int _height, int _rowWidth,
                             std::vector<float>& _mask, const PixelArray& _fill, int invertion,
                             int _negative) {
    const int rows = _rowWidth > 0 ? static_cast<int>(_mask.size() / _rowWidth) : 0;
    // Checked before the first write, so a region that does not fit leaves the mask untouched.
    if (_x < 0 || _y < 0 || _width < _x || _height < _y || _width > _rowWidth || _height > rows) {
        throw std::out_of_range("PuzzleElement: template region columns [" + std::to_string(_x) +
                                ", " + std::to_string(_width) + ") rows [" + std::to_string(_y) +
                                ", " + std::to_string(_height) + ") falls outside the " +
                                std::to_string(_rowWidth) + " x " + std::to_string(rows) + " mask");
    }
    const size_t cells = static_cast<size_t>(_width - _x) * static_cast<size_t>(_height - _y);
    // The walk below takes one template pixel per cell, so equal counts keep k inside the array.
    if (cells != _fill.size()) {
        throw std::out_of_range("PuzzleElement: a template region of " + std::to_string(cells) +
                                " cells does not match the template's " +
                                std::to_string(_fill.size()) + " pixels");
    }
    if (invertion != 1 && invertion != -1) {
        throw std::invalid_argument("PuzzleElement: template step " + std::to_string(invertion));
    }

    // Walking the template backwards turns it by a half turn.
    long long k = invertion < 0 ? static_cast<long long>(_fill.size()) - 1 : 0;
    for (int y = _y; y < _height; ++y) {
        float* row = _mask.data() + static_cast<size_t>(y) * _rowWidth;
        for (int x = _x; x < _width; ++x) {
            const float alpha = _fill[static_cast<size_t>(k)].a;
            if (_negative < 0) {
                // Carving leaves the complement of the tab: where the neighbour's tab has 0.25,
                // this piece keeps 0.75. Where two blanks overlap, both cuts count.
                row[x] *= 1.0f - alpha;
            } else {
                row[x] = alpha;
            }
            // Walking backwards ends with k at -1, so it has to be signed.
            k += invertion;
        }
    }
}

// The caller's array is changed as well; passing it in again would apply the mask twice.
void PuzzleElement::ApplyMask(PixelArray& _sourcePixels, platform::Texture& _result) const {
    const int W = _result.width();
    const int H = _result.height();
    if (_sourcePixels.size() != static_cast<size_t>(W) * static_cast<size_t>(H)) {
        throw std::invalid_argument(
            "PuzzleElement::ApplyMask: " + std::to_string(_sourcePixels.size()) + " pixels for a " +
            std::to_string(W) + " x " + std::to_string(H) + " texture");
    }
    if (!mask)
        throw std::logic_error("PuzzleElement::ApplyMask: an element cut along curves has no mask");
    // An empty mask is accepted only for an empty texture, where the loops read nothing.
    if (maskWidth <= 0 || maskHeight <= 0) {
        if (W > 0 && H > 0)
            throw std::invalid_argument("PuzzleElement::ApplyMask: the mask is empty");
    }
    const std::vector<float>& m = *mask;
    for (int y = 0; y < H; ++y) {
        // Multiplying before dividing keeps the fraction: row 301 of 500 on a mask 250 high gives
        // 150. As y is below H, the result stays below maskHeight.
        const size_t maskRow = static_cast<size_t>(maskHeight * y / H) * maskWidth;
        platform::Color* row = _sourcePixels.data() + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x)
            row[x].a *= m[maskRow + maskWidth * x / W];
    }
    _result.SetPixels(_sourcePixels);
    _result.Apply();
}

void PuzzleElement::ApplyMask(platform::Texture& _result) const {
    const int W = _result.width();
    const int H = _result.height();
    // Returns before the mask is looked at, so an empty texture passes even for an element cut
    // along curves.
    if (W == 0 || H == 0) {
        _result.Apply();
        return;
    }
    if (!mask)
        throw std::logic_error("PuzzleElement::ApplyMask: an element cut along curves has no mask");
    if (maskWidth <= 0 || maskHeight <= 0)
        throw std::invalid_argument("PuzzleElement::ApplyMask: the mask is empty");

    // Texture rows that fall on the same mask row share one resampled row.
    const std::vector<float>& m = *mask;
    std::vector<int> column(static_cast<size_t>(W));
    // The column mapping is the same for every row, so it is worked out once.
    for (int x = 0; x < W; ++x)
        column[x] = maskWidth * x / W;
    std::vector<float> resampled(static_cast<size_t>(W));
    // No mask row is -1, so the first texture row always fills the buffer.
    int resampledRow = -1;
    platform::PixelBuffer& pixels = _result.mutablePixels32();
    for (int y = 0; y < H; ++y) {
        const int maskRow = maskHeight * y / H;
        if (maskRow != resampledRow) {
            const float* src = m.data() + static_cast<size_t>(maskRow) * maskWidth;
            for (int x = 0; x < W; ++x)
                resampled[x] = src[column[x]];
            resampledRow = maskRow;
        }
        platform::Color32* row = pixels.data() + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x)
            row[x].a = ScaleByte(row[x].a, resampled[x]);
    }
    _result.Apply();
}

}  // namespace game
