// The first level played to the end, headless, by replayed mouse input: a first run with a
// fixed seed finds where the pieces were scattered, a second run with the same seed switches
// the sound off and the music off and on, drags every piece home and ends with the win panel,
// the win music and a saved store with the board's keys.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "e2e/level_solver.h"
#include "formats/picture_codec.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "shell/game_main.h"

using namespace platform;
using namespace e2e;

namespace {

constexpr int kSeed = 424;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Frames of the first run: the tour is skipped on frame 26, the play loop starts 0.3 s later
// and the scattered pieces have glided to their places well before this.
constexpr long long kLayoutFrames = 90;

std::filesystem::path TempDir(const std::string& name) {
    return e2e::TempDir("puzzle", name);
}

AppOptions Headless(const std::filesystem::path& dataDir, long long frames) {
    return e2e::HeadlessRun("Nivel1", dataDir, frames, kSeed);
}

nlohmann::json ReadStore(const std::filesystem::path& file) {
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() && j.contains("values") ? j["values"] : nlohmann::json::object();
}

TEST(PuzzleScene, ReplayedDragsSolveTheBoardAndTheWinIsSavedAndShown) {
    auto dir = TempDir("solve");

    // First run: where the seed scatters the pieces, and the picture of that frame.
    AppOptions first = Headless(dir / "layout-data", kLayoutFrames);
    first.screenshot = (dir / "scattered.png").string();
    std::ostringstream skipOnly;
    SkipTour(skipOnly);
    std::ofstream(dir / "skip.txt") << skipOnly.str();
    first.script = (dir / "skip.txt").string();
    Layout layout;
    game::GameRunHooks readLayout;
    readLayout.onFinish = [&](Engine& e) { layout = ReadLayout(e); };
    ASSERT_EQ(game::RunGame(first, readLayout), 0);
    ASSERT_EQ(layout.pieceCount, 6);
    ASSERT_EQ(static_cast<int>(layout.moves.size()), layout.pieceCount)
        << "every piece starts away from home";

    // The scattered pieces are on screen, beside the picture and below the top bar, and drawn
    // over the table's colour.
    DecodedImage shot = LoadImageFile(first.screenshot);
    ASSERT_TRUE(shot) << shot.error;
    for (const Move& m : layout.moves) {
        EXPECT_GT(m.from.x, 0.0f);
        EXPECT_LT(m.from.x, static_cast<float>(kWidth));
        EXPECT_GT(m.from.y, 0.0f);
        EXPECT_LT(m.from.y, static_cast<float>(kHeight - 64));
        Color32 c =
            shot.texture->GetPixel32(static_cast<int>(m.from.x), static_cast<int>(m.from.y));
        int d = std::abs(c.r - layout.clearColor.r) + std::abs(c.g - layout.clearColor.g) +
                std::abs(c.b - layout.clearColor.b);
        EXPECT_GT(d, 30) << "piece " << m.id << " is not drawn at " << m.from.x << ", " << m.from.y;
    }

    // Second run, same seed: the toggles, then one drag per piece.
    std::ostringstream script;
    SkipTour(script);
    long long frame = kLayoutFrames + 10;
    Click(script, frame, kWidth - 130, kHeight - 32);  // sound off
    Click(script, frame, kWidth - 260, kHeight - 32);  // music off
    Click(script, frame, kWidth - 260, kHeight - 32);  // music on again
    DragHome(script, frame, layout);
    std::ofstream(dir / "solve.txt") << script.str();

    const auto data = dir / "solve-data";
    AppOptions second = Headless(data, frame + 30);
    second.script = (dir / "solve.txt").string();
    second.screenshot = (dir / "solved.png").string();
    bool assembled = false, finished = false, winShown = false, loseShown = true;
    int movedLeft = -1;
    std::string lastMusic;
    int musicPlays = 0;
    std::string boardName;
    game::GameRunHooks check;
    check.onFinish = [&](Engine& e) {
        game::GameController* loop = PlayLoop(e);
        if (!loop || !loop->puzzle)
            return;
        boardName = loop->puzzle->gameObject().name();
        assembled = loop->puzzle->IsAssembled();
        movedLeft = static_cast<int>(loop->puzzle->movedPieces.size());
        finished = loop->isGameFinished();
        winShown = loop->winUI && loop->winUI->activeInHierarchy();
        loseShown = loop->loseUI && loop->loseUI->activeInHierarchy();
        if (AudioSource* music = loop->musicPlayer.get()) {
            lastMusic = music->lastPlayed() ? music->lastPlayed()->name : "";
            musicPlays = music->playCount();
        }
    };
    ASSERT_EQ(game::RunGame(second, check), 0);

    EXPECT_EQ(boardName, layout.boardName);
    EXPECT_EQ(movedLeft, 0);
    EXPECT_TRUE(assembled);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(winShown);
    EXPECT_FALSE(loseShown);
    EXPECT_NE(lastMusic.find("music_win"), std::string::npos) << "last music: " << lastMusic;
    // The main music at the start, again when switched back on, then the win.
    EXPECT_GE(musicPlays, 2);

    // What the game wrote when it ended.
    const nlohmann::json store = ReadStore(data / "prefs.json");
    const std::string n = layout.boardName;
    ASSERT_TRUE(store.contains(n)) << store.dump();
    std::string home;
    for (int i = 0; i < layout.pieceCount; ++i)
        home += std::to_string(i) + "|";
    EXPECT_EQ(store[n]["value"], home);
    ASSERT_TRUE(store.contains(n + "_Positions"));
    EXPECT_EQ(store[n + "_Positions"]["value"], "");
    ASSERT_TRUE(store.contains(n + "_hints"));
    EXPECT_EQ(store[n + "_hints"]["type"], "int");
    EXPECT_EQ(store[n + "_hints"]["value"], 3);
    ASSERT_TRUE(store.contains(n + "_timer"));
    EXPECT_EQ(store[n + "_timer"]["type"], "float");
    // The first level has no countdown: what is stored is the time since its start, spent.
    const float timeLeft = store[n + "_timer"]["value"].get<float>();
    EXPECT_LE(timeLeft, 0.0f);
    ASSERT_TRUE(store.contains("MusicPlayer"));
    EXPECT_EQ(store["MusicPlayer"]["value"], 1);
    ASSERT_TRUE(store.contains("SoundPlayer"));
    EXPECT_EQ(store["SoundPlayer"]["value"], 0);

    // Kept after a failure: the script, both frames and the store show what went wrong.
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

}  // namespace
