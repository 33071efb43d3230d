// The processor time the game takes while nothing moves, in a real window on an X server of
// its own (Xvfb, no window manager): sitting on the menu and on a level, each beside a
// minimal SDL program that opens a window of the same size and waits on SDL_WaitEvent, in
// the same run.
//
//   ./build/idle_bench
//
// Counters: ours_pct and peer_pct are per cent of one core over kMeasureSeconds, after
// kSettleSeconds for the scene to open and come to rest. Needs Debian's xvfb (scripts/deps.sh);
// without it the benchmark says so and is skipped.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kSettleSeconds = 4.0;
constexpr double kMeasureSeconds = 8.0;
constexpr int kWidth = 1280, kHeight = 720;

std::string g_display;  // ":N" of the Xvfb this run started
pid_t g_xvfb = -1;

pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
            posix_spawn_file_actions_t* files = nullptr) {
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("SDL_", 0) != 0 && v.rfind("DISPLAY=", 0) != 0)
            env.push_back(v);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0].c_str(), files, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// Starts Xvfb on a display it picks itself (-displayfd) and returns ":N".
std::optional<std::string> StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    g_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x900x24",
                    "-nolisten", "tcp"},
                   {}, &files);
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    std::string number;
    char c;
    while (g_xvfb > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return std::nullopt;
    return ":" + number;
}

// User and system time of a process, all its threads, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Per cent of one core the program takes from kSettleSeconds after its start, for
// kMeasureSeconds.
double IdleCpuPercent(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = Spawn(args, {"DISPLAY=" + g_display, "SDL_AUDIODRIVER=dummy"}, &files);
    posix_spawn_file_actions_destroy(&files);
    if (pid <= 0)
        return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    const auto start = std::chrono::steady_clock::now();
    const double before = CpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    const double used = CpuSeconds(pid) - before;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return 100.0 * used / wall;
}

fs::path Beside(const char* name) {
    return fs::read_symlink("/proc/self/exe").parent_path() / name;
}

// A data folder whose player has seen the first-play tour, so a level opens to its board.
fs::path DataFolder() {
    const fs::path dir = fs::temp_directory_path() / ("jigsaw-idle-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json")
        << R"({"values": {"FirstPlayTourSeen": {"type": "int", "value": 1}}, "version": 1})";
    return dir;
}

void BM_Idle(benchmark::State& state, const char* scene) {
    if (g_display.empty()) {
        state.SkipWithError("Xvfb couldn't be started (install xvfb: scripts/deps.sh)");
        return;
    }
    const fs::path data = DataFolder();
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    double ours = 0, peer = 0;
    for (auto _ : state) {
        ours = IdleCpuPercent({Beside("jigsaw").string(), "--scene", scene, "--size", size,
                               "--data-dir", data.string()});
        peer = IdleCpuPercent({Beside("idle_bench").string(), "--peer"});
        state.SetIterationTime(kMeasureSeconds * 2);
    }
    state.counters["ours_pct"] = ours;
    state.counters["peer_pct"] = peer;
    fs::remove_all(data);
}

// The peer: a window of the same size with a GL context, drawn once, then nothing but
// waiting for events until it is told to quit.
int RunPeer() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window =
        SDL_CreateWindow("peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SwapWindow(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_GL_SwapWindow(window);
    }
    if (context)
        SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Idle, Menu, "MainMenu")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Idle, Level, "Nivel1")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--peer")
        return RunPeer();
    if (auto display = StartXvfb())
        g_display = *display;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
    }
    return 0;
}
