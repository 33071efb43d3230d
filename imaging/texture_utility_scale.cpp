// Making pictures of one colour, bilinear scaling and quarter turns.

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/pixel_ops.h"
#include "imaging/texture_utility.h"
#include "platform/log.h"

namespace game {

using platform::Color;
using platform::Color32;
using platform::Texture;
using platform::TexturePtr;
using namespace detail;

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
    TexturePtr result = NewTexture(_width, _height);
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
// blends and the weight of the second. Mirrors Texture::GetPixelBilinear step by step so the
// result is bit-identical to sampling each target pixel through it.
struct Tap {
    int i0, i1;
    float t;
};

int WrapIndex(int i, int size, platform::TextureWrapMode mode) {
    if (mode == platform::TextureWrapMode::Repeat) {
        i %= size;
        return i < 0 ? i + size : i;
    }
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

std::vector<Tap> MakeTaps(int targetSize, int sourceSize, platform::TextureWrapMode mode) {
    std::vector<Tap> taps(static_cast<size_t>(targetSize));
    for (int k = 0; k < targetSize; ++k) {
        float u = platform::Clamp01(static_cast<float>(k) / static_cast<float>(targetSize));
        float f = u * static_cast<float>(sourceSize) - 0.5f;
        float f0 = std::floor(f);
        int i0 = static_cast<int>(f0);
        taps[k] = {WrapIndex(i0, sourceSize, mode), WrapIndex(i0 + 1, sourceSize, mode), f - f0};
    }
    return taps;
}

// One source row blended horizontally at every target column: a + (b - a) * t per channel,
// with a and b the two texels as ByteToChannel gives them, as the texture's bilinear sample
// computes it. The vector form converts and blends four channels at once, rounding the same.
void FilterRow(const Color32* row, const std::vector<Tap>& taps, float* out) {
    const size_t count = taps.size();
    const Tap* tap = taps.data();
#if defined(__SSE2__)
    const __m128 k255 = _mm_set1_ps(255.0f);
    const __m128i zero = _mm_setzero_si128();
    auto channels = [&](const Color32& c) {
        int32_t word;
        std::memcpy(&word, &c, sizeof word);
        const __m128i bytes = _mm_cvtsi32_si128(word);
        const __m128i ints = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        return _mm_div_ps(_mm_cvtepi32_ps(ints), k255);
    };
    for (size_t x = 0; x < count; ++x) {
        const __m128 a = channels(row[tap[x].i0]), b = channels(row[tap[x].i1]);
        _mm_storeu_ps(out + 4 * x,
                      _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_set1_ps(tap[x].t))));
    }
#else
    for (size_t x = 0; x < count; ++x) {
        const Color a = ToFloat(row[tap[x].i0]), b = ToFloat(row[tap[x].i1]);
        const Color c = a + (b - a) * tap[x].t;
        std::memcpy(out + 4 * x, &c, sizeof c);
    }
#endif
}

// bottom + (top - bottom) * t stored as bytes by ChannelToByte, for count floats.
void BlendRows(const float* bottom, const float* top, float t, size_t count, uint8_t* out) {
    size_t k = 0;
#if defined(__SSE2__)
    const __m128 vt = _mm_set1_ps(t), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 k255 = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    auto toInts = [&](size_t at) {
        const __m128 b = _mm_loadu_ps(bottom + at), u = _mm_loadu_ps(top + at);
        __m128 v = _mm_add_ps(b, _mm_mul_ps(_mm_sub_ps(u, b), vt));
        v = _mm_min_ps(_mm_max_ps(v, zero), one);  // inputs come from bytes: never NaN
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, k255), half));
    };
    for (; k + 16 <= count; k += 16) {
        const __m128i lo = _mm_packs_epi32(toInts(k), toInts(k + 4));
        const __m128i hi = _mm_packs_epi32(toInts(k + 8), toInts(k + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < count; ++k)
        out[k] = platform::ChannelToByte(bottom[k] + (top[k] - bottom[k]) * t);
}

// Quarter turn by index arithmetic, in tiles so that both arrays stay in cache.
template <typename T>
void QuarterTurn(const T* src, T* dst, int width, int height, bool clockwise) {
    constexpr int kTile = 64;
    const size_t last = Area(width, height) - 1;
    for (int y0 = 0; y0 < height; y0 += kTile) {
        const int y1 = std::min(height, y0 + kTile);
        for (int x0 = 0; x0 < width; x0 += kTile) {
            const int x1 = std::min(width, x0 + kTile);
            for (int x = x0; x < x1; ++x) {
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

TexturePtr TextureUtility::Scale(TextureIn _source, int _targetWidth, int _targetHeight) {
    const Texture& source = _source.Get("Scale", "_source");
    if (_targetWidth < 1 || _targetHeight < 1) {
        platform::Log::Warning("Scale is impossible! Target size should be at least 1x1");
        return nullptr;
    }
    const int width = _targetWidth, height = _targetHeight;
    TexturePtr result = NewTexture(width, height);
    if (source.width() == 0 || source.height() == 0) {
        result->Apply();
        return result;
    }
    const std::vector<Tap> columns = MakeTaps(width, source.width(), source.wrapMode());
    const std::vector<Tap> rows = MakeTaps(height, source.height(), source.wrapMode());
    const Color32* src = source.pixels32().data();
    Color32* dst = result->mutablePixels32().data();

    // Two horizontally filtered source rows; neighbouring target rows mostly share them.
    std::vector<float> cache[2] = {std::vector<float>(4 * Area(width, 1)),
                                   std::vector<float>(4 * Area(width, 1))};
    int cached[2] = {-1, -1};
    auto filtered = [&](int row, int keep) -> const float* {
        for (int s = 0; s < 2; ++s) {
            if (cached[s] == row)
                return cache[s].data();
        }
        const int slot = cached[0] == keep ? 1 : 0;
        FilterRow(src + Area(source.width(), row), columns, cache[slot].data());
        cached[slot] = row;
        return cache[slot].data();
    };

    for (int y = 0; y < height; ++y) {
        const Tap& tap = rows[y];
        const float* bottom = filtered(tap.i0, tap.i1);
        const float* top = filtered(tap.i1, tap.i0);
        uint8_t* out = reinterpret_cast<uint8_t*>(dst + Area(width, y));
        BlendRows(bottom, top, tap.t, 4 * static_cast<size_t>(width), out);
    }
    result->Apply();
    return result;
}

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
    TexturePtr result = NewTexture(height, width);
    if (width > 0 && height > 0) {
        QuarterTurn(source.pixels32().data(), result->mutablePixels32().data(), width, height,
                    _clockwise);
    }
    result->Apply();
    return result;
}

}  // namespace game
