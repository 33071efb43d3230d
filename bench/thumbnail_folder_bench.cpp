// The library's thumbnails of a folder of eight 4000 x 3000 JPEG photos, made afresh (an
// empty cache each time): our worker on one thread and on its pool, beside libjpeg-turbo's
// bare decode of the same eight files one after another, which is what any thumbnail of
// them made from the whole picture costs at least. The worker decodes each photo no larger
// than the thumbnail needs (libjpeg-turbo's DCT scaling), so it can come in under the peer
// even on one thread.

#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "services/gallery/thumbnail_worker.h"
#include "support/picture_writers.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 8;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

fs::path Folder() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "jigsaw-thumbnail-folder-bench";
        fs::create_directories(d / "Pictures");
        for (int i = 0; i < kPhotos; ++i) {
            const fs::path file = d / "Pictures" / ("photo" + std::to_string(i) + ".jpg");
            if (fs::exists(file))
                continue;
            const testing_support::Bytes bytes = testing_support::WriteJpeg(
                kWidth, kHeight, [i](int x, int y) -> std::array<uint8_t, 4> {
                    const float wave = std::sin(static_cast<float>(x + 37 * i) * 0.004f);
                    return {static_cast<uint8_t>(120 + 100 * wave),
                            static_cast<uint8_t>((y / 7 + i * 30) & 0xff),
                            static_cast<uint8_t>((x ^ y) & 0xff), 255};
                });
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        return d;
    }();
    return dir;
}

fs::path Photo(int i) {
    return Folder() / "Pictures" / ("photo" + std::to_string(i) + ".jpg");
}

void BM_FolderThumbnails(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const fs::path cache = Folder() / "thumbnails";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(cache);
        state.ResumeTiming();
        platform::ThumbnailWorker worker(platform::ThumbnailCache(cache), threads);
        for (int i = 0; i < kPhotos; ++i)
            worker.Request(i, Photo(i));
        int done = 0;
        while (done < kPhotos) {
            for (const platform::ThumbnailResult& r : worker.TakeFinished()) {
                if (!r.thumbnail)
                    state.SkipWithError(r.thumbnail.error.c_str());
                ++done;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}
BENCHMARK(BM_FolderThumbnails)
    ->Arg(1)
    ->Arg(platform::ThumbnailWorker::DefaultThreads())
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: libjpeg-turbo's whole decode of each file into RGBA, one after another.
void BM_LibjpegTurboDecodeEach(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> files;
    for (int i = 0; i < kPhotos; ++i) {
        std::ifstream in(Photo(i), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (auto _ : state) {
        for (const std::vector<uint8_t>& bytes : files) {
            jpeg_decompress_struct info{};
            jpeg_error_mgr errors{};
            info.err = jpeg_std_error(&errors);
            jpeg_create_decompress(&info);
            jpeg_mem_src(&info, bytes.data(), bytes.size());
            jpeg_read_header(&info, TRUE);
            info.out_color_space = JCS_EXT_RGBA;
            jpeg_start_decompress(&info);
            std::vector<uint8_t> out(size_t{info.output_width} * info.output_height * 4);
            while (info.output_scanline < info.output_height) {
                JSAMPROW row = out.data() + size_t{info.output_scanline} * info.output_width * 4;
                jpeg_read_scanlines(&info, &row, 1);
            }
            jpeg_finish_decompress(&info);
            jpeg_destroy_decompress(&info);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_LibjpegTurboDecodeEach)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
