/*
 * Works out a reduced size and shrinks pictures to it by averaging areas, one axis at a time.
 * AreaTaps turns each axis into a list of source pixels and weights per new pixel; DownscaleByArea
 * filters source rows across with one list, then adds those rows up with the other. All pixel
 * arithmetic is in integers: the weights of each axis add up to 256, so the two passes together
 * scale a value by 65536, which the last step divides out.
 */
#include "formats/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The source pixels one new pixel covers along one axis, with weights in 1/256ths that add up
// to exactly 256.
struct Taps {
    // weights[k] belongs to source pixel first + k.
    int first = 0;
    std::vector<uint16_t> weights;
};

// Needs 1 <= to <= from. For 5 pixels to 2 the scale is 2.5: new pixel 0 covers source 0, 1 and
// half of 2, giving 102, 102 and 51. These add up to 255, so the first tap becomes 103.
std::vector<Taps> AreaTaps(int from, int to) {
    std::vector<Taps> taps(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / static_cast<double>(to);
    for (int o = 0; o < to; ++o) {
        const double begin = o * scale;
        const double end = std::min<double>(from, (o + 1) * scale);
        const int first = static_cast<int>(std::floor(begin));
        // The end is exclusive: when it falls exactly on 4, the last pixel is 3. The min with from
        // - 1 keeps a rounding error in the scale from reaching past the source.
        const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
        Taps& t = taps[static_cast<size_t>(o)];
        t.first = first;
        int sum = 0;
        for (int i = first; i <= last; ++i) {
            const double covered = std::min<double>(end, i + 1) - std::max<double>(begin, i);
            const int w = static_cast<int>(std::lround(covered / scale * 256.0));
            t.weights.push_back(static_cast<uint16_t>(std::max(0, w)));
            sum += std::max(0, w);
        }
        // Rounding left over goes to the largest tap, so flat areas stay exactly flat.
        auto largest = std::max_element(t.weights.begin(), t.weights.end());
        *largest = static_cast<uint16_t>(*largest + (256 - sum));
    }
    return taps;
}

}  // namespace

FittedSize FitWithin(int64_t width, int64_t height, int64_t fitSide) {
    const int64_t longer = std::max(width, height);
    if (fitSide <= 0 || longer <= fitSide)
        return {static_cast<int>(width), static_cast<int>(height)};
    const double scale = static_cast<double>(fitSide) / static_cast<double>(longer);
    // Thin pictures would otherwise lose a side: 10000 x 3 held to 1000 scales the 3 to 0.3, which
    // rounds to 0 and is raised to 1.
    auto side = [scale](int64_t v) {
        return static_cast<int>(std::max<int64_t>(1, std::llround(static_cast<double>(v) * scale)));
    };
    return {side(width), side(height)};
}

TexturePtr DownscaleByArea(const Texture& picture, int width, int height) {
    const int sw = picture.width(), sh = picture.height();
    // Never enlarges. The inner max keeps the upper bound at 1 or more for an empty picture, since
    // std::clamp requires its bounds in order.
    width = std::clamp(width, 1, std::max(1, sw));
    height = std::clamp(height, 1, std::max(1, sh));
    auto out = std::make_shared<Texture>(width, height, picture.mipmaps());
    out->set_name(picture.name());
    out->set_wrapMode(picture.wrapMode());
    out->set_filterMode(picture.filterMode());
    if (sw == 0 || sh == 0)
        return out;
    if (width == sw && height == sh) {
        out->mutablePixels32() = picture.pixels32();
        out->Apply();
        return out;
    }
    const std::vector<Taps> across = AreaTaps(sw, width);
    const std::vector<Taps> down = AreaTaps(sh, height);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(picture.pixels32().data());
    uint8_t* target = reinterpret_cast<uint8_t*>(out->mutablePixels32().data());
    const size_t channels = static_cast<size_t>(width) * 4;

    // One source row filtered across (sums of weight x value, up to 255 x 256) is reused by
    // the two new rows it straddles.
    std::vector<uint16_t> filtered(channels);
    // The largest sum is 256 x 256 x 255 = 16,711,680, well within 32 bits.
    std::vector<uint32_t> sums(channels);
    int filteredRow = -1;
    // One cached row is enough because rows are asked for in ascending order, and a shared row is
    // the last of one new row and the first of the next. Going from 5 rows to 2, the rows used are
    // 0, 1, 2 and then 2, 3, 4, and row 2 is filtered once.
    auto filterRow = [&](int row) {
        if (row == filteredRow)
            return;
        filteredRow = row;
        const uint8_t* s = source + static_cast<size_t>(row) * static_cast<size_t>(sw) * 4;
        for (int x = 0; x < width; ++x) {
            const Taps& t = across[static_cast<size_t>(x)];
            const uint8_t* p = s + static_cast<size_t>(t.first) * 4;
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (uint16_t w : t.weights) {
                r += w * p[0];
                g += w * p[1];
                b += w * p[2];
                a += w * p[3];
                p += 4;
            }
            uint16_t* f = &filtered[static_cast<size_t>(x) * 4];
            // Fits 16 bits because the weights add up to 256: at most 256 x 255 = 65280.
            f[0] = static_cast<uint16_t>(r);
            f[1] = static_cast<uint16_t>(g);
            f[2] = static_cast<uint16_t>(b);
            f[3] = static_cast<uint16_t>(a);
        }
    };
    for (int y = 0; y < height; ++y) {
        const Taps& t = down[static_cast<size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0u);
        int row = t.first;
        for (uint16_t w : t.weights) {
            filterRow(row++);
            for (size_t c = 0; c < channels; ++c)
                sums[c] += static_cast<uint32_t>(w) * filtered[c];
        }
        uint8_t* o = target + static_cast<size_t>(y) * channels;
        for (size_t c = 0; c < channels; ++c)
            o[c] = static_cast<uint8_t>((sums[c] + 32768u) >> 16);
    }
    out->Apply();
    return out;
}

}  // namespace platform
