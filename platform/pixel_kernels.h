#pragma once
// Row kernels of the picture operations, written once with Highway's portable vectors and
// picked for the processor at run time (SSE4, AVX2, AVX-512 on x86), for the loops the
// compiler does not vectorise by itself.

#include <cstddef>
#include <cstdint>

#include "core/math.h"

namespace platform::kernels {

// Fixed-point weights of the bilinear filter: across a row a weight t in 0..1 is
// round(t * kColumnWeightOne), so a blended channel fits 16 bits; between rows it is
// round(t * kRowWeightOne). The error of both stays below half an 8-bit step.
constexpr int kColumnWeightBits = 8;
constexpr int32_t kColumnWeightOne = 1 << kColumnWeightBits;
constexpr int kRowWeightBits = 11;
constexpr int32_t kRowWeightOne = 1 << kRowWeightBits;

// One target column of a horizontal filter pass: the two source pixels it blends and, four
// times each, the weights of the first and the second.
struct ColumnTap {
    int32_t i0, i1;
    uint16_t weights[8];
};
ColumnTap MakeColumnTap(int32_t i0, int32_t i1, int32_t w1);

// out[4 x + c] = row[i0].c * (kColumnWeightOne - w1) + row[i1].c * w1 for every tap x and
// channel c.
void FilterRowFixed(const Color32* row, const ColumnTap* taps, size_t count, uint16_t* out);

// Bytes of bottom * (kRowWeightOne - w1) + top * w1, scaled back by both weights' ones and
// rounded, for count channel values of two horizontally filtered rows.
void BlendRowsFixed(const uint16_t* bottom, const uint16_t* top, int32_t w1, size_t count,
                    uint8_t* out);

// Shrinking a picture filters between rows first, into 16-bit channels scaled by
// kColumnWeightOne: out[k] = bottom[k] * (kColumnWeightOne - w1) + top[k] * w1 for count
// channel bytes.
void BlendSourceRows(const uint8_t* bottom, const uint8_t* top, int32_t w1, size_t count,
                     uint16_t* out);

// Then across the row: the two 16-bit pixels each target column blends, with weights that
// are fractions of 65536 (four times the first's, four times the second's).
struct WideColumnTap {
    int32_t i0, i1;
    uint16_t weights[8];
};
WideColumnTap MakeWideColumnTap(int32_t i0, int32_t i1, float t);
// Bytes of (row[i0] * w0 + row[i1] * w1) / 65536, scaled back by kColumnWeightOne and
// rounded, for every tap and channel.
void FilterBlendedRow(const uint16_t* row, const WideColumnTap* taps, size_t count, uint8_t* out);

// A straight-line map of each channel's byte v: dst = clamp((v * scale[c] + offset[c]) >> 16)
// to 0..255, for channel c (r, g, b, a). AffineChannelMap makes the fixed-point factors of
// a rule v' = factor * v + shift on bytes, rounding half up, or reports that they overflow.
struct AffineChannelMap {
    int32_t scale[4];
    int32_t offset[4];
};
// False when a factor or a shift is too large for 32-bit fixed point (then use a table).
bool MakeAffineChannelMap(const float factor[4], const float shift[4], AffineChannelMap& out);
void MapChannelsAffine(const Color32* src, size_t count, const AffineChannelMap& map, Color32* dst);

// Shifts hue (in turns), saturation and brightness of each pixel: the colour becomes hue,
// saturation and brightness, the amounts are added, and the sum becomes a colour again, with
// the same float operations in the same order as the one-pixel rule of the colour
// adjustments; alpha is kept. Works on whole vectors only and returns how many leading pixels
// it did (a multiple of the vector width, 0 where there are no vectors); the caller does the
// rest one by one.
size_t ShiftHsbPixels(const Color32* src, size_t count, float hue, float saturation,
                      float brightness, Color32* dst);

// One row of a nearest-pixel turn: for each x of the row, fx = (cdx[x] + sdy) + centreX and
// fy = (cdy - sdx[x]) + centreY in floats; out[x] = src pixel (ceil(fx), ceil(fy)) of the
// width x height source when -1 < fx <= width - 1 and -1 < fy <= height - 1, else
// transparent black. Works on whole vectors only and returns how many leading pixels it did.
struct TurnRow {
    const float* cdx;
    const float* sdx;
    float sdy, cdy, centreX, centreY;
};
size_t TurnRowNearest(const Color32* src, int width, int height, const TurnRow& row, Color32* out);

// Writes count pixels to dst past the caches: copies of src, or fill where src is null. For
// pictures larger than the caches, where a normal store would first read each line it
// writes. Call StreamDone before the pixels are read.
void StreamRow(const Color32* src, size_t count, Color32 fill, Color32* dst);
void StreamDone();

// out[x] = in[x] with the alpha of mask[columns[x]], for count pixels.
void TakeAlphaRow(const Color32* in, const Color32* mask, const int32_t* columns, size_t count,
                  Color32* out);

// Pictures of more bytes than this are written past the caches (see StreamRow): they would
// not stay there anyway, and a normal store first reads every line it writes.
constexpr size_t kStreamAboveBytes = size_t{8} << 20;

// A quarter turn of a width x height picture into a height x width one, counter-clockwise:
// dst[x * height + (height - 1 - y)] = src[y * width + x]; clockwise:
// dst[x * height + y] = src[y * width + (width - 1 - x)].
void QuarterTurn(const Color32* src, int width, int height, bool clockwise, Color32* dst);

// Copies rows pixels of each of count rows: row r from src + r * srcStride to
// dst + r * dstStride (strides in pixels, either sign), reading the next row ahead.
void CopyRows(const Color32* src, ptrdiff_t srcStride, Color32* dst, ptrdiff_t dstStride,
              size_t width, size_t rows);

// Halving both sides of a picture: out[k] is the rounded mean of bottom[2k], bottom[2k + 1],
// top[2k] and top[2k + 1], channel by channel, for count target pixels.
void HalveRows(const Color32* bottom, const Color32* top, size_t count, Color32* out);
inline Color32 MeanOfFour(Color32 a, Color32 b, Color32 c, Color32 d) {
    auto mean = [](int p, int q, int r, int s) {
        return static_cast<uint8_t>((p + q + r + s + 2) >> 2);
    };
    return Color32(mean(a.r, b.r, c.r, d.r), mean(a.g, b.g, c.g, d.g), mean(a.b, b.b, c.b, d.b),
                   mean(a.a, b.a, c.a, d.a));
}

// dst[i] = src[i] with each colour channel multiplied by its alpha: (c * a + 127) / 255,
// alpha kept, as bilinear filtering of transparent edges wants it. src may be dst.
void PremultiplyRow(const Color32* src, size_t count, Color32* dst);
inline Color32 Premultiplied(Color32 c) {
    auto mul = [a = c.a](uint8_t v) {
        return static_cast<uint8_t>((static_cast<unsigned>(v) * a + 127) / 255);
    };
    return Color32(mul(c.r), mul(c.g), mul(c.b), c.a);
}

// dst[i] = src[i], with alpha 0 where src[i] is key.
void ClearAlphaOf(const Color32* src, size_t count, Color32 key, Color32* dst);

// dst[i] = src[count - 1 - i]; the streamed form writes past the caches as StreamRow does
// (call StreamDone before the pixels are read).
void ReverseCopy(const Color32* src, size_t count, Color32* dst);
void ReverseCopyStreamed(const Color32* src, size_t count, Color32* dst);

// Per-channel sums of count pixels, exact.
struct ChannelSums {
    uint64_t r = 0, g = 0, b = 0, a = 0;
};
ChannelSums SumChannels(const Color32* pixels, size_t count);

}  // namespace platform::kernels
