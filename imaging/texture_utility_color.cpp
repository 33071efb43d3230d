// Per-pixel colour adjustments and the colour conversions they use. Rules that look at one
// channel at a time become byte tables for textures; the rest convert each pixel to floats
// and back on the fly, giving the same bytes as converting the whole picture first.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/pixel_ops.h"
#include "imaging/texture_utility.h"
#include "platform/pixel_kernels.h"

namespace game {

using platform::Color;
using platform::Color32;
using platform::Texture;
using platform::TexturePtr;
using platform::Vector4;
using namespace detail;

namespace {

inline Vector4 ToHSBA(const Color& c) {
    const float mn = std::min(std::min(c.r, c.g), c.b);
    const float mx = std::max(std::max(c.r, c.g), c.b);
    const float d = mx - mn;
    float hue;
    if (c.r == mx) {
        if (c.g >= c.b) {
            hue = d == 0 ? 0.0f : (c.g - c.b) * 60.0f / d;
        } else {
            hue = (c.g - c.b) * 60.0f / d + 360.0f;
        }
    } else if (c.g == mx) {
        hue = (c.b - c.r) * 60.0f / d + 120.0f;
    } else {
        hue = (c.r - c.g) * 60.0f / d + 240.0f;
    }
    const float saturation = mx == 0 ? 0.0f : 1.0f - mn / mx;
    return {hue / 360.0f, saturation, mx, c.a};
}

inline float Hue(const Color& c) {
    return ToHSBA(c).x;
}

inline Color FromHSBA(const Vector4& hsba) {
    const float h = hsba.x, s = hsba.y, v = hsba.z, a = hsba.w;
    if (s <= 0)
        return {v, v, v, a};
    const float h6 = (h * 360.0f) / 60.0f;
    // The sector stays a float so that huge or undefined hues fall to the default sector
    // instead of overflowing an integer.
    const float sector = std::floor(h6);
    const float f = h6 - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    if (sector == 1.0f)
        return {q, v, p, a};
    if (sector == 2.0f)
        return {p, v, t, a};
    if (sector == 3.0f)
        return {p, q, v, a};
    if (sector == 4.0f)
        return {t, p, v, a};
    if (sector == 5.0f)
        return {v, p, q, a};
    return {v, t, p, a};
}

inline Color ShiftHSB(const Color& c, float hue, float saturation, float brightness) {
    const Vector4 hsba = ToHSBA(c);
    return FromHSBA({hsba.x + hue, hsba.y + saturation, hsba.z + brightness, hsba.w});
}

inline float GreyLevel(const Color& c) {
    return ((c.r + c.g) + c.b) / 3.0f;
}

inline Color32 ToBytes(const Color& c) {
    return platform::ToColor32(c);
}

// New texture of the source's size whose pixels are rule(source pixel), 8-bit in and out.
template <typename Rule>
TexturePtr MapBytes(const Texture& source, bool mipmaps, Rule rule) {
    TexturePtr result = NewTextureForOverwrite(source.width(), source.height(), mipmaps);
    const Color32* src = source.pixels32().data();
    Color32* dst = result->mutablePixels32().data();
    const size_t n = source.pixels32().size();
    for (size_t i = 0; i < n; ++i)
        dst[i] = rule(src[i]);
    result->Apply();
    return result;
}

// New texture whose bytes are factor[c] * v + shift[c] for each channel c, in fixed point
// vectors (within a fraction of a step of the float rule), or by the tables when the
// factors are beyond fixed point (or undefined).
template <typename Tables>
TexturePtr MapAffine(const Texture& source, bool mipmaps, const float factor[4],
                     const float shift[4], Tables tables) {
    platform::kernels::AffineChannelMap map;
    if (!platform::kernels::MakeAffineChannelMap(factor, shift, map))
        return tables();
    TexturePtr result = NewTextureForOverwrite(source.width(), source.height(), mipmaps);
    platform::kernels::MapChannelsAffine(source.pixels32().data(), source.pixels32().size(), map,
                                         result->mutablePixels32().data());
    result->Apply();
    return result;
}

// Per-channel tables for red, green and blue; alpha is kept.
TexturePtr MapChannels(const Texture& source, const ByteTable& r, const ByteTable& g,
                       const ByteTable& b) {
    return MapBytes(source, true, [&](Color32 p) { return Color32{r[p.r], g[p.g], b[p.b], p.a}; });
}

template <typename Rule>
PixelArray MapFloats(const PixelArray& source, Rule rule) {
    PixelArray result(source.size());
    const Color* src = source.data();
    Color* dst = result.data();
    const size_t n = source.size();
    for (size_t i = 0; i < n; ++i)
        dst[i] = rule(src[i]);
    return result;
}

// The mean of the texture's pixels, from exact sums of the bytes.
Color AverageOf(const Texture& source) {
    const platform::kernels::ChannelSums sums =
        platform::kernels::SumChannels(source.pixels32().data(), source.pixels32().size());
    const double n = 255.0 * static_cast<double>(source.pixels32().size());
    return {static_cast<float>(static_cast<double>(sums.r) / n),
            static_cast<float>(static_cast<double>(sums.g) / n),
            static_cast<float>(static_cast<double>(sums.b) / n),
            static_cast<float>(static_cast<double>(sums.a) / n)};
}

using SquareTable = std::array<std::array<float, 256>, 4>;
SquareTable SquaredDifferences(const Color& color) {
    SquareTable squares{};
    for (int c = 0; c < 4; ++c) {
        for (int v = 0; v < 256; ++v) {
            const float d = kByteToFloat[v] - color[c];
            squares[c][v] = d * d;
        }
    }
    return squares;
}

}  // namespace

Vector4 TextureUtility::ColorToHSBA(Color _color) {
    return ToHSBA(_color);
}

Color TextureUtility::HSBAtoColor(Vector4 hsba) {
    return FromHSBA(hsba);
}

Color TextureUtility::GetAverageColor(const PixelArray& _pixels) {
    // Summed in doubles: a float sum of a photo's millions of values drifts by whole per cent
    // once the sum is large enough that adding one value rounds.
    double r = 0, g = 0, b = 0, a = 0;
    for (const Color& p : _pixels) {
        r += p.r;
        g += p.g;
        b += p.b;
        a += p.a;
    }
    const double n = static_cast<double>(_pixels.size());
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n),
            static_cast<float>(a / n)};
}

TexturePtr TextureUtility::InvertTransparency(TextureIn _source) {
    const Texture& source = _source.Get("InvertTransparency", "_source");
    // |a - 1| is 1 - a for the bytes' alphas: 255 - a exactly.
    const float factor[4] = {1, 1, 1, -1}, shift[4] = {0, 0, 0, 255};
    return MapAffine(source, true, factor, shift, [&] {
        const ByteTable alpha = MakeByteTable([](float a) { return std::fabs(a - 1.0f); });
        return MapBytes(source, true, [&](Color32 p) {
            return Color32{p.r, p.g, p.b, alpha[p.a]};
        });
    });
}

PixelArray TextureUtility::InvertTransparency(const PixelArray& _source) {
    return MapFloats(_source, [](Color p) { return Color{p.r, p.g, p.b, std::fabs(p.a - 1.0f)}; });
}

TexturePtr TextureUtility::MakeColorTransparent(TextureIn _source, Color _color) {
    const Texture& source = _source.Get("MakeColorTransparent", "_source");
    // Bytes are 1/255 apart, so in each channel at most one byte value lies close enough to
    // the colour's channel for the sum of squares to stay below the bound: a pixel equals
    // the colour only when it is made of those values, and then it always does when their
    // sum does. So one 8-bit colour, or none, is made transparent.
    const SquareTable squares = SquaredDifferences(_color);
    constexpr float kBound = 9.99999944e-11f;
    uint8_t key[4] = {};
    bool found = true;
    for (int c = 0; c < 4 && found; ++c) {
        int closest = 0;
        for (int v = 1; v < 256; ++v) {
            if (squares[c][v] < squares[c][closest])
                closest = v;
        }
        key[c] = static_cast<uint8_t>(closest);
        found = squares[c][closest] < kBound;
    }
    found =
        found &&
        squares[0][key[0]] + squares[1][key[1]] + squares[2][key[2]] + squares[3][key[3]] < kBound;
    TexturePtr result = NewTextureForOverwrite(source.width(), source.height());
    const size_t n = source.pixels32().size();
    if (!found) {
        if (n > 0)
            std::memcpy(result->mutablePixels32().data(), source.pixels32().data(),
                        sizeof(Color32) * n);
    } else {
        platform::kernels::ClearAlphaOf(source.pixels32().data(), n,
                                        Color32{key[0], key[1], key[2], key[3]},
                                        result->mutablePixels32().data());
    }
    result->Apply();
    return result;
}

PixelArray TextureUtility::MakeColorTransparent(const PixelArray& _source, Color _color) {
    return MapFloats(_source, [&](Color p) { return p == _color ? Color{p.r, p.g, p.b, 0} : p; });
}

TexturePtr TextureUtility::ChangeHSB(TextureIn _source, float _hue, float _saturation,
                                     float _brightness) {
    const Texture& source = _source.Get("ChangeHSB", "_source");
    TexturePtr result = NewTextureForOverwrite(source.width(), source.height(), false);
    const Color32* src = source.pixels32().data();
    Color32* dst = result->mutablePixels32().data();
    const size_t n = source.pixels32().size();
    // Whole vectors first, the same rule one pixel at a time for the rest.
    for (size_t i = platform::kernels::ShiftHsbPixels(src, n, _hue, _saturation, _brightness, dst);
         i < n; ++i)
        dst[i] = ToBytes(ShiftHSB(ToFloat(src[i]), _hue, _saturation, _brightness));
    result->Apply();
    return result;
}

PixelArray TextureUtility::ChangeHSB(const PixelArray& _source, float _hue, float _saturation,
                                     float _brightness) {
    return MapFloats(_source, [&](Color p) { return ShiftHSB(p, _hue, _saturation, _brightness); });
}

TexturePtr TextureUtility::Contrast(TextureIn _source, float _contrast) {
    const Texture& source = _source.Get("Contrast", "_source");
    const Color m = AverageOf(source);
    const float k = std::max(_contrast, 0.0f);
    // On bytes: m + k (v - m) is k v + 255 m (1 - k).
    const float factor[4] = {k, k, k, 1};
    const float shift[4] = {255.0f * m.r * (1.0f - k), 255.0f * m.g * (1.0f - k),
                            255.0f * m.b * (1.0f - k), 0};
    return MapAffine(source, true, factor, shift, [&] {
        auto table = [&](float mean) {
            return MakeByteTable([&](float v) { return mean + k * (v - mean); });
        };
        return MapChannels(source, table(m.r), table(m.g), table(m.b));
    });
}

PixelArray TextureUtility::Contrast(const PixelArray& _source, float _contrast) {
    const Color m = GetAverageColor(_source);
    const float k = std::max(_contrast, 0.0f);
    return MapFloats(_source, [&](Color p) {
        return Color{m.r + k * (p.r - m.r), m.g + k * (p.g - m.g), m.b + k * (p.b - m.b), p.a};
    });
}

TexturePtr TextureUtility::ColorDiapason(TextureIn _source, Color _colorStart, Color _colorEnd) {
    const Texture& source = _source.Get("ColorDiapason", "_source");
    const float start = Hue(_colorStart), end = Hue(_colorEnd);
    return MapBytes(source, true, [&](Color32 p) {
        const Color c = ToFloat(p);
        const float h = Hue(c);
        if (start <= h && h <= end)
            return p;
        const uint8_t q = platform::ChannelToByte(GreyLevel(c));
        return Color32{q, q, q, p.a};
    });
}

PixelArray TextureUtility::ColorDiapason(const PixelArray& _source, Color _colorStart,
                                         Color _colorEnd) {
    const float start = Hue(_colorStart), end = Hue(_colorEnd);
    return MapFloats(_source, [&](Color p) {
        const float h = Hue(p);
        if (start <= h && h <= end)
            return p;
        const float q = GreyLevel(p);
        return Color{q, q, q, p.a};
    });
}

TexturePtr TextureUtility::Colorize(TextureIn _source, Color _color, float _intensity) {
    const Texture& source = _source.Get("Colorize", "_source");
    const float k = std::max(_intensity, 0.0f);
    auto table = [&](float tint) { return MakeByteTable([&](float v) { return k * (tint * v); }); };
    return MapChannels(source, table(_color.r), table(_color.g), table(_color.b));
}

PixelArray TextureUtility::Colorize(const PixelArray& _source, Color _color, float _intensity) {
    const float k = std::max(_intensity, 0.0f);
    return MapFloats(_source, [&](Color p) {
        return Color{k * (_color.r * p.r), k * (_color.g * p.g), k * (_color.b * p.b), p.a};
    });
}

TexturePtr TextureUtility::Grayscale(TextureIn _source) {
    const Texture& source = _source.Get("Grayscale", "_source");
    return MapBytes(source, true, [](Color32 p) {
        const float q = ((kByteToFloat[p.r] + kByteToFloat[p.g]) + kByteToFloat[p.b]) / 3.0f;
        const uint8_t v = platform::ChannelToByte(q);
        return Color32{v, v, v, p.a};
    });
}

PixelArray TextureUtility::Grayscale(const PixelArray& _source) {
    return MapFloats(_source, [](Color p) {
        const float q = GreyLevel(p);
        return Color{q, q, q, p.a};
    });
}

TexturePtr TextureUtility::Negative(TextureIn _source) {
    const Texture& source = _source.Get("Negative", "_source");
    const Color m = AverageOf(source);
    // On bytes: v - 3 (v - m) is -2 v + 3 * 255 m.
    const float factor[4] = {-2, -2, -2, 1};
    const float shift[4] = {765.0f * m.r, 765.0f * m.g, 765.0f * m.b, 0};
    return MapAffine(source, true, factor, shift, [&] {
        auto table = [](float mean) {
            return MakeByteTable([mean](float v) { return v - (v - mean) * 3.0f; });
        };
        return MapChannels(source, table(m.r), table(m.g), table(m.b));
    });
}

PixelArray TextureUtility::Negative(const PixelArray& _source) {
    const Color m = GetAverageColor(_source);
    return MapFloats(_source, [&](Color p) {
        return Color{p.r - (p.r - m.r) * 3.0f, p.g - (p.g - m.g) * 3.0f, p.b - (p.b - m.b) * 3.0f,
                     p.a};
    });
}

}  // namespace game
