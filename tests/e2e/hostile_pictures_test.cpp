// Pictures an attacker or an unlucky player hands the game: a 20 GB sparse file, a link to
// /dev/zero, a named pipe, damaged and tiny pictures, a Pictures folder of thousands of files
// with loops and odd names. The game neither crashes nor hangs, the generation screen's
// failure panel says which fault it was, a grid too fine for a small picture is lowered with a
// message, and the library says how many pictures of a big folder it left out.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/headless_run.h"
#include "generation/puzzle_generator_runtime.h"
#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "platform/scene/engine.h"
#include "services/device_services.h"
#include "core/texture.h"
#include "platform/ui/graphic.h"
#include "shell/game_main.h"
#include "shell/generation_screen.h"
#include "shell/picture_library.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::Engine;

void MakeSparse(const fs::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

void WritePicture(const fs::path& path, int w, int h) {
    platform::Texture picture(w, h, false);
    std::vector<platform::Color32> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = platform::Color32(static_cast<uint8_t>(i * 7), 90, 160, 255);
    picture.SetPixels32(pixels);
    platform::SavePNGFile(path.string(), picture);
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Fault {
    const char* name;
    // Makes the picture in dir; returns what --picture is given.
    std::string (*make)(const fs::path& dir);
    // On the failure panel.
    const char* reason;
};

const Fault kFaults[] = {
    {"SparseTwentyGigabytes",
     [](const fs::path& dir) {
         MakeSparse(dir / "huge.png", off_t{20} << 30);
         return (dir / "huge.png").string();
     },
     "too large"},
    {"LinkToDevZero",
     [](const fs::path& dir) {
         fs::create_symlink("/dev/zero", dir / "zero.png");
         return (dir / "zero.png").string();
     },
     "not a picture file"},
    {"Damaged",
     [](const fs::path& dir) {
         WritePicture(dir / "whole.png", 64, 64);
         std::string bytes = ReadAll(dir / "whole.png");
         std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
         return (dir / "cut.png").string();
     },
     "damaged"},
    {"TextNamedPng",
     [](const fs::path& dir) {
         std::ofstream(dir / "notes.png") << "shopping list: bread, tea";
         return (dir / "notes.png").string();
     },
     "not a picture"},
    {"Missing", [](const fs::path& dir) { return (dir / "gone.png").string(); }, "no such file"},
    {"OnePixel",
     [](const fs::path& dir) {
         WritePicture(dir / "dot.png", 1, 1);
         return (dir / "dot.png").string();
     },
     "too small"},
    {"OtherScheme", [](const fs::path&) { return std::string("ftp://127.0.0.1/a.png"); },
     "refused"},
};

class HostilePicture : public testing::TestWithParam<Fault> {};

TEST_P(HostilePicture, TheFailurePanelNamesTheFaultAndTheGameGoesOn) {
    const Fault& fault = GetParam();
    const fs::path dir = e2e::TempDir("hostile", fault.name);
    platform::AppOptions o = e2e::HeadlessRun("RuntimeGeneration", dir / "data", 240, 5);
    o.picture = fault.make(dir);
    o.noAds = true;
    std::string reason;
    bool failedShown = false;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        auto* screen = e.FindObjectOfType<game::GenerationScreen>();
        ASSERT_NE(screen, nullptr);
        failedShown = screen->phase() == game::GenerationScreen::Phase::Failed;
        if (platform::Text* text = screen->failedReason.get())
            reason = text->text;
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    EXPECT_TRUE(failedShown);
    std::string lower = reason;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(lower.find(fault.reason), std::string::npos) << reason;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Faults, HostilePicture, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

// A picture too small for the grid asked: the grid is lowered so each piece keeps the
// advisor's 20 pixels a side, and a toast says so.
TEST(HostilePictureGrid, ASmallPictureIsCutIntoFewerPiecesWithAMessage) {
    const fs::path dir = e2e::TempDir("hostile", "small-grid");
    WritePicture(dir / "small.png", 100, 60);
    platform::AppOptions o = e2e::HeadlessRun("RuntimeGeneration", dir / "data", 240, 5);
    o.picture = (dir / "small.png").string();
    o.gridColumns = 6;
    o.gridRows = 4;
    o.noAds = true;
    int cols = 0, rows = 0;
    std::vector<std::string> toasts;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        if (auto* generator = e.FindObjectOfType<game::PuzzleGenerator_Runtime>()) {
            cols = generator->cols;
            rows = generator->rows;
        }
        if (platform::ToastQueue* queue = platform::Devices(e).toastQueue())
            toasts = queue->history();
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    EXPECT_EQ(cols, 5);
    EXPECT_EQ(rows, 3);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(toasts[0].find("5 x 3 instead of 6 x 4"), std::string::npos) << toasts[0];
    fs::remove_all(dir);
}

// --- the real binary, which must end by itself within its frames

fs::path GameBinary() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "jigsaw";
}

struct Ended {
    bool inTime = false;
    int status = 0;
    std::string log;
};

// Runs the game and waits up to timeout; a game still running then is told its pipes have
// a writer (so a reader stuck on one wakes), then killed.
Ended RunBinary(std::vector<std::string> args, const fs::path& log,
                const std::vector<fs::path>& pipes, std::chrono::seconds timeout) {
    args.insert(args.begin(), GameBinary().string());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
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
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    Ended ended;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return ended;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &ended.status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ended.inTime = done == pid;
    if (!ended.inTime) {
        for (const fs::path& pipe : pipes) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &ended.status, 0);
    }
    ended.log = ReadAll(log);
    return ended;
}

std::vector<std::string> HeadlessArgs(const fs::path& dir, const std::string& scene, int frames) {
    return {"--headless", "--fixed-step", "0.0166667",  "--seed",
            "5",          "--no-ads",     "--frames",   std::to_string(frames),
            "--scene",    scene,          "--data-dir", (dir / "data").string()};
}

TEST(HostilePictureBinary, APipeGivenAsThePictureIsRefusedAndTheGameEndsOnTime) {
    if (!fs::exists(GameBinary()))
        GTEST_SKIP() << "the game is not built beside the tests";
    const fs::path dir = e2e::TempDir("hostile", "pipe");
    const fs::path pipe = dir / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> args = HeadlessArgs(dir, "RuntimeGeneration", 120);
    args.insert(args.end(), {"--picture", pipe.string()});
    const Ended ended = RunBinary(args, dir / "log.txt", {pipe}, std::chrono::seconds(60));
    ASSERT_TRUE(ended.inTime) << "the game hung on the pipe:\n" << ended.log;
    ASSERT_TRUE(WIFEXITED(ended.status)) << ended.log;
    EXPECT_EQ(WEXITSTATUS(ended.status), 0) << ended.log;
    EXPECT_NE(ended.log.find("it is not a regular file"), std::string::npos) << ended.log;
    fs::remove_all(dir);
}

// A Pictures folder holding a 20 GB sparse file, an 8 GB one, a link to /dev/zero and a pipe
// beside a good picture: the library refuses the large ones by their size before reading
// them, leaves the special files out, makes the good one's thumbnail, and the game ends on
// time (it used to end in std::bad_alloc).
TEST(HostilePictureBinary, TheLibraryRefusesHugeAndSpecialFilesAndShowsTheRest) {
    if (!fs::exists(GameBinary()))
        GTEST_SKIP() << "the game is not built beside the tests";
    const fs::path dir = e2e::TempDir("hostile", "library");
    const fs::path pictures = dir / "Pictures";
    fs::create_directories(pictures);
    MakeSparse(pictures / "a_twenty.jpg", off_t{20} << 30);
    MakeSparse(pictures / "b_eight.png", off_t{8} << 30);
    fs::create_symlink("/dev/zero", pictures / "c_zero.png");
    ASSERT_EQ(::mkfifo((pictures / "d_pipe.png").c_str(), 0600), 0);
    WritePicture(pictures / "e_good.png", 320, 240);
    std::vector<std::string> args = HeadlessArgs(dir, "Library", 240);
    args.insert(args.end(), {"--pictures-dir", pictures.string()});
    const Ended ended =
        RunBinary(args, dir / "log.txt", {pictures / "d_pipe.png"}, std::chrono::seconds(60));
    ASSERT_TRUE(ended.inTime) << "the library hung:\n" << ended.log;
    ASSERT_TRUE(WIFEXITED(ended.status)) << "ended by signal " << WTERMSIG(ended.status) << "\n"
                                         << ended.log;
    EXPECT_EQ(WEXITSTATUS(ended.status), 0) << ended.log;
    for (const char* name : {"a_twenty.jpg", "b_eight.png"}) {
        EXPECT_NE(ended.log.find(std::string(name) + " can't be used: the file is larger than"),
                  std::string::npos)
            << name << "\n"
            << ended.log;
    }
    // Not regular files: left out of the list, never opened.
    for (const char* name : {"c_zero.png", "d_pipe.png"})
        EXPECT_EQ(ended.log.find(name), std::string::npos) << name << "\n" << ended.log;
    EXPECT_EQ(ended.log.find("e_good.png can't be used"), std::string::npos) << ended.log;
    fs::remove_all(dir);
}

// 5,000 pictures, an album that is a link to itself, one linking back to the folder, and a
// name that is not UTF-8: the library lists what it can and says how many it left out.
TEST(HostilePictureFolder, TheLibrarySaysHowManyPicturesOfABigFolderItLeavesOut) {
    const fs::path dir = e2e::TempDir("hostile", "many");
    const fs::path pictures = dir / "Pictures";
    fs::create_directories(pictures);
    for (int i = 0; i < 5000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%05d.png", i);
        std::ofstream(pictures / name) << "x";
    }
    fs::create_directory_symlink(pictures / "loop", pictures / "loop");
    fs::create_directory_symlink(pictures, pictures / "back");
    std::ofstream(pictures / "bad\xff\xfe name.png") << "x";
    platform::AppOptions o = e2e::HeadlessRun("Library", dir / "data", 30, 5);
    o.picturesDir = pictures.string();
    o.noAds = true;
    size_t found = 0, shown = 0;
    std::string heading;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        auto* library = e.FindObjectOfType<game::PictureLibrary>();
        ASSERT_NE(library, nullptr);
        found = library->folderPicturesFound();
        shown = library->folderPicturesShown();
        for (const auto& object : e.objects()) {
            if (object->name() != "Header")
                continue;
            if (auto* text = object->GetComponent<platform::Text>();
                text && text->text.rfind("Your pictures", 0) == 0)
                heading = text->text;
        }
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    // The folder's 5,001, and the "back" album's 5,001 again (one level down only).
    EXPECT_EQ(found, 10002u);
    EXPECT_EQ(shown, 500u);
    EXPECT_NE(heading.find("500 of 10,002 shown"), std::string::npos) << heading;
    fs::remove_all(dir);
}

}  // namespace
