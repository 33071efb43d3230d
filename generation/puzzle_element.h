#pragma once
// The shape of one cell of a board cut at run time: the kind of each edge (0 flat, 1 tab,
// -1 blank), the margins that tabs add around the cell's square, and the alpha mask that
// cuts the piece out of the picture. Sizes are in element pixels; the mask is resampled to
// the piece texture's size when it is applied.
//
// The tab template is a picture of one tab pointing up with its base on the bottom row;
// `_topPixels` is its pixel array and `_leftPixels` the same turned a quarter turn
// counter-clockwise (knob on the left column). Both are read, never copied.

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "core/math.h"
#include "core/texture.h"
#include "imaging/texture_utility.h"

namespace game {

class PuzzleElement {
  public:
    // Elements of one board with the same edge kinds have the same mask; a cache shared by
    // the elements of one generation builds each distinct mask once and lets them share it.
    // It belongs to one pair of template arrays and is cleared when another pair comes.
    class MaskCache {
      public:
        void Clear() { masks_.clear(); }
        size_t size() const { return masks_.size(); }

      private:
        friend class PuzzleElement;
        using Key = std::tuple<int, int, int, int, int>;
        const PixelArray* topPixels_ = nullptr;
        const PixelArray* leftPixels_ = nullptr;
        int subWidth_ = 0, subHeight_ = 0;
        std::map<Key, std::shared_ptr<const std::vector<float>>> masks_;
    };

    // Throws std::invalid_argument for an edge kind other than -1, 0 or 1, a negative base or
    // template arrays that do not match the template's size, and std::out_of_range when a
    // template region would reach outside the mask (a base narrower than the template, or
    // a blank deeper than the square).
    PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize,
                  const platform::Texture& _subElement, const PixelArray& _topPixels,
                  const PixelArray& _leftPixels, MaskCache* _cache = nullptr);

    // An element cut along curves rather than with the template: each tab edge adds a margin of
    // `_margin` element pixels; the element has no mask of its own (the cut draws the piece's
    // outline straight at the piece picture's size).
    PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize, int _margin);

    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    platform::TexturePtr texture;
    platform::Vector2 pivot{0.0f, 0.0f};
    // Margins, not a rectangle: x left, y top, width right, height bottom.
    platform::Rect pixelOffset;
    int maskWidth = 0;
    int maskHeight = 0;
    // Where the piece picture's lower-left corner lies in the picture it was cut from.
    int blockX = 0;
    int blockY = 0;

    // Multiplies the alpha of every pixel of `_sourcePixels` (exactly `_result`'s size) by the
    // mask resampled nearest-neighbour to that size, writes the array into `_result` and
    // applies it. Throws std::invalid_argument when the array length does not match.
    void ApplyMask(PixelArray& _sourcePixels, platform::Texture& _result) const;
    // The same on the 8-bit pixels `_result` already holds: the stored bytes come out exactly
    // as the float path would store them for a block read from a texture.
    void ApplyMask(platform::Texture& _result) const;

    // Mask value of cell (x, y), row 0 at the bottom; for tests and tools.
    float MaskAt(int x, int y) const { return (*mask)[static_cast<size_t>(y) * maskWidth + x]; }
    const std::vector<float>& maskValues() const { return *mask; }
    bool hasMask() const { return mask != nullptr; }

  private:
    void BuildMask(int _baseSize, int subW, int subH, const PixelArray& _topPixels,
                   const PixelArray& _leftPixels, std::vector<float>& _mask) const;
    // Stamps the template's alpha into columns [_x, _width) and rows [_y, _height) of the
    // mask; _width and _height are exclusive ends. A negative invertion reads the template
    // backwards (a half turn); a negative _negative carves (cell *= 1 - alpha) instead of
    // writing.
    static void FillMask(int _x, int _y, int _width, int _height, int _rowWidth,
                         std::vector<float>& _mask, const PixelArray& _fill, int invertion,
                         int _negative);

    std::shared_ptr<const std::vector<float>> mask;
};

}  // namespace game
