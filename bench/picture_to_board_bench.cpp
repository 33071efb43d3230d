// A phone photo becoming a 35 x 35 board in the real game, headless: the generation screen is
// given the picture (a file written here, of our own painted and noisy content) and runs on
// the real clock until the first frame that shows the board. Reported: the whole wait, the
// longest frame of it, the peak memory the load added, and beside them, in the same run, the
// bare decode of the same file by libjpeg-turbo (or libpng) and the cut of the board's
// picture. Then a piece is dragged for 240 frames and the median frame is reported. The same
// photo is also chosen in the picture library (its thumbnail, then a piece count), and the
// menu is opened alone: the peak memory of the whole process, from its start, is reported
// for each (`peak_MB`).
//
//   SDL_VIDEODRIVER=offscreen ./build/picture_to_board_bench
// JIGSAW_BENCH_FRAMES=1 also lists every frame of a load longer than 20 ms.
#include <benchmark/benchmark.h>

#include <png.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "app/app_options.h"
#include "board/puzzle_controller.h"
#include "core/log.h"
#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "generation/picture_cut.h"
#include "generation/puzzle_generator_runtime.h"
#include "platform/files.h"
#include "platform/memory_tuning.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "play/game_controller.h"
#include "shell/game_main.h"
#include "support/picture_writers.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kGrid = 35;
constexpr int kDragFrames = 240;

// A painted landscape of soft bands and waves with a little grain, like a photo's detail.
std::array<uint8_t, 4> Painted(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    const int grain = static_cast<int>((h >> 24) & 15) - 8;
    const float wave = std::sin(static_cast<float>(x) * 0.013f + std::sin(y * 0.004f) * 3.0f);
    auto channel = [&](float base) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(base) + grain, 0, 255));
    };
    return {channel(90.0f + 70.0f * wave + static_cast<float>(y % 1024) * 0.05f),
            channel(120.0f + 60.0f * std::cos(static_cast<float>(y) * 0.009f)),
            channel(150.0f - 50.0f * wave), 255};
}

std::filesystem::path Folder() {
    auto dir = std::filesystem::temp_directory_path() / "jigsaw-picture-to-board-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path JpegPhoto(int width, int height) {
    const auto path =
        Folder() / ("photo-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
    if (!std::filesystem::exists(path))
        WriteBytes(path, testing_support::WriteJpeg(width, height, Painted));
    return path;
}

std::filesystem::path PngPhoto(int width, int height) {
    const auto path =
        Folder() / ("photo-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    if (!std::filesystem::exists(path)) {
        Texture picture(width, height, false);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto c = Painted(x, height - 1 - y);
                picture.mutablePixels32()[static_cast<size_t>(y) * width + x] =
                    Color32(c[0], c[1], c[2], c[3]);
            }
        }
        WriteBytes(path, EncodePNG(picture));
    }
    return path;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The peer: the library's own decode of the whole file into one RGBA buffer.
double BareDecodeSeconds(const std::vector<uint8_t>& bytes, bool png) {
    const Clock::time_point start = Clock::now();
    if (png) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    } else {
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
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The cut of the board's picture (the photo as the game decodes it) alone.
double CutSeconds(const std::filesystem::path& path) {
    DecodeLimits limits;
    limits.fitSide = game::PuzzleGenerator_Runtime::kMaxPictureSide;
    DecodedImage picture = DecodeImage(ReadBytes(path), limits);
    DecodedImage tab = LoadImageFile((DataPath() / "textures/tab_template.png").string());
    if (!picture || !tab)
        return 0.0;
    const Clock::time_point start = Clock::now();
    game::PictureCut cut =
        game::CutPicture(*picture.texture, *tab.texture, {kGrid, kGrid, 200, 417});
    benchmark::DoNotOptimize(cut.cells.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return 0;
}

// The peak resident size starts over from the current one.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Run {
    double totalSeconds = 0;
    double dragMedianCpuSeconds = 0;  // the main thread's own time, without the GL's threads
    double longestFrameSeconds = 0;
    double firstFrameSeconds = 0;
    int loadFrames = 0;
    long startKb = 0, peakKb = 0;
    long startupPeakKb = 0;  // the process's own peak before the screen's first frame
    double dragMedianSeconds = 0;
    bool shown = false;
    bool dragged = false;
};

// Where the photo is given to the game: the generation screen, or the picture library.
enum class Way { Generation, Library };

// The library shows the one picture of a Pictures folder of its own; the script chooses it and
// the largest piece count offered.
void PrepareLibrary(AppOptions& options, const std::filesystem::path& photo) {
    const auto pictures = Folder() / "pictures";
    std::filesystem::remove_all(pictures);
    std::filesystem::create_directories(pictures);
    std::filesystem::copy_file(photo, pictures / photo.filename());
    const auto script = Folder() / "library.txt";
    std::ofstream(script) << "wait Picture1 1200\nclick Picture1\nwait Pieces1000 600\n"
                             "click Pieces1000\n";
    options.scene = "Library";
    options.picturesDir = pictures.string();
    options.script = script.string();
}

Run PlayGame(const std::filesystem::path& photo, Way way) {
    Run run;
    AppOptions options;
    options.headless = true;
    options.width = 1280;
    options.height = 720;
    options.scene = "RuntimeGeneration";
    options.picture = photo.string();
    options.frames = 1000000;
    const auto dataDir = Folder() / "data";
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir.string();
    if (way == Way::Library) {
        options.picture.clear();
        PrepareLibrary(options, photo);
    }

    Clock::time_point given, lastFrame;
    double lastCpu = 0;
    std::vector<double> dragCpu;
    long long shownFrame = -1, dragStart = -1;
    Vector2 grip{0, 0};
    std::vector<double> dragFrames;
    game::GameRunHooks hooks;
    // Through the library the load starts with the generation screen's first frame.
    bool started = false;
    long long firstFrame = 1;
    auto start = [&](Engine& engine, long long frame) {
        auto* generator = engine.FindObjectOfType<game::PuzzleGenerator_Runtime>();
        if (generator && way == Way::Generation) {
            generator->cols = kGrid;
            generator->rows = kGrid;
        }
        run.startupPeakKb = StatusKilobytes("VmHWM:");
        ResetPeakMemory();
        run.startKb = StatusKilobytes("VmRSS:");
        given = lastFrame = Clock::now();
        firstFrame = frame + 1;
        started = true;
    };
    hooks.onStart = [&](Engine& engine) {
        if (way == Way::Generation)
            start(engine, 0);
    };
    hooks.onBeforeStep = [&](Engine& engine, long long frame) {
        if (!started) {
            // The library's choice opens the generation screen; the cut's grid is the one
            // the library chose.
            if (engine.FindObjectOfType<game::PuzzleGenerator_Runtime>())
                start(engine, frame);
            else if (frame > 5000)
                engine.Quit();
            if (!started)
                return;
        }
        const Clock::time_point now = Clock::now();
        const double frameSeconds = std::chrono::duration<double>(now - lastFrame).count();
        lastFrame = now;
        const double cpu = ThreadCpuSeconds();
        const double frameCpu = cpu - lastCpu;
        lastCpu = cpu;
        auto* play = engine.FindObjectOfType<game::GameController>();
        if (shownFrame < 0) {
            // The screen's own first frame (its widgets, fonts and shaders made) is reported
            // on its own; the longest frame is that of the load after it.
            if (frame == firstFrame)
                run.firstFrameSeconds = frameSeconds;
            else if (frame > firstFrame)
                run.longestFrameSeconds = std::max(run.longestFrameSeconds, frameSeconds);
            if (frameSeconds > 0.02 && std::getenv("JIGSAW_BENCH_FRAMES"))
                std::fprintf(stderr, "frame %lld: %.1f ms\n", frame - 1, frameSeconds * 1e3);
            // The board was handed to the play loop and drawn in the frame that just ended.
            if (play && play->puzzle) {
                shownFrame = frame;
                run.shown = true;
                run.loadFrames = static_cast<int>(frame - firstFrame + 1);
                run.totalSeconds = std::chrono::duration<double>(now - given).count();
                run.peakKb = StatusKilobytes("VmHWM:");
            } else if (now - given > std::chrono::seconds(60)) {
                engine.Quit();
            }
            return;
        }
        // Half a second for the scattered pieces to settle, then a piece is dragged in a
        // circle for 240 frames.
        game::PuzzleController* board = play ? play->puzzle.get() : nullptr;
        if (!board) {
            engine.Quit();
            return;
        }
        if (dragStart < 0 && frame >= shownFrame + 30) {
            for (int id : board->movedPieces) {
                platform::Renderer* renderer =
                    board->pieces[static_cast<size_t>(id)].renderer.get();
                if (!renderer || !engine.mainCamera())
                    continue;
                const Vector3 screen =
                    engine.mainCamera()->WorldToScreenPoint(renderer->bounds().center);
                if (screen.x < 100 || screen.y < 100 || screen.x > 1180 || screen.y > 560)
                    continue;
                grip = {screen.x, screen.y};
                break;
            }
            engine.input().TouchDown(0, grip);
            engine.input().SetPrimary(true);
            dragStart = frame;
            return;
        }
        if (dragStart < 0)
            return;
        if (frame > dragStart && frame <= dragStart + kDragFrames) {
            dragFrames.push_back(frameSeconds);
            dragCpu.push_back(frameCpu);
        }
        if (frame < dragStart + kDragFrames) {
            const float a = static_cast<float>(frame - dragStart) * 0.05f;
            engine.input().TouchMove(0, grip + Vector2(std::cos(a) - 1.0f, std::sin(a)) * 80.0f);
        } else if (frame == dragStart + kDragFrames) {
            engine.input().TouchUp(0);
            engine.input().SetPrimary(false);
        } else {
            run.dragged = board->movedPieces.size() > 0;
            engine.Quit();
        }
    };
    game::RunGame(options, hooks);
    run.dragMedianSeconds = Median(dragFrames);
    run.dragMedianCpuSeconds = Median(dragCpu);
    return run;
}

// The game in a process of its own, so its memory figures start from nothing of an earlier
// run (freed memory kept warm, GL pages); the child hands its figures back through a pipe.
Run PlayGameAlone(const std::filesystem::path& photo, Way way) {
    int fds[2];
    if (::pipe(fds) != 0)
        return PlayGame(photo, way);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const Run run = PlayGame(photo, way);
        [[maybe_unused]] ssize_t n = ::write(fds[1], &run, sizeof run);
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    Run run;
    if (child < 0 || ::read(fds[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run))
        run = Run{};
    ::close(fds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return run;
}

// libjpeg-turbo's (libpng's) decode through our formats front, at the size the game decodes
// the photo (the peer of the whole load, with the cut).
double FormatsDecodeSeconds(const std::vector<uint8_t>& bytes) {
    DecodeLimits limits;
    limits.fitSide = game::PuzzleGenerator_Runtime::kMaxPictureSide;
    const Clock::time_point start = Clock::now();
    DecodedImage picture = DecodeImage(bytes, limits);
    benchmark::DoNotOptimize(picture.texture.get());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void PictureToBoard(benchmark::State& state, const std::filesystem::path& photo, bool png,
                    Way way = Way::Generation) {
    Run run;
    for (auto _ : state) {
        run = PlayGameAlone(photo, way);
        state.SetIterationTime(run.totalSeconds);
    }
    // Read only now: a copy held here while the game ran would be the game's too, as its
    // process is forked from this one (20 MB of an 8000 x 6000 JPEG in its peak).
    const std::vector<uint8_t> bytes = ReadBytes(photo);
    ImageHeader header;
    std::string error;
    ReadImageHeader(bytes, header, error);
    const double decodedBytes = static_cast<double>(header.width * header.height * 4);
    if (!run.shown) {
        state.SkipWithError("the board never showed");
        return;
    }
    const double bare = BareDecodeSeconds(bytes, png);
    const double cut = CutSeconds(photo);
    const double decode = FormatsDecodeSeconds(bytes);
    const double added = static_cast<double>(run.peakKb - run.startKb) * 1024.0;
    // The next run's process is forked from this one: freed memory kept warm here would be
    // its to fault in again, page by page, as it writes.
    ReturnFreedMemory();
    state.counters["total_ms"] = run.totalSeconds * 1e3;
    state.counters["load_frames"] = run.loadFrames;
    state.counters["longest_frame_ms"] = run.longestFrameSeconds * 1e3;
    state.counters["first_frame_ms"] = run.firstFrameSeconds * 1e3;
    state.counters["bare_decode_ms"] = bare * 1e3;
    state.counters["cut_ms"] = cut * 1e3;
    state.counters["formats_decode_ms"] = decode * 1e3;
    state.counters["total_over_decode_plus_cut"] = run.totalSeconds / (decode + cut);
    state.counters["peak_MB"] =
        static_cast<double>(std::max(run.peakKb, run.startupPeakKb)) / 1024.0;
    state.counters["peak_added_MB"] = added / 1048576.0;
    state.counters["peak_over_decoded"] = added / decodedBytes;
    state.counters["drag_median_ms"] = run.dragMedianSeconds * 1e3;
    state.counters["drag_median_main_cpu_ms"] = run.dragMedianCpuSeconds * 1e3;
}

void BM_Jpeg4000x3000(benchmark::State& state) {
    PictureToBoard(state, JpegPhoto(4000, 3000), false);
}
void BM_Jpeg4000x3000Library(benchmark::State& state) {
    PictureToBoard(state, JpegPhoto(4000, 3000), false, Way::Library);
}
void BM_Jpeg8000x6000(benchmark::State& state) {
    PictureToBoard(state, JpegPhoto(8000, 6000), false);
}
void BM_Png8000x6000(benchmark::State& state) {
    PictureToBoard(state, PngPhoto(8000, 6000), true);
}

// The menu alone, two seconds of it (its pictures loaded and drawn), the adverts on.
void BM_MenuAlone(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0)
            break;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            AppOptions options;
            options.headless = true;
            options.scene = "MainMenu";
            options.frames = 120;
            const auto dataDir = Folder() / "data";
            std::filesystem::remove_all(dataDir);
            options.dataDir = dataDir.string();
            game::RunGame(options, {});
            const long kb = StatusKilobytes("VmHWM:");
            [[maybe_unused]] ssize_t n = ::write(fds[1], &kb, sizeof kb);
            ::_exit(0);
        }
        ::close(fds[1]);
        if (child < 0 ||
            ::read(fds[0], &peakKb, sizeof peakKb) != static_cast<ssize_t>(sizeof peakKb))
            peakKb = 0;
        ::close(fds[0]);
        if (child > 0)
            ::waitpid(child, nullptr, 0);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

BENCHMARK(BM_MenuAlone)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg4000x3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg4000x3000Library)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg8000x6000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png8000x6000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // As the game's own main does.
    KeepLargeBlocksWarm();
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
