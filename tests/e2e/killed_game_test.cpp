// A game that is killed (SIGKILL: no quit steps, nothing flushed) keeps the step the player
// made a moment before: the real binary plays the first level headless from a script, a hint
// sends a piece home, the test waits until that step is on disk and kills the game, and the
// next start shows the piece home and the hint spent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "shell/game_main.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

fs::path GameBinary() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "jigsaw";
}

// The board's step as the store on disk has it: pieces home and hints taken.
struct OnDisk {
    int home = -1;
    int hintsUsed = -1;
};

// Read as text: a store opened on the file would tidy the running game's temporary files.
OnDisk ReadDisk(const fs::path& file) {
    OnDisk d;
    std::ifstream in(file);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("values"))
        return d;
    const nlohmann::json& v = j["values"];
    if (v.contains("Board1") && v["Board1"]["value"].is_string()) {
        const std::string home = v["Board1"]["value"];
        d.home = static_cast<int>(std::count(home.begin(), home.end(), '|'));
    }
    if (v.contains("Board1_hintsUsed") && v["Board1_hintsUsed"]["value"].is_number_integer())
        d.hintsUsed = v["Board1_hintsUsed"]["value"];
    return d;
}

TEST(KilledGame, KeepsTheStepMadeAMomentBefore) {
    if (!fs::exists(GameBinary()))
        GTEST_SKIP() << "the game is not built beside the tests";
    const fs::path dir = e2e::TempDir("killed", "hint");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "prefs.json")
        << R"({"values": {"FirstPlayTourSeen": {"type": "int", "value": 1}}, "version": 1})";
    // Well after the play loop started (0.3 s); the game then runs on until it is killed.
    std::ofstream(dir / "script.txt") << "@ 60\nclick HintButton\n";

    testing_support::ChildProcess game;
    ASSERT_TRUE(game.Start({GameBinary().string(), "--headless", "--fixed-step", "0.0166667",
                            "--seed", "7", "--data-dir", data.string(), "--scene", "Nivel1",
                            "--script", (dir / "script.txt").string()},
                           true));
    const fs::path store = data / "prefs.json";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    OnDisk before;
    while (std::chrono::steady_clock::now() < deadline) {
        // Its log is read as it comes, so that the game never waits on a full pipe.
        game.ReadLine(std::chrono::milliseconds(20));
        before = ReadDisk(store);
        if (before.hintsUsed == 1)
            break;
    }
    const int status = game.Kill(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself";
    ASSERT_EQ(before.hintsUsed, 1) << "the hint did not reach the disk while the game ran";
    EXPECT_EQ(before.home, 1);

    // The next start: the piece is home, the hint spent.
    platform::AppOptions again = e2e::HeadlessRun("Nivel1", data, 40, 7);
    size_t loose = 0, pieces = 0;
    int hintsLeft = -1, hintsUsed = -1;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](platform::Engine& e) {
        auto* play = e.FindObjectOfType<game::GameController>();
        if (!play || !play->puzzle)
            return;
        loose = play->puzzle->movedPieces.size();
        pieces = play->puzzle->pieces.size();
        hintsLeft = play->remainingHintCount();
        hintsUsed = play->aids().statistics->stats().hintsUsed;
    };
    ASSERT_EQ(game::RunGame(again, hooks), 0);
    ASSERT_GT(pieces, 1u);
    EXPECT_EQ(loose, pieces - 1);
    EXPECT_EQ(hintsLeft, 2);
    EXPECT_EQ(hintsUsed, 1);
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace
