// Compiled once per processor family Highway supports; the dispatchers at the end pick the
// best one the running processor has.

#include "platform/pixel_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so it must follow the file if
// that is moved or renamed.
#define HWY_TARGET_INCLUDE "platform/pixel_kernels.cpp"
#include <hwy/cache_control.h>
#include <hwy/foreach_target.h>  // must come before highway.h
#include <hwy/highway.h>

// Functions from here to HWY_AFTER_NAMESPACE are compiled for the current target's instructions,
// and HWY_NAMESPACE gives each pass its own namespace so that the repeated definitions do not
// clash.
HWY_BEFORE_NAMESPACE();
namespace platform::kernels {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Two source pixels blended into one, channel by channel.
inline void BlendPair(Color32 a, Color32 b, const uint16_t* weights, uint16_t* out) {
    // Weights 0 to 3 belong to a and 4 to 7 to b. The result keeps the scale of the weights, and
    // fits 16 bits as long as a channel's two weights add up to no more than 257.
    out[0] = static_cast<uint16_t>(a.r * weights[0] + b.r * weights[4]);
    out[1] = static_cast<uint16_t>(a.g * weights[1] + b.g * weights[5]);
    out[2] = static_cast<uint16_t>(a.b * weights[2] + b.b * weights[6]);
    out[3] = static_cast<uint16_t>(a.a * weights[3] + b.a * weights[7]);
}

// The sideways half of a two-step resize: every target column mixes source pixels i0 and i1. The
// channels stay multiplied by the column weights, and BlendRowsFixedImpl removes that scale after
// mixing two such rows.
void FilterRowFixedImpl(const Color32* row, const ColumnTap* taps, size_t count, uint16_t* out) {
#if HWY_TARGET == HWY_SCALAR
    for (size_t x = 0; x < count; ++x)
        BlendPair(row[taps[x].i0], row[taps[x].i1], taps[x].weights, out + 4 * x);
#else
    // Neighbouring source pixels (all but the wrapped edge) load as one 8-byte block: eight
    // 16-bit lanes, the first pixel's channels then the second's, weighted and folded.
    const hn::FixedTag<uint8_t, 8> d8;
    const hn::FixedTag<uint16_t, 8> d16;
    const hn::FixedTag<uint16_t, 4> d4;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(row);
    for (size_t x = 0; x < count; ++x) {
        const ColumnTap& tap = taps[x];
        // The 8-byte load below fetches i0 and the pixel right after it, so any other pair has to
        // be read as two separate pixels.
        if (tap.i1 != tap.i0 + 1) {
            BlendPair(row[tap.i0], row[tap.i1], tap.weights, out + 4 * x);
            continue;
        }
        // Asks for the source 256 pixels ahead. A prefetch past the end of the row does not fault.
        hwy::Prefetch(bytes + 4 * size_t(tap.i0) + 1024);
        const auto pair = hn::PromoteTo(d16, hn::LoadU(d8, bytes + 4 * size_t(tap.i0)));
        const auto weighted = hn::Mul(pair, hn::LoadU(d16, tap.weights));
        // The lower half holds the first pixel's weighted channels and the upper half the
        // second's, so one addition gives the same four sums as BlendPair.
        hn::StoreU(hn::Add(hn::LowerHalf(d4, weighted), hn::UpperHalf(d4, weighted)), d4,
                   out + 4 * x);
    }
#endif
}

// The vertical half of the resize: mixes two rows from FilterRowFixedImpl and brings them back to
// bytes. count is in channels, four to a pixel, and w1 is top's share out of 1 << kRowWeightBits.
void BlendRowsFixedImpl(const uint16_t* bottom, const uint16_t* top, int32_t w1, size_t count,
                        uint8_t* out) {
    constexpr int kShift = kColumnWeightBits + kRowWeightBits;
    // Half of the final divisor, added before the shift so that the result rounds to the nearest
    // value instead of down.
    constexpr int32_t kHalf = 1 << (kShift - 1);
    const hn::ScalableTag<int32_t> d;
    const hn::Rebind<uint16_t, decltype(d)> d16;
    const hn::Rebind<uint8_t, decltype(d)> d8;
    const size_t N = hn::Lanes(d);
    const auto weight = hn::Set(d, w1);
    const auto half = hn::Set(d, kHalf);
    size_t k = 0;
    for (; k + N <= count; k += N) {
        const auto b = hn::BitCast(
            d, hn::PromoteTo(hn::Rebind<uint32_t, decltype(d)>(), hn::LoadU(d16, bottom + k)));
        const auto t = hn::BitCast(
            d, hn::PromoteTo(hn::Rebind<uint32_t, decltype(d)>(), hn::LoadU(d16, top + k)));
        // b * one + (t - b) * w1 equals b * (one - w1) + t * w1 with a single multiplication. The
        // difference can be negative, which is why the lanes are signed.
        auto v = hn::Add(hn::ShiftLeft<kRowWeightBits>(b), hn::Mul(hn::Sub(t, b), weight));
        v = hn::ShiftRight<kShift>(hn::Add(v, half));
        hn::StoreU(hn::DemoteTo(d8, v), d8, out + k);
    }
    // The channels that do not fill a vector go through the same integer formula, so a value does
    // not depend on which loop reached it.
    for (; k < count; ++k) {
        const int32_t b = bottom[k], t = top[k];
        const int32_t v = (b << kRowWeightBits) + (t - b) * w1;
        out[k] = static_cast<uint8_t>((v + kHalf) >> kShift);
    }
}

// Computes (channel * scale + offset) >> 16 and clamps it to a byte. With factor 0.5 and shift 10,
// MakeAffineChannelMap gives scale 32768 and offset 688128; channel 101 becomes 3997696 >> 16 =
// 61, which is 60.5 rounded. The sum fits 32 bits because that function refuses larger maps.
void MapChannelsAffineImpl(const Color32* src, size_t count, const AffineChannelMap& map,
                           Color32* dst) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(src);
    uint8_t* out = reinterpret_cast<uint8_t*>(dst);
    const size_t bytes = 4 * count;
    size_t k = 0;
#if HWY_TARGET != HWY_SCALAR
    // Every vector starts on a pixel, so lane i always holds channel i % 4.
    const hn::ScalableTag<int32_t> d;
    const hn::Rebind<uint8_t, decltype(d)> d8;
    const hn::Rebind<uint32_t, decltype(d)> du;
    const size_t N = hn::Lanes(d);
    // Sized for the widest vector the target can have; the first N entries are filled and loaded.
    HWY_ALIGN int32_t scales[HWY_MAX_BYTES / sizeof(int32_t)];
    HWY_ALIGN int32_t offsets[HWY_MAX_BYTES / sizeof(int32_t)];
    for (size_t i = 0; i < N; ++i) {
        scales[i] = map.scale[i % 4];
        offsets[i] = map.offset[i % 4];
    }
    const auto scale = hn::Load(d, scales), offset = hn::Load(d, offsets);
    for (; k + N <= bytes; k += N) {
        hwy::Prefetch(in + k + 4096);
        const auto v = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, in + k)));
        const auto mapped = hn::ShiftRight<16>(hn::Add(hn::Mul(v, scale), offset));
        // DemoteTo saturates, so a negative result becomes 0 and one above 255 becomes 255, like
        // the explicit clamp in the loop below.
        hn::StoreU(hn::DemoteTo(d8, mapped), d8, out + k);
    }
#endif
    // k is a multiple of four on entry, so k % 4 still names the channel.
    for (; k < bytes; ++k) {
        const int32_t v = (in[k] * map.scale[k % 4] + map.offset[k % 4]) >> 16;
        out[k] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

// Adds to hue, saturation and brightness, with hue counted in whole turns (0.5 is 180 degrees) and
// the other two on a scale of 0 to 1. Whole vectors alone are handled: the return value is the
// number of pixels done, and the caller has to finish the row from there.
size_t ShiftHsbPixelsImpl(const Color32* src, size_t count, float hue, float saturation,
                          float brightness, Color32* dst) {
#if HWY_TARGET == HWY_SCALAR
    (void)src, (void)count, (void)hue, (void)saturation, (void)brightness, (void)dst;
    // Zero pixels done leaves the whole row to the caller.
    return 0;
#else
    const hn::ScalableTag<float> df;
    const hn::Rebind<int32_t, decltype(df)> di;
    const hn::Rebind<uint8_t, decltype(df)> d8;
    const size_t N = hn::Lanes(df);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(src);
    uint8_t* out = reinterpret_cast<uint8_t*>(dst);
    const auto zero = hn::Zero(df), one = hn::Set(df, 1.0f);
    const auto k60 = hn::Set(df, 60.0f), k120 = hn::Set(df, 120.0f), k240 = hn::Set(df, 240.0f);
    const auto k360 = hn::Set(df, 360.0f), k255 = hn::Set(df, 255.0f), half = hn::Set(df, 0.5f);
    const auto dh = hn::Set(df, hue), ds = hn::Set(df, saturation), dv = hn::Set(df, brightness);
    auto toFloat = [&](auto bytes) {
        return hn::Div(hn::ConvertTo(df, hn::PromoteTo(di, bytes)), k255);
    };
    // Clamps first, since a shift can push a channel outside 0 to 1. Adding a half before the
    // truncating conversion rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto toByte = [&](auto v) {
        v = hn::Min(hn::Max(v, zero), one);
        return hn::DemoteTo(d8, hn::ConvertTo(di, hn::Add(hn::Mul(v, k255), half)));
    };
    size_t i = 0;
    for (; i + N <= count; i += N) {
        hn::Vec<decltype(d8)> r8, g8, b8, a8;
        hn::LoadInterleaved4(d8, in + 4 * i, r8, g8, b8, a8);
        const auto r = toFloat(r8), g = toFloat(g8), b = toFloat(b8);
        // Colour to hue (degrees), saturation and brightness.
        const auto mn = hn::Min(hn::Min(r, g), b);
        const auto mx = hn::Max(hn::Max(r, g), b);
        const auto d = hn::Sub(mx, mn);
        // For a grey pixel d is zero and these divisions yield no usable number. Such a pixel has
        // r equal to mx, so hueRed is the one chosen, and there the result is replaced by zero.
        const auto gb = hn::Div(hn::Mul(hn::Sub(g, b), k60), d);
        // With green below blue the angle is negative and moves up a full turn: r 1, g 0, b 0.5
        // gives -30, then 330 degrees.
        const auto hueRed = hn::IfThenElse(hn::Ge(g, b), hn::IfThenZeroElse(hn::Eq(d, zero), gb),
                                           hn::Add(gb, k360));
        const auto hueGreen = hn::Add(hn::Div(hn::Mul(hn::Sub(b, r), k60), d), k120);
        const auto hueBlue = hn::Add(hn::Div(hn::Mul(hn::Sub(r, g), k60), d), k240);
        // The largest channel decides the formula. On a tie red goes before green and green before
        // blue.
        const auto degrees =
            hn::IfThenElse(hn::Eq(r, mx), hueRed, hn::IfThenElse(hn::Eq(g, mx), hueGreen, hueBlue));
        // Black has no largest channel to divide by, so its saturation is set to zero.
        const auto sat = hn::IfThenZeroElse(hn::Eq(mx, zero), hn::Sub(one, hn::Div(mn, mx)));
        // Shifted, then back to a colour.
        const auto h = hn::Add(hn::Div(degrees, k360), dh);
        const auto s = hn::Add(sat, ds);
        const auto v = hn::Add(mx, dv);
        // The hue in sixths of a turn: the whole part names the sector of the colour circle and
        // the fraction f the place within it. Pure red with a hue shift of 0.5 gives h6 = 3 and f
        // = 0, so red takes p = 0, green q = 1 and blue v = 1, which is cyan.
        const auto h6 = hn::Div(hn::Mul(h, k360), k60);
        const auto sector = hn::Floor(h6);
        const auto f = hn::Sub(h6, sector);
        const auto p = hn::Mul(v, hn::Sub(one, s));
        const auto q = hn::Mul(v, hn::Sub(one, hn::Mul(s, f)));
        const auto t = hn::Mul(v, hn::Sub(one, hn::Mul(s, hn::Sub(one, f))));
        const auto s1 = hn::Eq(sector, hn::Set(df, 1.0f)), s2 = hn::Eq(sector, hn::Set(df, 2.0f));
        const auto s3 = hn::Eq(sector, hn::Set(df, 3.0f)), s4 = hn::Eq(sector, hn::Set(df, 4.0f));
        const auto s5 = hn::Eq(sector, hn::Set(df, 5.0f));
        // The arguments follow sectors 1 to 5. The last one serves sector 0, and also any sector
        // outside 0 to 5, because h is not wrapped here.
        auto pick = [&](auto v1, auto v2, auto v3, auto v4, auto v5, auto other) {
            return hn::IfThenElse(
                s1, v1,
                hn::IfThenElse(
                    s2, v2,
                    hn::IfThenElse(s3, v3, hn::IfThenElse(s4, v4, hn::IfThenElse(s5, v5, other)))));
        };
        // Without saturation every channel equals the brightness. This also catches a saturation
        // shifted below zero, for which p would rise above v.
        const auto grey = hn::Le(s, zero);
        const auto outR = hn::IfThenElse(grey, v, pick(q, p, p, t, v, v));
        const auto outG = hn::IfThenElse(grey, v, pick(v, v, q, p, p, t));
        const auto outB = hn::IfThenElse(grey, v, pick(p, t, v, v, q, p));
        // Alpha goes back as it was loaded; the shifts touch colour alone.
        hn::StoreInterleaved4(toByte(outR), toByte(outG), toByte(outB), a8, d8, out + 4 * i);
    }
    return i;
#endif
}

// Fills one row of a turned picture by finding the source position of each target column. The
// parts that depend on the column come ready in row.cdx and row.sdx, and those of the row are
// constants. As in ShiftHsbPixelsImpl, the return value is the number of pixels done and the
// caller finishes the rest.
size_t TurnRowNearestImpl(const Color32* src, int width, int height, const TurnRow& row,
                          Color32* out) {
#if HWY_TARGET == HWY_SCALAR
    (void)src, (void)width, (void)height, (void)row, (void)out;
    return 0;
#else
    const hn::ScalableTag<float> df;
    const hn::Rebind<int32_t, decltype(df)> di;
    const hn::Rebind<uint32_t, decltype(df)> du;
    const size_t N = hn::Lanes(df);
    const auto sdy = hn::Set(df, row.sdy), cdy = hn::Set(df, row.cdy);
    const auto centreX = hn::Set(df, row.centreX), centreY = hn::Set(df, row.centreY);
    const auto minusOne = hn::Set(df, -1.0f);
    const auto lastX = hn::Set(df, static_cast<float>(width - 1));
    const auto lastY = hn::Set(df, static_cast<float>(height - 1));
    const auto stride = hn::Set(di, width);
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(src);
    uint32_t* dst = reinterpret_cast<uint32_t*>(out);
    const size_t count = static_cast<size_t>(width);
    size_t x = 0;
    for (; x + N <= count; x += N) {
        const auto fx = hn::Add(hn::Add(hn::LoadU(df, row.cdx + x), sdy), centreX);
        const auto fy = hn::Add(hn::Sub(cdy, hn::LoadU(df, row.sdx + x)), centreY);
        // The bounds match the rounding up below: a position above -1 and up to width - 1 rounds
        // to a column from 0 to width - 1. With width 10, -0.3 reads column 0 and 8.2 column 9,
        // while 9.1 is outside.
        const auto inside = hn::And(hn::And(hn::Gt(fx, minusOne), hn::Le(fx, lastX)),
                                    hn::And(hn::Gt(fy, minusOne), hn::Le(fy, lastY)));
        // Outside lanes read pixel 0 and are cleared after.
        const auto cx = hn::IfThenElseZero(inside, hn::Ceil(fx));
        const auto cy = hn::IfThenElseZero(inside, hn::Ceil(fy));
        // The pixel index is computed in signed 32-bit lanes, so width * height has to stay within
        // that range.
        const auto index = hn::Add(hn::Mul(hn::ConvertTo(di, cy), stride), hn::ConvertTo(di, cx));
        const auto gathered = hn::GatherIndex(du, pixels, index);
        // Lanes outside the source become all zero bits: a fully transparent pixel.
        hn::StoreU(hn::IfThenElseZero(hn::RebindMask(du, inside), gathered), du, dst + x);
    }
    return x;
#endif
}

// Copies src, or repeats fill when src is null, with stores that go past the caches. These are
// weakly ordered, so a flush has to follow the last row before another thread relies on the
// pixels: QuarterTurnImpl does its own, other callers use StreamDone.
void StreamRowImpl(const Color32* src, size_t count, Color32 fill, Color32* dst) {
    const hn::ScalableTag<uint32_t> d;
    const size_t N = hn::Lanes(d);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    const uint32_t* in = reinterpret_cast<const uint32_t*>(src);
    uint32_t value;
    std::memcpy(&value, &fill, sizeof value);
    size_t i = 0;
    // Streaming stores need whole aligned vectors.
    const size_t alignment = N * sizeof(uint32_t);
    // Single pixels are written normally until the target address is a multiple of the vector
    // size.
    while (i < count && reinterpret_cast<uintptr_t>(out + i) % alignment != 0) {
        out[i] = in ? in[i] : value;
        ++i;
    }
    if (in) {
        for (; i + N <= count; i += N)
            hn::Stream(hn::LoadU(d, in + i), d, out + i);
    } else {
        const auto v = hn::Set(d, value);
        for (; i + N <= count; i += N)
            hn::Stream(v, d, out + i);
    }
    for (; i < count; ++i)
        out[i] = in ? in[i] : value;
}

// Joins the colour of in[x] with the alpha of mask[columns[x]]. The column table lets the mask
// have another width than the row, and each entry must be a valid index into the mask row.
void TakeAlphaRowImpl(const Color32* in, const Color32* mask, const int32_t* columns, size_t count,
                      Color32* out) {
    size_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint32_t> d;
    const hn::Rebind<int32_t, decltype(d)> di;
    const size_t N = hn::Lanes(d);
    const uint32_t* colours = reinterpret_cast<const uint32_t*>(in);
    const uint32_t* alphas = reinterpret_cast<const uint32_t*>(mask);
    uint32_t* dst = reinterpret_cast<uint32_t*>(out);
    // Color32 is r, g, b, a in memory: alpha is the top byte of a little-endian word.
    static_assert(std::endian::native == std::endian::little);
    const auto alphaBits = hn::Set(d, 0xFF000000u);
    for (; x + N <= count; x += N) {
        // The gather fetches whole mask pixels; the And drops their colour.
        const auto alpha =
            hn::And(hn::GatherIndex(d, alphas, hn::LoadU(di, columns + x)), alphaBits);
        // AndNot inverts its first argument, so this keeps the colour bits and clears the old
        // alpha before the new one is put in.
        hn::StoreU(hn::Or(hn::AndNot(alphaBits, hn::LoadU(d, colours + x)), alpha), d, dst + x);
    }
#endif
    for (; x < count; ++x)
        out[x] = Color32{in[x].r, in[x].g, in[x].b, mask[columns[x]].a};
}

// Mixes two source rows before any sideways filtering, the reverse order of FilterRowFixed and
// BlendRowsFixed. The output stays multiplied by kColumnWeightOne, the scale FilterBlendedRowImpl
// expects. count is in channels, and w1 is top's share, from 0 to kColumnWeightOne.
void BlendSourceRowsImpl(const uint8_t* bottom, const uint8_t* top, int32_t w1, size_t count,
                         uint16_t* out) {
    const auto w0 = static_cast<uint16_t>(kColumnWeightOne - w1);
    const auto w = static_cast<uint16_t>(w1);
    size_t k = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t N = hn::Lanes(d16);
    const auto vw0 = hn::Set(d16, w0), vw1 = hn::Set(d16, w);
    for (; k + N <= count; k += N) {
        // Two rows read at once outrun the hardware's prefetch.
        hwy::Prefetch(bottom + k + 4096);
        hwy::Prefetch(top + k + 4096);
        const auto b = hn::PromoteTo(d16, hn::LoadU(d8, bottom + k));
        const auto t = hn::PromoteTo(d16, hn::LoadU(d8, top + k));
        // Mul keeps the low 16 bits. Since the two weights add up to kColumnWeightOne, nothing is
        // lost while 255 * kColumnWeightOne fits 16 bits.
        hn::StoreU(hn::Add(hn::Mul(b, vw0), hn::Mul(t, vw1)), d16, out + k);
    }
#endif
    for (; k < count; ++k)
        out[k] = static_cast<uint16_t>(bottom[k] * w0 + top[k] * w);
}

// Each product is cut to its upper 16 bits before the addition, as MulHigh does in the vector
// loop. Adding first and shifting once could differ by one, and the two loops would disagree.
inline uint8_t FoldWide(uint32_t a, uint32_t b, uint32_t w0, uint32_t w1) {
    const uint32_t sum = ((a * w0) >> 16) + ((b * w1) >> 16);
    return static_cast<uint8_t>((sum + kColumnWeightOne / 2) >> kColumnWeightBits);
}

void FilterBlendedRowImpl(const uint16_t* row, const WideColumnTap* taps, size_t count,
                          uint8_t* out) {
    // Handles any pair of columns, the wrapped edge included, since it reads the two source pixels
    // separately.
    auto one = [&](size_t x) {
        const WideColumnTap& tap = taps[x];
        const uint16_t* a = row + 4 * size_t(tap.i0);
        const uint16_t* b = row + 4 * size_t(tap.i1);
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] = FoldWide(a[c], b[c], tap.weights[c], tap.weights[4 + c]);
    };
    size_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    // Two target pixels a step: each tap's neighbouring source pixels load as one block of
    // eight 16-bit lanes (the first pixel's channels, then the second's), are weighted, and
    // the two halves of both blocks fold into one vector of both results.
    const hn::FixedTag<uint16_t, 8> d16;
    const hn::FixedTag<uint64_t, 2> d64;
    const hn::FixedTag<int16_t, 8> di16;
    const hn::FixedTag<uint8_t, 8> d8;
    const auto half = hn::Set(d16, static_cast<uint16_t>(kColumnWeightOne / 2));
    // One load covers both source pixels if they are neighbours; a pair of targets takes the fast
    // path when this holds for both.
    auto regular = [&](size_t k) { return taps[k].i1 == taps[k].i0 + 1; };
    for (; x + 2 <= count; x += 2) {
        if (!regular(x) || !regular(x + 1)) {
            one(x);
            one(x + 1);
            continue;
        }
        const auto first =
            hn::BitCast(d64, hn::MulHigh(hn::LoadU(d16, row + 4 * size_t(taps[x].i0)),
                                         hn::LoadU(d16, taps[x].weights)));
        const auto second =
            hn::BitCast(d64, hn::MulHigh(hn::LoadU(d16, row + 4 * size_t(taps[x + 1].i0)),
                                         hn::LoadU(d16, taps[x + 1].weights)));
        // Seen as 64-bit lanes, each block is first source pixel, second source pixel. The lower
        // interleave collects the first pixels of both targets and the upper one the second
        // pixels, so the sum is target x followed by target x + 1.
        const auto sum = hn::Add(hn::BitCast(d16, hn::InterleaveLower(d64, first, second)),
                                 hn::BitCast(d16, hn::InterleaveUpper(d64, first, second)));
        const auto bytes = hn::ShiftRight<kColumnWeightBits>(hn::Add(sum, half));
        // After the shift the values are small enough to read as signed, the lane type this
        // narrowing starts from.
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, bytes)), d8, out + 4 * x);
    }
#endif
    for (; x < count; ++x)
        one(x);
}

#if HWY_TARGET != HWY_SCALAR
// Four rows of four pixels from in (rows stride apart) as the four columns, each top to
// bottom.
template <class D>
inline void LoadColumns4(D d, const uint32_t* in, size_t stride, hn::Vec<D> columns[4]) {
    const hn::Repartition<uint64_t, D> d64;
    const auto r0 = hn::LoadU(d, in);
    const auto r1 = hn::LoadU(d, in + stride);
    const auto r2 = hn::LoadU(d, in + 2 * stride);
    const auto r3 = hn::LoadU(d, in + 3 * stride);
    // Transposes in two rounds. With rows a, b, c, d, the 32-bit round makes t0 = a0 b0 a1 b1 and
    // t1 = c0 d0 c1 d1; the 64-bit round joins their lower halves into a0 b0 c0 d0, the first
    // column. This relies on d having exactly four lanes.
    const auto t0 = hn::BitCast(d64, hn::InterleaveLower(d, r0, r1));
    const auto t1 = hn::BitCast(d64, hn::InterleaveLower(d, r2, r3));
    const auto t2 = hn::BitCast(d64, hn::InterleaveUpper(d, r0, r1));
    const auto t3 = hn::BitCast(d64, hn::InterleaveUpper(d, r2, r3));
    columns[0] = hn::BitCast(d, hn::InterleaveLower(d64, t0, t1));
    columns[1] = hn::BitCast(d, hn::InterleaveUpper(d64, t0, t1));
    columns[2] = hn::BitCast(d, hn::InterleaveLower(d64, t2, t3));
    columns[3] = hn::BitCast(d, hn::InterleaveUpper(d64, t2, t3));
}
#endif

// The target is height pixels wide and width high, and must not overlap the source. Source (x, y)
// lands in row width - 1 - x, column y when clockwise, otherwise in row x, column height - 1 - y.
// The directions are as seen with the first row at the bottom: in a 3 by 2 picture, the top left
// pixel (0, 1) goes clockwise to row 2, column 1, the top right.
void QuarterTurnImpl(const Color32* src, int width, int height, bool clockwise, Color32* dst) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(src);
    const size_t W = static_cast<size_t>(width), H = static_cast<size_t>(height);
    // A tile of kColumns source columns by kRows source rows is turned into a small buffer
    // that stays in the first-level cache, whose rows are then whole runs of target rows: a
    // large target is written past the caches in full lines instead of being read first.
    constexpr size_t kColumns = 16, kRows = 512;
    HWY_ALIGN uint32_t tile[kColumns * kRows];
    // A smaller target is copied through the caches as usual, where its pixels stay at hand for
    // the next reader.
    const bool stream = 4 * W * H > kStreamAboveBytes;
    for (size_t y0 = 0; y0 < H; y0 += kRows) {
        // The last tile in either direction may be smaller. The buffer is packed by the actual
        // number of rows, so each of its rows is still one unbroken run.
        const size_t rows = std::min(H - y0, kRows);
        for (size_t x0 = 0; x0 < W; x0 += kColumns) {
            const size_t columns = std::min(W - x0, kColumns);
            // tile[j * rows + k] is source column x0 + j at row y0 + k (clockwise) or at row
            // y0 + rows - 1 - k (counter-clockwise): the order the target row holds them in.
            auto slot = [&](size_t j, size_t i) {
                return j * rows + (clockwise ? i : rows - 1 - i);
            };
            size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
            const hn::FixedTag<uint32_t, 4> d;
            for (; i + 4 <= rows; i += 4) {
                size_t j = 0;
                for (; j + 4 <= columns; j += 4) {
                    hn::Vec<decltype(d)> column[4];
                    LoadColumns4(d, in + (y0 + i) * W + x0 + j, W, column);
                    for (size_t c = 0; c < 4; ++c) {
                        if (clockwise) {
                            hn::StoreU(column[c], d, tile + slot(j + c, i));
                        } else {
                            // Counter-clockwise slots run downwards, so source row i + 3 has the
                            // lowest address and the vector is reversed to match. With 8 rows and
                            // i = 0, source rows 0 to 3 belong in slots 7 to 4, and the store
                            // starts at slot 4.
                            hn::StoreU(hn::Reverse(d, column[c]), d, tile + slot(j + c, i + 3));
                        }
                    }
                }
                // Up to three columns remain when the width is not a multiple of four.
                for (; j < columns; ++j) {
                    for (size_t k = i; k < i + 4; ++k)
                        tile[slot(j, k)] = in[(y0 + k) * W + x0 + j];
                }
            }
#endif
            // Takes the last rows that do not make a group of four, or the whole tile on the
            // scalar target.
            for (; i < rows; ++i) {
                for (size_t j = 0; j < columns; ++j)
                    tile[slot(j, i)] = in[(y0 + i) * W + x0 + j];
            }
            for (size_t j = 0; j < columns; ++j) {
                const size_t x = x0 + j;
                // Counter-clockwise, the source's first rows end up at the end of the target row.
                // With height 1000, the tile at y0 = 0 fills columns 488 to 999 and the one at 512
                // fills 0 to 487.
                Color32* target =
                    clockwise ? dst + (W - 1 - x) * H + y0 : dst + x * H + (H - y0 - rows);
                const Color32* from = reinterpret_cast<const Color32*>(tile + j * rows);
                if (stream) {
                    // The fill colour has no effect here, because the source is not null.
                    StreamRowImpl(from, rows, Color32{}, target);
                } else {
                    std::memcpy(target, from, rows * sizeof(Color32));
                }
            }
        }
    }
    // One flush after all tiles is enough to order every streamed row before the function returns.
    if (stream)
        hwy::FlushStream();
}

// Strides count pixels, not bytes, and are signed: a negative one walks a picture from its last
// row to its first. Source and target must not overlap, since parts of a row are stored twice.
void CopyRowsImpl(const Color32* src, ptrdiff_t srcStride, Color32* dst, ptrdiff_t dstStride,
                  size_t width, size_t rows) {
    const hn::ScalableTag<uint32_t> d;
    const size_t N = hn::Lanes(d);
    for (size_t r = 0; r < rows; ++r) {
        const uint32_t* in =
            reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(r) * srcStride);
        uint32_t* out = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(r) * dstStride);
        // The overlapping first and last vectors need a row at least one vector wide; a narrower
        // one would be overrun.
        if (width < N) {
            for (size_t i = 0; i < width; ++i)
                out[i] = in[i];
            continue;
        }
        // The next row starts a new stream the hardware only picks up after a few misses.
        const uint32_t* next = r + 1 < rows ? in + srcStride : in;
        // Whole aligned vectors are stored (a store across two lines costs two); the
        // unaligned first and last vectors overlap them.
        hn::StoreU(hn::LoadU(d, in), d, out);
        // The number of pixels up to the first aligned address, all covered by the vector just
        // stored. With N = 8 and a target 3 pixels past a boundary, i is 5 and pixels 5 to 7 are
        // simply written again. i stays below N, hence within the row.
        size_t i = (N - (reinterpret_cast<uintptr_t>(out) / sizeof(uint32_t)) % N) % N;
        for (; i + 4 * N <= width; i += 4 * N) {
            // Sixteen pixels are 64 bytes, the usual cache line, so each line of the next row is
            // requested once.
            for (size_t p = 0; p < 4 * N; p += 16)
                hwy::Prefetch(next + i + p);
            const auto v0 = hn::LoadU(d, in + i);
            const auto v1 = hn::LoadU(d, in + i + N);
            const auto v2 = hn::LoadU(d, in + i + 2 * N);
            const auto v3 = hn::LoadU(d, in + i + 3 * N);
            hn::Store(v0, d, out + i);
            hn::Store(v1, d, out + i + N);
            hn::Store(v2, d, out + i + 2 * N);
            hn::Store(v3, d, out + i + 3 * N);
        }
        for (; i + N <= width; i += N)
            hn::Store(hn::LoadU(d, in + i), d, out + i);
        // The last vector ends exactly at the end of the row. With width 23, N = 8 and i = 21, it
        // stores pixels 15 to 22, repeating six of them.
        if (i < width)
            hn::StoreU(hn::LoadU(d, in + width - N), d, out + width - N);
    }
}

// Each target pixel is the mean of a block of two by two source pixels, so both rows must hold 2 *
// count pixels.
void HalveRowsImpl(const Color32* bottom, const Color32* top, size_t count, Color32* out) {
    size_t k = 0;
#if HWY_TARGET != HWY_SCALAR
    // Each vector of 16-bit lanes holds the two rows' sums of a run of pixels; the sums of
    // even and odd pixels (whole 64-bit lanes) are then added.
    const hn::ScalableTag<uint16_t> d16;
    const hn::Repartition<uint64_t, decltype(d16)> d64;
    const hn::Repartition<int16_t, decltype(d16)> di16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t N = hn::Lanes(d16);
    // Target pixels per step: lo and hi together hold N / 2 source pixels of each row, and two of
    // those make one target pixel.
    const size_t step = N / 4;
    const uint8_t* b8 = reinterpret_cast<const uint8_t*>(bottom);
    const uint8_t* t8 = reinterpret_cast<const uint8_t*>(top);
    uint8_t* o8 = reinterpret_cast<uint8_t*>(out);
    const auto two = hn::Set(d16, uint16_t{2});
    for (; k + step <= count; k += step) {
        const uint8_t* b = b8 + 8 * k;
        const uint8_t* t = t8 + 8 * k;
        const auto lo = hn::BitCast(d64, hn::Add(hn::PromoteTo(d16, hn::LoadU(d8, b)),
                                                 hn::PromoteTo(d16, hn::LoadU(d8, t))));
        const auto hi = hn::BitCast(d64, hn::Add(hn::PromoteTo(d16, hn::LoadU(d8, b + N)),
                                                 hn::PromoteTo(d16, hn::LoadU(d8, t + N))));
        // Even lanes are the left pixels of the blocks and odd lanes the right ones, with lo's
        // before hi's, so the sums come out in target order.
        const auto sum = hn::Add(hn::BitCast(d16, hn::ConcatEven(d64, hi, lo)),
                                 hn::BitCast(d16, hn::ConcatOdd(d64, hi, lo)));
        // Adding two before dividing by four rounds to nearest: 10, 11, 11, 11 add up to 43, and
        // 45 >> 2 is 11. The largest sum, 1020, is far from the 16-bit limit.
        const auto mean = hn::ShiftRight<2>(hn::Add(sum, two));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, mean)), d8, o8 + 4 * k);
    }
#endif
    // MeanOfFour has to round like the vector loop, or the end of a row would depend on the vector
    // width.
    for (; k < count; ++k)
        out[k] = MeanOfFour(bottom[2 * k], bottom[2 * k + 1], top[2 * k], top[2 * k + 1]);
}

void PremultiplyRowImpl(const Color32* src, size_t count, Color32* dst) {
    size_t k = 0;
#if HWY_TARGET != HWY_SCALAR
    // A pixel's four channels widen to one 64-bit lane of 16-bit channels; its alpha, spread
    // over the lane, multiplies them, and the exact rounded division by 255 is
    // (x + 1 + (x >> 8)) >> 8 of x = c * a + 127. The alpha channel keeps its own value.
    const hn::ScalableTag<uint16_t> d16;
    const hn::Repartition<uint64_t, decltype(d16)> d64;
    const hn::Repartition<int16_t, decltype(d16)> di16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t step = hn::Lanes(d16) / 4;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(src);
    uint8_t* out = reinterpret_cast<uint8_t*>(dst);
    const auto half = hn::Set(d16, uint16_t{127});
    const auto one = hn::Set(d16, uint16_t{1});
    // Alpha is the last byte of a pixel, so on a little-endian machine it sits in the top 16 bits
    // of the widened lane.
    const auto alphaBits = hn::Set(d64, uint64_t{0xFFFF} << 48);
    for (; k + step <= count; k += step) {
        const auto wide = hn::PromoteTo(d16, hn::LoadU(d8, in + 4 * k));
        const auto wide64 = hn::BitCast(d64, wide);
        // Two doublings copy the alpha from the lowest 16 bits to all four channels: first to two
        // of them, then to four.
        auto alpha = hn::ShiftRight<48>(wide64);
        alpha = hn::Or(alpha, hn::ShiftLeft<16>(alpha));
        alpha = hn::Or(alpha, hn::ShiftLeft<32>(alpha));
        // The largest value is 255 * 255 + 127 = 65152, which still fits 16 bits.
        const auto x = hn::Add(hn::Mul(wide, hn::BitCast(d16, alpha)), half);
        // For channel 200 and alpha 128, x is 25727, and (25727 + 1 + 100) >> 8 is 100, the
        // rounded value of 100.39.
        const auto q = hn::ShiftRight<8>(hn::Add(hn::Add(x, one), hn::ShiftRight<8>(x)));
        // The multiplication also hit the alpha channel, as alpha times itself, so the original is
        // put back.
        const auto kept =
            hn::Or(hn::AndNot(alphaBits, hn::BitCast(d64, q)), hn::And(alphaBits, wide64));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, kept)), d8, out + 4 * k);
    }
#endif
    for (; k < count; ++k)
        dst[k] = Premultiplied(src[k]);
}

// Makes pixels equal to key transparent while keeping their colour. All four channels are
// compared, so a pixel of the same colour but another alpha is left alone.
void ClearAlphaOfImpl(const Color32* src, size_t count, Color32 key, Color32* dst) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(src);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    uint32_t word;
    // Copying the bytes gives key the same layout as the pixels read below, so one 32-bit
    // comparison covers the four channels.
    std::memcpy(&word, &key, sizeof word);
    static_assert(std::endian::native == std::endian::little);
    constexpr uint32_t kColourBits = 0x00FFFFFFu;
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint32_t> d;
    const size_t N = hn::Lanes(d);
    const auto match = hn::Set(d, word), colour = hn::Set(d, kColourBits);
    for (; i + N <= count; i += N) {
        const auto v = hn::LoadU(d, in + i);
        hn::StoreU(hn::IfThenElse(hn::Eq(v, match), hn::And(v, colour), v), d, out + i);
    }
#endif
    for (; i < count; ++i)
        out[i] = in[i] == word ? (in[i] & kColourBits) : in[i];
}

// Writes a row in mirrored order with streaming stores. The source must be another buffer, and as
// with StreamRowImpl a flush has to follow before other threads rely on the result.
void ReverseCopyStreamedImpl(const Color32* src, size_t count, Color32* dst) {
    const hn::ScalableTag<uint32_t> d;
    const size_t N = hn::Lanes(d);
    const uint32_t* in = reinterpret_cast<const uint32_t*>(src);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    // Read forwards, so that the rows of a picture make one stream for the prefetcher, and
    // write backwards from the row's last aligned vector.
    size_t i = 0;
    // What must be aligned is the end of the part still to be written, because each vector is
    // stored just below it. With N = 4, count = 10 and an aligned target, two single pixels fill
    // out[9] and out[8], then vectors fill 4 to 7 and 0 to 3.
    while (i < count &&
           reinterpret_cast<uintptr_t>(out + count - i) % (N * sizeof(uint32_t)) != 0) {
        out[count - 1 - i] = in[i];
        ++i;
    }
    for (; i + N <= count; i += N)
        hn::Stream(hn::Reverse(d, hn::LoadU(d, in + i)), d, out + count - i - N);
    for (; i < count; ++i)
        out[count - 1 - i] = in[i];
}

// The mirrored copy with ordinary stores, which needs no flush. It reads from the end of the
// source and writes forwards, so it cannot work in place: the early stores would overwrite pixels
// still to be read.
void ReverseCopyImpl(const Color32* src, size_t count, Color32* dst) {
    const hn::ScalableTag<uint32_t> d;
    const size_t N = hn::Lanes(d);
    const uint32_t* in = reinterpret_cast<const uint32_t*>(src);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    size_t i = 0;
    for (; i + N <= count; i += N)
        hn::StoreU(hn::Reverse(d, hn::LoadU(d, in + count - i - N)), d, out + i);
    for (; i < count; ++i)
        out[i] = in[count - 1 - i];
}

// Adds up each channel separately, in 32-bit lanes that are emptied into the totals before they
// can overflow.
ChannelSums SumChannelsImpl(const Color32* pixels, size_t count) {
    // At most 256-bit vectors: measured on AVX-512, the 512-bit form of this loop runs at
    // less than half the speed of the 256-bit one.
    const hn::CappedTag<uint32_t, 8> d;
    const size_t N = hn::Lanes(d);
    const uint32_t* in = reinterpret_cast<const uint32_t*>(pixels);
    const auto low = hn::Set(d, 0xFFu);
    ChannelSums sums;
    // Each of the four rows is as long as the widest vector, so they all start at the alignment
    // that Store requires.
    HWY_ALIGN uint32_t lanes[4][HWY_MAX_BYTES / sizeof(uint32_t)];
    size_t i = 0;
    // Each lane adds at most 255 a step: 2^24 steps stay below 2^32.
    const size_t blockSteps = size_t{1} << 24;
    while (i + N <= count) {
        auto r = hn::Zero(d), g = hn::Zero(d), b = hn::Zero(d), a = hn::Zero(d);
        // Stops at the end of a block or of the pixels. The outer loop then begins a new block
        // with cleared lanes. A full block reaches at most 255 * 2^24 = 4278190080 per lane, just
        // under 2^32.
        for (size_t step = 0; step < blockSteps && i + N <= count; ++step, i += N) {
            hwy::Prefetch(in + i + 1024);
            const auto v = hn::LoadU(d, in + i);
            r = hn::Add(r, hn::And(v, low));
            g = hn::Add(g, hn::And(hn::ShiftRight<8>(v), low));
            b = hn::Add(b, hn::And(hn::ShiftRight<16>(v), low));
            // The shift brings in zeros from above, so alpha needs no mask.
            a = hn::Add(a, hn::ShiftRight<24>(v));
        }
        hn::Store(r, d, lanes[0]);
        hn::Store(g, d, lanes[1]);
        hn::Store(b, d, lanes[2]);
        hn::Store(a, d, lanes[3]);
        for (size_t l = 0; l < N; ++l) {
            sums.r += lanes[0][l];
            sums.g += lanes[1][l];
            sums.b += lanes[2][l];
            sums.a += lanes[3][l];
        }
    }
    for (; i < count; ++i) {
        sums.r += pixels[i].r;
        sums.g += pixels[i].g;
        sums.b += pixels[i].b;
        sums.a += pixels[i].a;
    }
    return sums;
}

}  // namespace HWY_NAMESPACE
}  // namespace platform::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace platform::kernels {

// Each export builds a table of one function's versions, one per target, from which
// HWY_DYNAMIC_DISPATCH picks at run time. The function must therefore exist for every target,
// which is why the kernels without a scalar form still define one that returns 0. HWY_ONCE keeps
// this part to a single pass.
HWY_EXPORT(FilterRowFixedImpl);
HWY_EXPORT(BlendRowsFixedImpl);
HWY_EXPORT(ReverseCopyImpl);
HWY_EXPORT(ReverseCopyStreamedImpl);
HWY_EXPORT(CopyRowsImpl);
HWY_EXPORT(HalveRowsImpl);
HWY_EXPORT(MapChannelsAffineImpl);
HWY_EXPORT(ShiftHsbPixelsImpl);
HWY_EXPORT(TurnRowNearestImpl);
HWY_EXPORT(StreamRowImpl);
HWY_EXPORT(TakeAlphaRowImpl);
HWY_EXPORT(BlendSourceRowsImpl);
HWY_EXPORT(FilterBlendedRowImpl);
HWY_EXPORT(QuarterTurnImpl);
HWY_EXPORT(ClearAlphaOfImpl);
HWY_EXPORT(PremultiplyRowImpl);
HWY_EXPORT(SumChannelsImpl);

// w1 is the share of pixel i1, from 0 to kColumnWeightOne, and i0 gets the rest. Both are repeated
// for the four channels so that the vector loop can load all eight weights at once.
ColumnTap MakeColumnTap(int32_t i0, int32_t i1, int32_t w1) {
    ColumnTap tap{i0, i1, {}};
    for (int c = 0; c < 4; ++c) {
        tap.weights[c] = static_cast<uint16_t>(kColumnWeightOne - w1);
        tap.weights[4 + c] = static_cast<uint16_t>(w1);
    }
    return tap;
}

// out receives four values per tap, so it needs room for 4 * count.
void FilterRowFixed(const Color32* row, const ColumnTap* taps, size_t count, uint16_t* out) {
    HWY_DYNAMIC_DISPATCH(FilterRowFixedImpl)(row, taps, count, out);
}

void BlendRowsFixed(const uint16_t* bottom, const uint16_t* top, int32_t w1, size_t count,
                    uint8_t* out) {
    HWY_DYNAMIC_DISPATCH(BlendRowsFixedImpl)(bottom, top, w1, count, out);
}

// Turns factor and shift, the latter in byte steps, into 16.16 fixed point. On false the map may
// be partly filled and must not be used.
bool MakeAffineChannelMap(const float factor[4], const float shift[4], AffineChannelMap& out) {
    // 255 * |scale| + |offset| must stay below 2^31 with room for the rounding half.
    constexpr double kLimit = 2.0e9;
    for (int c = 0; c < 4; ++c) {
        const double scale = std::round(static_cast<double>(factor[c]) * 65536.0);
        // The extra 32768 is one half in this scale, which makes the kernel's plain shift by 16
        // round to nearest.
        const double offset = std::round(static_cast<double>(shift[c]) * 65536.0) + 32768.0;
        // Written as a negated "less than" so that a NaN is refused too. A factor of 100 without a
        // shift passes with about 1.67e9, while 120 gives about 2.005e9 and is refused.
        if (!(std::fabs(scale) * 255.0 + std::fabs(offset) < kLimit))
            return false;
        out.scale[c] = static_cast<int32_t>(scale);
        out.offset[c] = static_cast<int32_t>(offset);
    }
    return true;
}

void MapChannelsAffine(const Color32* src, size_t count, const AffineChannelMap& map,
                       Color32* dst) {
    HWY_DYNAMIC_DISPATCH(MapChannelsAffineImpl)(src, count, map, dst);
}

// Returns how many pixels were handled, which varies with the processor's vector width, so the
// caller must not assume a fixed remainder.
size_t ShiftHsbPixels(const Color32* src, size_t count, float hue, float saturation,
                      float brightness, Color32* dst) {
    return HWY_DYNAMIC_DISPATCH(ShiftHsbPixelsImpl)(src, count, hue, saturation, brightness, dst);
}

size_t TurnRowNearest(const Color32* src, int width, int height, const TurnRow& row, Color32* out) {
    return HWY_DYNAMIC_DISPATCH(TurnRowNearestImpl)(src, width, height, row, out);
}

void StreamRow(const Color32* src, size_t count, Color32 fill, Color32* dst) {
    HWY_DYNAMIC_DISPATCH(StreamRowImpl)(src, count, fill, dst);
}

void TakeAlphaRow(const Color32* in, const Color32* mask, const int32_t* columns, size_t count,
                  Color32* out) {
    HWY_DYNAMIC_DISPATCH(TakeAlphaRowImpl)(in, mask, columns, count, out);
}

void BlendSourceRows(const uint8_t* bottom, const uint8_t* top, int32_t w1, size_t count,
                     uint16_t* out) {
    HWY_DYNAMIC_DISPATCH(BlendSourceRowsImpl)(bottom, top, w1, count, out);
}

// t is the share of pixel i1, from 0 to 1.
WideColumnTap MakeWideColumnTap(int32_t i0, int32_t i1, float t) {
    // The weights add up to 65536 but each must fit 16 bits: a full weight is 65535, which
    // the rounding at the end absorbs.
    const auto w1 = static_cast<uint32_t>(std::lround(static_cast<double>(t) * 65536.0));
    // t = 0.25 gives 16384 here and 49152 for the first pixel. At t = 0 the weights are 65535 and
    // 0, at t = 1 they are 0 and 65535; a full weight lowers a nonzero product by one after the
    // 16-bit shift.
    const uint32_t second = std::min<uint32_t>(w1, 65535u);
    const uint32_t first = std::min<uint32_t>(65536u - std::min<uint32_t>(w1, 65536u), 65535u);
    WideColumnTap tap{i0, i1, {}};
    for (int c = 0; c < 4; ++c) {
        tap.weights[c] = static_cast<uint16_t>(first);
        tap.weights[4 + c] = static_cast<uint16_t>(second);
    }
    return tap;
}

void FilterBlendedRow(const uint16_t* row, const WideColumnTap* taps, size_t count, uint8_t* out) {
    HWY_DYNAMIC_DISPATCH(FilterBlendedRowImpl)(row, taps, count, out);
}

// dst needs room for width * height pixels, laid out in rows of height pixels.
void QuarterTurn(const Color32* src, int width, int height, bool clockwise, Color32* dst) {
    HWY_DYNAMIC_DISPATCH(QuarterTurnImpl)(src, width, height, clockwise, dst);
}

void ClearAlphaOf(const Color32* src, size_t count, Color32 key, Color32* dst) {
    HWY_DYNAMIC_DISPATCH(ClearAlphaOfImpl)(src, count, key, dst);
}

void PremultiplyRow(const Color32* src, size_t count, Color32* dst) {
    HWY_DYNAMIC_DISPATCH(PremultiplyRowImpl)(src, count, dst);
}

// To be called once after the last StreamRow or ReverseCopyStreamed of a picture, on the thread
// that wrote it; a flush after each row would add cost without need.
void StreamDone() {
    hwy::FlushStream();
}

void ReverseCopy(const Color32* src, size_t count, Color32* dst) {
    HWY_DYNAMIC_DISPATCH(ReverseCopyImpl)(src, count, dst);
}

void ReverseCopyStreamed(const Color32* src, size_t count, Color32* dst) {
    HWY_DYNAMIC_DISPATCH(ReverseCopyStreamedImpl)(src, count, dst);
}

void CopyRows(const Color32* src, ptrdiff_t srcStride, Color32* dst, ptrdiff_t dstStride,
              size_t width, size_t rows) {
    HWY_DYNAMIC_DISPATCH(CopyRowsImpl)(src, srcStride, dst, dstStride, width, rows);
}

void HalveRows(const Color32* bottom, const Color32* top, size_t count, Color32* out) {
    HWY_DYNAMIC_DISPATCH(HalveRowsImpl)(bottom, top, count, out);
}

ChannelSums SumChannels(const Color32* pixels, size_t count) {
    return HWY_DYNAMIC_DISPATCH(SumChannelsImpl)(pixels, count);
}

}  // namespace platform::kernels
#endif
