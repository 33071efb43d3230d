// Every way the game is asked to end runs the quit steps: the play state is saved to the
// preference store and the process ends with 0. Device events are pushed into SDL's queue
// during an in-process run; the signals go to the real binary.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/headless_run.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "shell/game_main.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr long long kFrameLimit = 600;
constexpr long long kAskFrame = 40;  // the play loop has started by then (0.3 s)

nlohmann::json ReadStore(const fs::path& file) {
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() && j.contains("values") ? j["values"] : nlohmann::json::object();
}

// The quit steps saved the level's play state.
void ExpectPlayStateSaved(const fs::path& dataDir) {
    const nlohmann::json store = ReadStore(dataDir / "prefs.json");
    EXPECT_TRUE(store.contains("Board1")) << store.dump();
    EXPECT_TRUE(store.contains("Board1_Positions")) << store.dump();
    EXPECT_TRUE(store.contains("Board1_hints")) << store.dump();
    EXPECT_TRUE(store.contains("Board1_timer")) << store.dump();
}

// A data folder whose player has seen the first-play tour, so play starts at once.
fs::path TourSeen(const fs::path& dataDir) {
    fs::create_directories(dataDir);
    std::ofstream(dataDir / "prefs.json")
        << R"({"values": {"FirstPlayTourSeen": {"type": "int", "value": 1}}, "version": 1})";
    return dataDir;
}

void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event WindowEvent(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    return e;
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    return e;
}

struct QuitCase {
    const char* name;
    // Pushed at kAskFrame; empty when the run's script asks instead.
    std::function<void()> push;
    const char* script;
};

class QuitPaths : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitPaths, EndTheRunAtOnceAndSaveThePlayState) {
    const QuitCase& c = GetParam();
    const fs::path dir = e2e::TempDir("quit", c.name);
    platform::AppOptions options = e2e::HeadlessRun("Nivel1", TourSeen(dir / "data"), kFrameLimit, 7);
    if (*c.script) {
        options.script = (dir / "script.txt").string();
        std::ofstream(options.script) << c.script;
    }
    long long lastFrame = -1;
    game::GameRunHooks hooks;
    hooks.onFrameStart = [&](platform::Engine&, long long frame) {
        lastFrame = frame;
        if (frame == kAskFrame && c.push)
            c.push();
    };
    ASSERT_EQ(game::RunGame(options, hooks), 0);
    EXPECT_LE(lastFrame, kAskFrame + 1) << "the run went on after it was asked to end";
    ExpectPlayStateSaved(dir / "data");
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitPaths,
    ::testing::Values(QuitCase{"CloseButton", [] { Push(WindowEvent(SDL_WINDOWEVENT_CLOSE)); }, ""},
                      QuitCase{"SystemQuit",
                               [] {
                                   SDL_Event e{};
                                   e.type = SDL_QUIT;
                                   Push(e);
                               },
                               ""},
                      QuitCase{"CtrlQ", [] { Push(KeyDown(SDLK_q, KMOD_LCTRL)); }, ""},
                      QuitCase{"CtrlQScripted", {}, "@ 40\nkey press Q ctrl\n"}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

TEST(QuitPaths, PlainQOrAnotherCtrlKeyDoesNotQuit) {
    const fs::path dir = e2e::TempDir("quit", "plainq");
    platform::AppOptions options = e2e::HeadlessRun("Nivel1", TourSeen(dir / "data"), 60, 7);
    long long lastFrame = -1;
    game::GameRunHooks hooks;
    hooks.onFrameStart = [&](platform::Engine&, long long frame) {
        lastFrame = frame;
        if (frame == 20)
            Push(KeyDown(SDLK_q, KMOD_NONE));
        if (frame == 30)
            Push(KeyDown(SDLK_w, KMOD_LCTRL));
    };
    ASSERT_EQ(game::RunGame(options, hooks), 0);
    EXPECT_EQ(lastFrame, 59);
    fs::remove_all(dir);
}

// The UI and the camera follow the drawable, also when SDL claims another size for it (as
// it does on X11 without a window manager after going fullscreen): here SDL is told the
// headless window is fullscreen, and reports the display's size for a surface that keeps
// its own.
TEST(DrawableSize, LayoutFollowsTheRealDrawableThroughFullscreenChanges) {
    const fs::path dir = e2e::TempDir("drawable", "fullscreen");
    platform::AppOptions options = e2e::HeadlessRun("Nivel1", TourSeen(dir / "data"), 80, 7);
    std::vector<std::string> wrong;
    auto check = [&](platform::Engine& e, const std::string& when) {
        platform::Camera* camera = e.mainCamera();
        std::ostringstream s;
        if (e.screenWidth() != 1280 || e.screenHeight() != 720)
            s << when << ": screen " << e.screenWidth() << "x" << e.screenHeight() << "; ";
        if (camera && (camera->pixelWidth() != 1280 || camera->pixelHeight() != 720))
            s << when << ": camera " << camera->pixelWidth() << "x" << camera->pixelHeight();
        if (!s.str().empty())
            wrong.push_back(s.str());
    };
    game::GameRunHooks hooks;
    hooks.onFrameStart = [&](platform::Engine& e, long long frame) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (frame == 20) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
            Push(KeyDown(SDLK_F11, KMOD_NONE));
        }
        if (frame == 30)
            check(e, "fullscreen");
        if (frame == 40) {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowSize(window, 800, 600);
            Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
            Push(KeyDown(SDLK_F11, KMOD_NONE));
        }
        if (frame == 50)
            check(e, "back");
    };
    hooks.onFinish = [&](platform::Engine& e) { check(e, "end"); };
    ASSERT_EQ(game::RunGame(options, hooks), 0);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    fs::remove_all(dir);
}

// --- signals, against the real binary

fs::path GameBinary() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "jigsaw";
}

bool FileHolds(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(text) != std::string::npos;
}

class Signals : public ::testing::TestWithParam<int> {};

TEST_P(Signals, EndTheGameCleanlyAndSave) {
    const int sig = GetParam();
    if (!fs::exists(GameBinary()))
        GTEST_SKIP() << "the game is not built beside the tests";
    const fs::path dir = e2e::TempDir("signal", std::to_string(sig));
    const fs::path log = dir / "log.txt";
    const std::string binary = GameBinary().string();
    const std::string dataDir = TourSeen(dir / "data").string();
    std::vector<std::string> args = {binary,      "--headless", "--fixed-step", "0.0166667",
                                     "--seed",    "7",          "--data-dir",   dataDir,
                                     "--scene",   "Nivel1"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // In a sanitizer build the leak check would judge the system libraries' blocks at exit
    // (the in-process runs check the game's own); the exit code must be the game's.
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen",
                                    "ASAN_OPTIONS=detect_leaks=0"};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("SDL_", 0) != 0 && v.rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    // The game gets the signals' default dispositions whatever this process was given.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &files, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    ASSERT_EQ(spawned, 0);

    // Playing: the play loop has looked for the level's saved time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FileHolds(log, "Board1_timer") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(FileHolds(log, "Board1_timer")) << "the game did not start";
    ASSERT_EQ(::kill(pid, sig), 0);

    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline + std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the game did not end after the signal";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectPlayStateSaved(dir / "data");
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, Signals, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

}  // namespace
