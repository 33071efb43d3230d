// The real binary on a real X server (Xvfb, when it is installed; skipped otherwise), with
// no window manager: its window destroyed by another client (as window-closing tools do),
// while it plays or while it waits for events, ends the game cleanly, with the play state
// saved, instead of an X error ending the process on the spot; and where a swap returns at once
// (Xvfb ignores the swap interval) the game still makes no more frames than the display shows.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/headless_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Spawns a program with the given extra environment (replacing SDL_ and DISPLAY settings)
// and its output in log.
pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
            const fs::path& log) {
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("SDL_", 0) != 0 && v.rfind("DISPLAY=", 0) != 0 &&
            v.rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(v);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0].c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

bool FileHolds(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(text) != std::string::npos;
}

// The top-level window named name, or 0.
Window FindWindow(Display* display, const char* name) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title) {
            if (std::string(title) == name)
                found = children[i];
            XFree(title);
        }
    }
    if (children)
        XFree(children);
    return found;
}

struct XServer {
    pid_t pid = -1;
    std::string display;
    ~XServer() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// The game on the first level, its window destroyed by another client; clock: the game's
// flags for its clock (none: the real clock, on which the game sleeps between changes).
// A display of its own from displayBase on, so that runs in one process do not meet.
// It is destroyed settle seconds after it appears.
void DestroyedFromOutside(const std::vector<std::string>& clock, const std::string& name,
                          int displayBase, double settle) {
    const char* xvfb = "/usr/bin/Xvfb";
    const fs::path game = fs::read_symlink("/proc/self/exe").parent_path() / "jigsaw";
    if (!fs::exists(xvfb))
        GTEST_SKIP() << "Xvfb is not installed";
    if (!fs::exists(game))
        GTEST_SKIP() << "the game is not built beside the tests";
    const fs::path dir = e2e::TempDir("x11", name);

    XServer server;
    server.display = ":" + std::to_string(displayBase + ::getpid() % 300);
    server.pid = Spawn({xvfb, server.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                       {}, dir / "xvfb.txt");
    ASSERT_GT(server.pid, 0);
    Display* display = nullptr;
    const auto serverDeadline = Clock::now() + std::chrono::seconds(10);
    while (!(display = XOpenDisplay(server.display.c_str())) && Clock::now() < serverDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!display)
        GTEST_SKIP() << "Xvfb did not start on " << server.display;

    const fs::path log = dir / "game.txt";
    // A player who has seen the first-play tour: the level starts at once.
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json")
        << R"({"values": {"FirstPlayTourSeen": {"type": "int", "value": 1}}, "version": 1})";
    std::vector<std::string> args = {
        game.string(), "--seed", "7", "--scene", "Nivel1", "--data-dir", (dir / "data").string()};
    args.insert(args.end(), clock.begin(), clock.end());
    const pid_t pid = Spawn(
        args,
        // The exit code must be the game's, not a sanitizer's verdict
        // on the system libraries' blocks at exit.
        {"DISPLAY=" + server.display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, log);
    ASSERT_GT(pid, 0);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    Window window = 0;
    while ((!FileHolds(log, "Board1_timer") || !(window = FindWindow(display, "Jigsaw"))) &&
           Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(window, 0u) << "the game's window did not appear";

    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    XDestroyWindow(display, window);
    XFlush(display);

    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XCloseDisplay(display);
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the game went on without its window";
    }
    std::ifstream in(log);
    std::stringstream output;
    output << in.rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << output.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << output.str();
    EXPECT_EQ(output.str().find("X Error"), std::string::npos) << output.str();
    EXPECT_TRUE(FileHolds(dir / "data" / "prefs.json", "Board1_timer"));
    fs::remove_all(dir);
}

TEST(X11Window, DestroyedFromOutsideEndsTheGameCleanlyAndSaves) {
    DestroyedFromOutside({"--fixed-step", "0.0166667"}, "destroyed", 200, 0.0);
}

// On the real clock the game waits for events while nothing moves; SDL's own wait would wake
// itself through the window, which is an X error once the window is gone.
TEST(X11Window, DestroyedWhileTheGameWaitsForEventsEndsItCleanlyAndSaves) {
    // Destroyed once the level has come to rest and the game waits.
    DestroyedFromOutside({}, "destroyed-waiting", 800, 4.0);
}

TEST(X11Window, FramesKeepToTheDisplaysRateWhereTheSwapReturnsAtOnce) {
    const char* xvfb = "/usr/bin/Xvfb";
    const fs::path game = fs::read_symlink("/proc/self/exe").parent_path() / "jigsaw";
    if (!fs::exists(xvfb))
        GTEST_SKIP() << "Xvfb is not installed";
    if (!fs::exists(game))
        GTEST_SKIP() << "the game is not built beside the tests";
    const fs::path dir = e2e::TempDir("x11", "paced");

    XServer server;
    server.display = ":" + std::to_string(500 + ::getpid() % 300);
    server.pid = Spawn({xvfb, server.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                       {}, dir / "xvfb.txt");
    ASSERT_GT(server.pid, 0);
    Display* display = nullptr;
    const auto serverDeadline = Clock::now() + std::chrono::seconds(10);
    while (!(display = XOpenDisplay(server.display.c_str())) && Clock::now() < serverDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!display)
        GTEST_SKIP() << "Xvfb did not start on " << server.display;
    XCloseDisplay(display);

    // The splash fades in and out: every one of these frames moves and is drawn. At the
    // display's 60 a second they take four seconds; the software rasteriser alone makes them
    // several times as fast.
    const auto start = Clock::now();
    const pid_t pid =
        Spawn({game.string(), "--frames", "240", "--scene", "Splash", "--data-dir",
               (dir / "data").string()},
              {"DISPLAY=" + server.display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
              dir / "game.txt");
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(seconds, 240 / 60.0 * 0.9);
    fs::remove_all(dir);
}

}  // namespace
