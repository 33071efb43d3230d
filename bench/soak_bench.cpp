// A long run of each scene on the real clock, headless: the memory the game holds after the
// first 600 frames and after the last one. A scene that holds its memory steady ends within
// a few per cent of where it was after 600 frames.
//
//   ./build/soak_bench                              # 10,000 frames of each scene
//   ./build/soak_bench --benchmark_filter=Runtime   # one scene
//
// Counters: rss_* is the resident set (what the system sees), heap_* the bytes malloc has
// handed out and not had back; *_600 after frame 600, *_end after the last frame, and
// growth_pct the change of the resident set between the two.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_options.h"
#include "core/log.h"
#include "platform/memory_tuning.h"
#include "shell/game_main.h"

namespace {

constexpr long long kFrames = 10000;
constexpr long long kEarlyFrame = 600;

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

double HeapMegabytes() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

struct Sample {
    double rss = 0, heap = 0;
};

Sample Now() {
    return {ResidentMegabytes(), HeapMegabytes()};
}

void BM_Soak(benchmark::State& state, const char* scene) {
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("jigsaw-soak-" + std::to_string(::getpid()));
    Sample early, end;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        platform::AppOptions options;
        options.headless = true;
        options.scene = scene;
        options.frames = kFrames;
        options.dataDir = dataDir.string();
        game::GameRunHooks hooks;
        hooks.onFrame = [&](platform::Engine&, long long frame) {
            if (frame == kEarlyFrame)
                early = Now();
        };
        hooks.onFinish = [&](platform::Engine&) { end = Now(); };
        if (game::RunGame(options, hooks) != 0)
            state.SkipWithError("the game did not run");
    }
    std::filesystem::remove_all(dataDir);
    state.counters["rss_600_MB"] = early.rss;
    state.counters["rss_end_MB"] = end.rss;
    state.counters["heap_600_MB"] = early.heap;
    state.counters["heap_end_MB"] = end.heap;
    state.counters["growth_pct"] = early.rss > 0 ? 100.0 * (end.rss - early.rss) / early.rss : 0;
}

BENCHMARK_CAPTURE(BM_Soak, Puzzle, "Puzzle")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Soak, Demo, "Demo")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Soak, RuntimeGeneration, "RuntimeGeneration")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // The game's own allocator settings and a silent sound device, as a headless run has.
    platform::KeepLargeBlocksWarm();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
