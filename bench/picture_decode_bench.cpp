// Decoding a 2000 x 1500 photo-like picture into a texture (and a JPEG of it that EXIF says to
// turn a quarter), ours against the libraries' own calls: libjpeg-turbo and libwebp decoding into a
// plain buffer (the floor: what the codec itself costs), and SDL2_image, which decoded JPEG and PNG
// here before.
//
//   ./build/picture_decode_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <jpeglib.h>
#include <webp/decode.h>

#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "support/picture_writers.h"

namespace {

// Compares decoding speed for JPEG, PNG and WebP between our decoder and the libraries' own calls.
// One formula gives the pixels, which are encoded once per format into byte vectors kept in
// function-local statics, so the competitors for a format read identical bytes. Shared loops run
// our decoder and SDL2_image over whichever bytes they are given, while the direct codec calls
// have loops of their own. Each reports pixels as items, which makes the rates comparable.
constexpr int kWidth = 2000, kHeight = 1500;

// Smooth shapes with a little grain, as photos have.
std::array<uint8_t, 4> Photo(int x, int y) {
    const double u = x / double(kWidth), v = y / double(kHeight);
    // Unsigned multiplication wraps, and the shift keeps the top four bits, so the grain is 0 to
    // 15: (0, 0) gives 0 and (1, 0) gives 9. It depends on the position alone, so the picture is
    // the same whenever it is made.
    const unsigned grain = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 28;
    return {uint8_t(128 + 100 * std::sin(u * 9 + v * 3) + grain),
            uint8_t(128 + 90 * std::cos(v * 7 - u * 2) + grain), uint8_t(255 * u * v + grain), 255};
}

const std::vector<uint8_t>& Jpeg() {
    static const std::vector<uint8_t> bytes = [] {
        testing_support::JpegOptions options;
        options.quality = 90;
        return testing_support::WriteJpeg(kWidth, kHeight, Photo, options);
    }();
    return bytes;
}

// The same picture as a phone stores a portrait photo: lying on its side, to be turned.
const std::vector<uint8_t>& TurnedJpeg() {
    // The pixels and quality match the unturned JPEG, so the difference between the two times is
    // mostly the cost of turning.
    static const std::vector<uint8_t> bytes = [] {
        testing_support::JpegOptions options;
        options.quality = 90;
        // EXIF orientation 6 asks for a quarter turn clockwise, which makes the upright picture
        // 1500 x 2000.
        options.app1 = {testing_support::ExifBlock(6)};
        return testing_support::WriteJpeg(kWidth, kHeight, Photo, options);
    }();
    return bytes;
}

const std::vector<uint8_t>& Rgba() {
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p;
        // Room for all 12,000,000 bytes at once, so the vector does not regrow while pixels are
        // appended.
        p.reserve(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const auto c = Photo(x, y);
                p.insert(p.end(), c.begin(), c.end());
            }
        }
        return p;
    }();
    return pixels;
}

const std::vector<uint8_t>& Png() {
    static const std::vector<uint8_t> bytes = [] {
        platform::Texture t(kWidth, kHeight);
        // One copy suffices because both sides hold four bytes per pixel in rows without padding;
        // their sizes must stay equal.
        std::memcpy(t.mutablePixels32().data(), Rgba().data(), Rgba().size());
        return platform::EncodePNG(t);
    }();
    return bytes;
}

const std::vector<uint8_t>& Webp() {
    static const std::vector<uint8_t> bytes =
        testing_support::WriteWebp(kWidth, kHeight, Rgba(), false);
    return bytes;
}

// The decoder gets the bytes without being told the format, so recognizing it is part of the time,
// as are allocating and freeing the texture. A failed decode marks the benchmark as failed and
// stops further iterations.
void Ours(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        platform::DecodedImage image = platform::DecodeImage(bytes);
        if (!image)
            state.SkipWithError(image.error.c_str());
        benchmark::DoNotOptimize(image.texture.get());
    }
    // An item is a pixel, 3,000,000 per iteration, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Jpeg_Ours(benchmark::State& state) {
    Ours(state, Jpeg());
}
void BM_Jpeg_Ours_Turned(benchmark::State& state) {
    Ours(state, TurnedJpeg());
}
void BM_Png_Ours(benchmark::State& state) {
    Ours(state, Png());
}
void BM_Webp_Ours(benchmark::State& state) {
    Ours(state, Webp());
}

void BM_Jpeg_LibjpegTurboIntoABuffer(benchmark::State& state) {
    // Allocated once and reused, so this floor leaves out the cost of fresh pixel memory.
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        // The error handler must be in place before the decompressor is created, since creation
        // can already report errors. The standard handler ends the process on a fatal one.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, Jpeg().data(), Jpeg().size());
        jpeg_read_header(&info, TRUE);
        // Reading the header sets a default output format, so the choice comes after it and before
        // decompression starts. RGBA output is an extension of libjpeg-turbo.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            // The library advances output_scanline as it delivers rows, so the row address follows
            // it: row 2 starts at byte 16,000.
            JSAMPROW row = out.data() + size_t(info.output_scanline) * kWidth * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Webp_LibwebpIntoABuffer(benchmark::State& state) {
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        // The stride is 8000 bytes, and 1500 such rows fill the buffer exactly.
        WebPDecodeRGBAInto(Webp().data(), Webp().size(), out.data(), out.size(), kWidth * 4);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// SDL2_image's load and the conversion to RGBA a texture needs.
void SdlImage(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        // Wraps the vector's memory without copying it, so the bytes must outlive the load.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        // The 1 makes the loader close the stream, so it is not freed here.
        SDL_Surface* loaded = IMG_Load_RW(rw, 1);
        // RGBA32 means the byte order R, G, B, A on any machine. The conversion creates a second
        // surface, so both have to be freed.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        benchmark::DoNotOptimize(rgba->pixels);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Jpeg_SdlImage(benchmark::State& state) {
    SdlImage(state, Jpeg());
}
void BM_Png_SdlImage(benchmark::State& state) {
    SdlImage(state, Png());
}

// Without UseRealTime, rates and iteration counts follow the main thread's CPU time.
BENCHMARK(BM_Jpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Ours_Turned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_LibjpegTurboIntoABuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_SdlImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_SdlImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Webp_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Webp_LibwebpIntoABuffer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
