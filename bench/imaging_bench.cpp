// Picture operations on a 4000 x 3000 picture, texture (8-bit) and pixel-array (float)
// forms, the PNG codec, plain memory copies of the same bytes for scale, and, when the
// build found OpenCV, the matching OpenCV calls side by side.
//
//   ./build/imaging_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "platform/memory_tuning.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "core/log.h"
#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "imaging/texture_utility.h"

#ifdef JIGSAW_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using game::PixelArray;
using game::TextureUtility;
using platform::Color;
using platform::Color32;
using platform::Texture;
using platform::TexturePtr;

// Times picture operations with Google Benchmark, one registered benchmark per operation. One
// synthetic picture, its float copy and a smaller mask are built on first use as function-local
// statics, and the benchmarks share them, so a benchmark must leave them unchanged. Macros turn
// one expression into a function that runs it per iteration and hands the result's pixel pointer
// to the optimizer barrier; operations that write into a given target or need untimed preparation
// have functions of their own. The main function sets up the allocator, log and threads before any
// of them runs.
constexpr int kWidth = 4000, kHeight = 3000;

// Photo-like: smooth gradients and waves with a little noise, opaque, inside a transparent
// frame 100 pixels wide (so the automatic crops and the stroke have edges to find).
const TexturePtr& Picture() {
    // Built by the first caller and kept until the process ends. The fixed seed gives the same
    // noise on each run with the same standard library, so results can be compared between runs.
    static TexturePtr picture = [] {
        auto t = std::make_shared<Texture>(kWidth, kHeight);
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> noise(-6, 6);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Clamping must come before the cast, as converting an out-of-range float to a
                // byte is undefined. At x = 0 with noise -6 the red value is -6 and becomes 0; at
                // x = 3999 with noise 6 it is about 260.9 and becomes 255.
                auto clampByte = [](float v) {
                    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
                };
                // Swings between -60 and 60, repeating about every 333 pixels across and 446 down.
                // Around the base of 128 and with the noise, blue stays within 62 to 194 and is
                // not clamped.
                const float wave = 60.0f * std::sin(x / 53.0f) * std::cos(y / 71.0f);
                // The opaque part is x from 100 to 3899 and y from 100 to 2899, or 3800 x 2800
                // pixels. Frame pixels keep their colours and differ only in alpha.
                const bool frame = x < 100 || y < 100 || x >= kWidth - 100 || y >= kHeight - 100;
                // Rows lie one after another without padding: pixel (5, 2) is at index 8005. Noise
                // is drawn separately for each colour channel.
                t->mutablePixels32()[static_cast<size_t>(y) * kWidth + x] =
                    Color32(clampByte(x * 255.0f / kWidth + noise(rng)),
                            clampByte(y * 255.0f / kHeight + noise(rng)),
                            clampByte(128 + wave + noise(rng)), frame ? 0 : 255);
            }
        }
        return t;
    }();
    return picture;
}

// Converted once from the texture form. At 16 bytes for each of 12 million pixels it holds 192 MB
// for the rest of the run, which is why it is shared by reference.
const PixelArray& PictureFloats() {
    static PixelArray pixels = Picture()->GetPixels();
    return pixels;
}

// A quarter of the picture's width and height, so the mask operations get two inputs of different
// sizes.
const TexturePtr& Mask() {
    static TexturePtr mask = TextureUtility::Scale(Picture(), 1000, 750);
    return mask;
}

// Wall-clock time is what counts, so work an operation hands to other threads is included. Each
// benchmark repeats until it has at least 0.3 seconds of measurement, and this setting takes
// precedence over the command-line minimum time.
void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
}

// The expression can use the name source; the void cast quiets the unused warning for those that
// don't, such as CreateTexture. The result goes out of scope inside the loop, so releasing it is
// timed too. The last line has no semicolon because the place of use supplies it.
#define TEXTURE_BENCH(name, ...)                                 \
    void BM_Texture_##name(benchmark::State& state) {            \
        const TexturePtr& source = Picture();                    \
        (void)source;                                            \
        for (auto _ : state) {                                   \
            TexturePtr result = (__VA_ARGS__);                   \
            benchmark::DoNotOptimize(result->pixels32().data()); \
        }                                                        \
    }                                                            \
    BENCHMARK(BM_Texture_##name)->Apply(Configure)

// The same pattern for the float form: the expression's value must convert to a PixelArray, which
// is created and destroyed within each timed iteration.
#define ARRAY_BENCH(name, ...)                       \
    void BM_Array_##name(benchmark::State& state) {  \
        const PixelArray& source = PictureFloats();  \
        (void)source;                                \
        for (auto _ : state) {                       \
            PixelArray result = (__VA_ARGS__);       \
            benchmark::DoNotOptimize(result.data()); \
        }                                            \
    }                                                \
    BENCHMARK(BM_Array_##name)->Apply(Configure)

TEXTURE_BENCH(CreateTexture, TextureUtility::CreateTexture(kWidth, kHeight, Color(1, 0, 0, 1)));
// Halves both sides, 12 million pixels down to 3 million; the next one doubles them to 48 million,
// so the two times are for very different output sizes.
TEXTURE_BENCH(ScaleDown2000x1500, TextureUtility::Scale(source, 2000, 1500));
TEXTURE_BENCH(ScaleUp8000x6000, TextureUtility::Scale(source, 8000, 6000));
TEXTURE_BENCH(Rotate90, TextureUtility::Rotate90(source, false));
TEXTURE_BENCH(Clear, TextureUtility::Clear(source, Color(0, 0, 1, 1)));
TEXTURE_BENCH(FlipHorizontally, TextureUtility::FlipHorizontally(source));
TEXTURE_BENCH(FlipVertically, TextureUtility::FlipVertically(source));
// The target is 4400 x 3400, the same size the OpenCV counterpart reaches by adding 200 pixels on
// each of the four sides.
TEXTURE_BENCH(Expand200, TextureUtility::Expand(source, kWidth + 400, kHeight + 400,
                                                TextureUtility::Alignment::TopCenter));
TEXTURE_BENCH(Crop1000, TextureUtility::Crop(source, {1000, 1000, 1000, 1000}));
TEXTURE_BENCH(AutoCropTransparency, TextureUtility::AutoCropTransparency(source));
TEXTURE_BENCH(AutoCropColor, TextureUtility::AutoCropColor(source, Color(0, 0, 0, 0)));
TEXTURE_BENCH(Rotate30, TextureUtility::Rotate(source, 30));
TEXTURE_BENCH(InvertTransparency, TextureUtility::InvertTransparency(source));
TEXTURE_BENCH(MakeColorTransparent,
              TextureUtility::MakeColorTransparent(source, Color(0.5f, 0.5f, 0.5f, 1)));
TEXTURE_BENCH(ChangeHSB, TextureUtility::ChangeHSB(source, 0.1f, 0.1f, -0.1f));
TEXTURE_BENCH(Contrast, TextureUtility::Contrast(source, 1.5f));
TEXTURE_BENCH(ColorDiapason,
              TextureUtility::ColorDiapason(source, Color(0, 1, 0, 1), Color(0, 0, 1, 1)));
TEXTURE_BENCH(Colorize, TextureUtility::Colorize(source, Color(1, 0.8f, 0.6f, 1), 1.2f));
TEXTURE_BENCH(Grayscale, TextureUtility::Grayscale(source));
TEXTURE_BENCH(Negative, TextureUtility::Negative(source));
TEXTURE_BENCH(ApplyMask, TextureUtility::ApplyMask(source, Mask()));
TEXTURE_BENCH(BooleanUnion,
              TextureUtility::ApplyBooleanOperation(TextureUtility::BooleanOperation::Union, source,
                                                    Mask(), {500, 500}));
TEXTURE_BENCH(BooleanIntersection,
              TextureUtility::ApplyBooleanOperation(TextureUtility::BooleanOperation::Intersection,
                                                    source, Mask(), {500, 500}));
TEXTURE_BENCH(Stroke3, TextureUtility::Stroke(source, 3, Color(1, 0, 0, 1),
                                              TextureUtility::BlendMode::Normal));

ARRAY_BENCH(CreatePixelArray, TextureUtility::CreatePixelArray(kWidth, kHeight, Color(1, 0, 0, 1)));
// The sides are passed along because a quarter turn has to know the row length, while the colour
// operations below take the array alone.
ARRAY_BENCH(Rotate90, TextureUtility::Rotate90(source, kWidth, kHeight, false));
ARRAY_BENCH(InvertTransparency, TextureUtility::InvertTransparency(source));
ARRAY_BENCH(MakeColorTransparent,
            TextureUtility::MakeColorTransparent(source, Color(0.5f, 0.5f, 0.5f, 1)));
ARRAY_BENCH(ChangeHSB, TextureUtility::ChangeHSB(source, 0.1f, 0.1f, -0.1f));
ARRAY_BENCH(Contrast, TextureUtility::Contrast(source, 1.5f));
ARRAY_BENCH(ColorDiapason,
            TextureUtility::ColorDiapason(source, Color(0, 1, 0, 1), Color(0, 0, 1, 1)));
ARRAY_BENCH(Colorize, TextureUtility::Colorize(source, Color(1, 0.8f, 0.6f, 1), 1.2f));
ARRAY_BENCH(Grayscale, TextureUtility::Grayscale(source));
ARRAY_BENCH(Negative, TextureUtility::Negative(source));

void BM_Array_Clear(benchmark::State& state) {
    // A copy of its own, so whatever happens to it leaves the shared float picture as the other
    // benchmarks expect it. The copy is made before timing starts.
    PixelArray pixels = PictureFloats();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextureUtility::Clear(pixels, Color(0, 0, 1, 1)).data());
    }
}
BENCHMARK(BM_Array_Clear)->Apply(Configure);

void BM_Array_ApplyMask(benchmark::State& state) {
    PixelArray pixels = PictureFloats();
    // The target texture is created once, ahead of the loop, so its allocation is not in the
    // measured time, unlike a result made afresh in each iteration.
    auto result = std::make_shared<Texture>(kWidth, kHeight);
    for (auto _ : state) {
        TextureUtility::ApplyMask(pixels, Mask(), result);
        benchmark::DoNotOptimize(result->pixels32().data());
    }
}
BENCHMARK(BM_Array_ApplyMask)->Apply(Configure);

void BM_Array_GetAverageColor(benchmark::State& state) {
    const PixelArray& source = PictureFloats();
    (void)source;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextureUtility::GetAverageColor(source));
}
BENCHMARK(BM_Array_GetAverageColor)->Apply(Configure);

// The counter is a plain number, overwritten in each iteration, that shows the encoded size beside
// the time: a faster encoder that writes larger files is visible at once. No minimum time is set
// here, so the library's default or the command line decides.
void BM_PNG_Encode(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint8_t> png = platform::EncodePNG(*Picture());
        benchmark::DoNotOptimize(png.data());
        state.counters["bytes"] = static_cast<double>(png.size());
    }
}
BENCHMARK(BM_PNG_Encode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PNG_Decode(benchmark::State& state) {
    // Encoded once before timing. The input comes from our own encoder, so a change to the encoder
    // also changes what this benchmark decodes.
    const std::vector<uint8_t> png = platform::EncodePNG(*Picture());
    for (auto _ : state) {
        platform::DecodedImage image = platform::DecodePNG(png);
        benchmark::DoNotOptimize(image.texture.get());
    }
}
BENCHMARK(BM_PNG_Decode)->Apply(Configure);

// Memory copies of the bytes a texture (4 per pixel) and a pixel array (16 per pixel) hold,
// into a buffer that already exists and into a fresh one.
void BM_Memcpy(benchmark::State& state) {
    // The argument is the bytes per pixel: 4 gives 48,000,000 bytes and 16 gives 192,000,000.
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * state.range(0);
    // Filling both vectors touches their pages beforehand, so the loop measures copying and not
    // the first access to new memory.
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_Memcpy)->Arg(4)->Arg(16)->Apply(Configure);

void BM_MemcpyFresh(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * state.range(0);
    std::vector<uint8_t> from(bytes, 1);
    for (auto _ : state) {
        // Plain new leaves the bytes uninitialized. A vector or make_unique would zero them first
        // and add a second pass over the memory to the time.
        std::unique_ptr<uint8_t[]> to(new uint8_t[bytes]);
        std::memcpy(to.get(), from.data(), bytes);
        benchmark::DoNotOptimize(to.get());
    }
}
BENCHMARK(BM_MemcpyFresh)->Arg(4)->Arg(16)->Apply(Configure);

#ifdef JIGSAW_HAVE_OPENCV
// The same picture in OpenCV's forms: 8-bit and float, four channels, one thread.
const cv::Mat& CvPicture8() {
    static cv::Mat m = [] {
        cv::Mat mat(kHeight, kWidth, CV_8UC4);
        // A newly created Mat has no gaps between rows, so one copy of 48,000,000 bytes fills it.
        // The channels stay in the texture's RGBA order, not OpenCV's usual BGRA.
        std::memcpy(mat.data, Picture()->pixels32().data(), size_t{4} * kWidth * kHeight);
        return mat;
    }();
    return m;
}
const cv::Mat& CvPicture32() {
    static cv::Mat m = [] {
        cv::Mat mat;
        // The scale maps bytes 0 to 255 onto 0.0 to 1.0.
        CvPicture8().convertTo(mat, CV_32FC4, 1.0 / 255);
        return mat;
    }();
    return m;
}

// Makes two benchmarks from one operation, for bytes and for floats. The operation reads src and
// must leave its result in dst, which starts empty in each iteration so that its allocation is
// timed. It has to be variadic: commas inside braces, as in a declaration of two Mats, would
// otherwise split the argument.
#define CV_BENCH(name, ...)                                \
    void BM_OpenCV_##name##_8u(benchmark::State& state) {  \
        const cv::Mat& src = CvPicture8();                 \
        for (auto _ : state) {                             \
            cv::Mat dst;                                   \
            __VA_ARGS__;                                   \
            benchmark::DoNotOptimize(dst.data);            \
        }                                                  \
    }                                                      \
    BENCHMARK(BM_OpenCV_##name##_8u)->Apply(Configure);    \
    void BM_OpenCV_##name##_32f(benchmark::State& state) { \
        const cv::Mat& src = CvPicture32();                \
        for (auto _ : state) {                             \
            cv::Mat dst;                                   \
            __VA_ARGS__;                                   \
            benchmark::DoNotOptimize(dst.data);            \
        }                                                  \
    }                                                      \
    BENCHMARK(BM_OpenCV_##name##_32f)->Apply(Configure)

CV_BENCH(ScaleDown2000x1500, cv::resize(src, dst, cv::Size(2000, 1500), 0, 0, cv::INTER_LINEAR));
CV_BENCH(ScaleUp8000x6000, cv::resize(src, dst, cv::Size(8000, 6000), 0, 0, cv::INTER_LINEAR));
CV_BENCH(Rotate90, cv::rotate(src, dst, cv::ROTATE_90_COUNTERCLOCKWISE));
CV_BENCH(FlipHorizontally, cv::flip(src, dst, 1));
// Each matrix row yields one output channel. The first three average red, green and blue, so (30,
// 60, 90) becomes 60 in all three, and the last row passes alpha through.
CV_BENCH(Grayscale, {
    cv::Matx44f m(1 / 3.f, 1 / 3.f, 1 / 3.f, 0, 1 / 3.f, 1 / 3.f, 1 / 3.f, 0, 1 / 3.f, 1 / 3.f,
                  1 / 3.f, 0, 0, 0, 0, 1);
    cv::transform(src, dst, m);
});
// The HSV conversions work on three channels, so alpha is dropped first and dst ends up without
// it.
CV_BENCH(ChangeHSB, {
    cv::Mat rgb, hsv;
    cv::cvtColor(src, rgb, cv::COLOR_RGBA2RGB);
    cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV);
    cv::add(hsv, cv::Scalar(10, 10, -10), hsv);
    cv::cvtColor(hsv, dst, cv::COLOR_HSV2RGB);
});
// Computes 1.5 * v - 0.5 * m, which equals m + 1.5 * (v - m): with a mean of 100, 140 becomes 160
// and 100 stays. The -1 keeps the source's depth.
CV_BENCH(Contrast, {
    cv::Scalar m = cv::mean(src);
    src.convertTo(dst, -1, 1.5, -0.5 * m[0]);
});
// The factors are the tint (1, 0.8, 0.6) times the strength 1.2, as in our Colorize call. Byte
// results saturate, so 250 * 1.2 gives 255.
CV_BENCH(Colorize, cv::multiply(src, cv::Scalar(1.2, 0.96, 0.72, 1), dst));
// The 1000 x 750 corner is stretched to the full size, each mask pixel covering a 4 x 4 block, and
// its alpha channel then replaces the one in dst. The clone is needed because assigning a Mat
// shares its pixels, and mixChannels would write into the shared picture.
CV_BENCH(ApplyMask, {
    cv::Mat mask;
    cv::resize(src(cv::Rect(0, 0, 1000, 750)), mask, src.size(), 0, 0, cv::INTER_NEAREST);
    dst = src.clone();
    const int from_to[] = {3, 3};
    cv::mixChannels(&mask, 1, &dst, 1, from_to, 1);
});
// Taking a rectangle of a Mat only makes a view of the same pixels; the clone does the copying
// that is to be timed.
CV_BENCH(Crop1000, dst = src(cv::Rect(1000, 1000, 1000, 1000)).clone());
CV_BENCH(Expand200, cv::copyMakeBorder(src, dst, 200, 200, 200, 200, cv::BORDER_CONSTANT,
                                       cv::Scalar(1, 0, 0, 0)));
// The output keeps the source's size, so the turned corners that fall outside it are cut off.
CV_BENCH(Rotate30, {
    cv::Mat r = cv::getRotationMatrix2D(cv::Point2f(kWidth / 2, kHeight / 2), 30, 1);
    cv::warpAffine(src, dst, r, src.size(), cv::INTER_NEAREST);
});

void BM_OpenCV_PNG_Encode(benchmark::State& state) {
    cv::Mat bgra;
    // The OpenCV encoder expects blue first. The reordering happens before the loop and is not
    // timed.
    cv::cvtColor(CvPicture8(), bgra, cv::COLOR_RGBA2BGRA);
    for (auto _ : state) {
        std::vector<uchar> png;
        cv::imencode(".png", bgra, png, {cv::IMWRITE_PNG_COMPRESSION, 6});
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_OpenCV_PNG_Encode)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
    // The same allocator settings as the game, so fresh pictures reuse warm memory.
    platform::KeepLargeBlocksWarm();
    platform::Log::SetQuiet(true);
#ifdef JIGSAW_HAVE_OPENCV
    // Both sides on one thread: the comparison is of the operations, not of thread pools.
    cv::setNumThreads(1);
#endif
    // Takes the benchmark flags out of argc and argv, so it must come before the run that obeys
    // them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
