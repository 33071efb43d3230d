// The whole game from a fresh data folder, as a player starts it: the real binary, headless,
// with the built-in player and a script of clicks and waits. The splash gives way to the
// menu with only the first level open; the first level is solved, "Continue" unlocks the
// second, the full-screen advert is closed, and the menu shows two levels open; datos.dat
// then holds 1 in the level file's record layout. A second run reads it, opens level 2 and
// leaves the file as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/headless_run.h"
#include "platform/input/input_script.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string log;
};

// Mesa's software driver, unloaded at exit, leaves a few blocks the leak checker of a
// sanitizer build cannot tell from leaks; a test program keeps the driver loaded
// (support/mesa_driver_kept.h) but a child process cannot, so the child skips the leak check.
// The game's own code is leak-checked by the in-process runs of the other end-to-end tests.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kChildEnvironment = "ASAN_OPTIONS=detect_leaks=0 ";
#else
constexpr const char* kChildEnvironment = "";
#endif

// Runs the game binary headless at 60 frames a second of game time.
GameRun RunGame(const fs::path& dir, const std::string& name, const std::string& script,
                const std::string& extraFlags, long long frames) {
    const fs::path scriptFile = dir / (name + ".txt");
    const fs::path logFile = dir / (name + ".log");
    std::ofstream(scriptFile) << script;
    std::ostringstream cmd;
    cmd << kChildEnvironment << "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '"
        << JIGSAW_GAME_BINARY << "' --headless --fixed-step 0.0166667 --seed 11 --frames " << frames
        << " --data-dir '" << (dir / "data").string() << "' --script '" << scriptFile.string()
        << "' " << extraFlags << " > '" << logFile.string() << "' 2>&1";
    GameRun run;
    const int status = std::system(cmd.str().c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(logFile);
    run.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Int32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

std::vector<uint8_t> LengthPrefixed(const std::string& s) {
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(s.size()));  // names here are short
    for (char c : s)
        out.push_back(static_cast<uint8_t>(c));
    return out;
}

// The four records, apart from the library's name, which any writer may choose.
void ExpectLevelFileHolding(const std::vector<uint8_t>& bytes, int32_t count) {
    std::vector<uint8_t> header{0x00};
    for (int32_t v : {1, -1, 1, 0})
        for (uint8_t b : Int32(v))
            header.push_back(b);
    ASSERT_GE(bytes.size(), header.size() + 6);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 17), header);
    size_t at = 17;
    EXPECT_EQ(bytes[at], 0x0C) << "a BinaryLibrary record";
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 22), Int32(2));
    at = 22;
    const size_t nameLength = bytes[at];
    ASSERT_LT(nameLength, 0x80u);
    at += 1 + nameLength;
    std::vector<uint8_t> rest{0x05};
    for (uint8_t b : Int32(1))
        rest.push_back(b);
    for (uint8_t b : LengthPrefixed("DatosAGuardar"))
        rest.push_back(b);
    for (uint8_t b : Int32(1))
        rest.push_back(b);
    for (uint8_t b : LengthPrefixed("nivelesDesbloqueados"))
        rest.push_back(b);
    rest.push_back(0x00);  // Primitive
    rest.push_back(0x08);  // Int32
    for (uint8_t b : Int32(2))
        rest.push_back(b);
    for (uint8_t b : Int32(count))
        rest.push_back(b);
    rest.push_back(0x0B);  // MessageEnd
    ASSERT_GE(bytes.size(), at);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end()),
              rest);
}

bool Has(const GameRun& run, const std::string& text) {
    return run.log.find(text) != std::string::npos;
}

// Where a text first appears in the log; npos when it does not.
size_t At(const GameRun& run, const std::string& text) {
    return run.log.find(text);
}

TEST(GameFlow, FromAFreshFolderLevelOneIsSolvedAndUnlocksLevelTwoForTheNextRun) {
    const fs::path dir = e2e::TempDir("flow", "fresh");
    const fs::path file = dir / "data" / "datos.dat";

    // The first run: splash, menu, level 1 by the built-in player, Continue, the advert.
    const GameRun first = RunGame(dir, "first",
                                  "wait Level1\n"
                                  "+ 5\n"
                                  "click Level1\n"
                                  "wait Continue\n"
                                  "+ 5\n"
                                  "click Continue\n"
                                  "wait AdClose\n"
                                  "+ 5\n"
                                  "click AdClose\n"
                                  "wait Level2\n"
                                  "+ 5\n"
                                  "quit\n",
                                  "--autoplay", 3000);
    ASSERT_EQ(first.exitCode, 0) << first.log;
    // Each scene in order; the menu first with one level open, then with two.
    const size_t splash = At(first, "Scene opened: Splash");
    const size_t menu = At(first, "Scene opened: MainMenu");
    const size_t oneOpen = At(first, "Levels open: 1 of 8");
    const size_t level = At(first, "Scene opened: Nivel1");
    const size_t twoOpen = At(first, "Levels open: 2 of 8");
    ASSERT_NE(splash, std::string::npos) << first.log;
    ASSERT_NE(twoOpen, std::string::npos) << first.log;
    EXPECT_LT(splash, menu);
    EXPECT_LT(menu, oneOpen);
    EXPECT_LT(oneOpen, level);
    EXPECT_LT(level, twoOpen);
    EXPECT_TRUE(Has(first, "Level 1 plays Board1")) << first.log;
    EXPECT_TRUE(Has(first, "Full-screen advert shown")) << first.log;
    EXPECT_TRUE(Has(first, "Full-screen advert closed")) << first.log;
    // The second ask of the same finish finds the advert used up.
    EXPECT_TRUE(Has(first, "full screen ad not loaded")) << first.log;

    ASSERT_TRUE(fs::exists(file));
    const std::vector<uint8_t> written = ReadBytes(file);
    ExpectLevelFileHolding(written, 1);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    // The second run reads the file and opens level 2; nothing finishes, so nothing is written.
    const GameRun second = RunGame(dir, "second",
                                   "wait Level2\n"
                                   "+ 5\n"
                                   "click Level2\n"
                                   "wait Board2\n"
                                   "+ 5\n"
                                   "quit\n",
                                   "--no-ads", 1200);
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_TRUE(Has(second, "Levels open: 2 of 8")) << second.log;
    EXPECT_TRUE(Has(second, "Level 2 plays Board2")) << second.log;
    EXPECT_FALSE(Has(second, "Full-screen advert shown")) << second.log;
    EXPECT_EQ(ReadBytes(file), written);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";
    // Kept after a failure: the scripts, the logs and the data folder show what went wrong.
    if (!HasFailure())
        fs::remove_all(dir);
}

TEST(GameFlow, AScriptClickOnALevelThatIsNotThereFailsTheRunNamingTheLine) {
    const fs::path dir = e2e::TempDir("flow", "missing");
    const GameRun run =
        RunGame(dir, "missing", "wait Level1\n+ 2\nclick Level9\n", "--no-ads", 1200);
    EXPECT_EQ(run.exitCode, 1) << run.log;
    EXPECT_TRUE(Has(run, "line 3: click Level9: there is no object of that name")) << run.log;
    if (!HasFailure())
        fs::remove_all(dir);
}

TEST(GameFlow, ARunWhoseFramesEndBeforeItsScriptFailsNamingWhereTheScriptStopped) {
    const fs::path dir = e2e::TempDir("flow", "short");
    const GameRun run =
        RunGame(dir, "short", "wait Level1\n+ 5\nwait NoSuchObject 5000\nquit\n", "--no-ads", 400);
    EXPECT_EQ(run.exitCode, 1) << run.log;
    EXPECT_TRUE(Has(run,
                    "the run ended after 400 frames (--frames) before the script did, at "
                    "line 3 (\"wait NoSuchObject 5000\"), still waiting for NoSuchObject"))
        << run.log;
    if (!HasFailure())
        fs::remove_all(dir);
}

// The README's input scripts: every indented block of README.md that reads as a script. A
// block introduced as "with `NAME`:" runs with the command line the README gives for
// `--script NAME`; any other runs on the first level until its last command has been played.
struct ReadmeScript {
    std::string name;
    std::string text;
    std::string flags;
};

std::vector<ReadmeScript> ReadmeScripts() {
    std::ifstream in(std::string(JIGSAW_SOURCE_DIR) + "/README.md");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<ReadmeScript> out;
    for (size_t i = 0; i < lines.size();) {
        if (lines[i].rfind("    ", 0) != 0) {
            ++i;
            continue;
        }
        const size_t first = i;
        std::string block;
        for (; i < lines.size() && lines[i].rfind("    ", 0) == 0; ++i)
            block += lines[i].substr(4) + "\n";
        auto script = platform::InputScript::Parse(block, nullptr);
        if (!script || script->empty())
            continue;
        ReadmeScript example{"readme" + std::to_string(out.size() + 1), block, ""};
        // The sentence before the block names its file; the command line that reads it gives
        // the flags.
        std::string intro;
        for (size_t k = first; k-- > 0 && intro.empty();)
            intro = lines[k];
        const size_t open = intro.find("with `"), close = intro.rfind("`:");
        if (open != std::string::npos && close != std::string::npos && close > open + 6) {
            const std::string file = intro.substr(open + 6, close - open - 6);
            for (const std::string& line : lines) {
                const size_t at = line.find("./build/jigsaw ");
                if (at != std::string::npos && line.find("--script " + file) != std::string::npos)
                    example.flags = line.substr(at + 15);
            }
            const size_t script = example.flags.find("--script " + file);
            if (script != std::string::npos)
                example.flags.erase(script, 10 + file.size());
        }
        if (example.flags.empty()) {
            long long last = 0;
            for (const auto& step : script->steps())
                last = std::max(last, step.frame);
            example.flags = "--headless --fixed-step 0.0166667 --scene Nivel1 --no-ads --frames " +
                            std::to_string(last + 60);
        }
        out.push_back(example);
    }
    return out;
}

TEST(GameFlow, TheInputScriptsOfTheReadmeRunAsWritten) {
    const std::vector<ReadmeScript> examples = ReadmeScripts();
    // The flow from the splash to level 2 is among them, with its own command line.
    ASSERT_TRUE(std::any_of(examples.begin(), examples.end(), [](const ReadmeScript& e) {
        return e.text.find("wait Level1\nclick Level1\n") != std::string::npos &&
               e.flags.find("--autoplay") != std::string::npos;
    }));
    for (const ReadmeScript& example : examples) {
        const fs::path dir = e2e::TempDir("flow", example.name);
        const fs::path scriptFile = dir / "script.txt";
        const fs::path logFile = dir / "run.log";
        std::ofstream(scriptFile) << example.text;
        std::ostringstream cmd;
        // A frame limit of its own only stops a run that hangs; the README's frames, where it
        // gives them, come later on the command line and win.
        cmd << kChildEnvironment << "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '"
            << JIGSAW_GAME_BINARY << "' --frames 20000 --data-dir '" << (dir / "data").string()
            << "' --script '" << scriptFile.string() << "' " << example.flags << " > '"
            << logFile.string() << "' 2>&1";
        const int status = std::system(cmd.str().c_str());
        std::ifstream in(logFile);
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << example.flags << "\n"
                                                                   << example.text << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << example.text << log;
        if (!HasFailure())
            fs::remove_all(dir);
    }
}

}  // namespace
