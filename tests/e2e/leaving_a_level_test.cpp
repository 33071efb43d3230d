// Leaving a level keeps what was played: one piece is put home, the level is left through
// the pause panel's Menu button, and the level opened again from the menu shows that piece
// home and every other piece where it lay. A finished level opens again finished, with its
// win panel, and Play again starts it afresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/headless_run.h"
#include "e2e/level_solver.h"
#include "platform/prefs.h"
#include "platform/ui/graphic.h"
#include "play/play_story.h"
#include "shell/game_main.h"
#include "shell/level_marks.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr int kSeed = 317;
constexpr long long kLayoutFrames = 90;

std::map<int, platform::Vector3> PiecePositions(platform::Engine& e) {
    std::map<int, platform::Vector3> out;
    if (game::GameController* loop = PlayLoop(e); loop && loop->puzzle) {
        const auto& pieces = loop->puzzle->pieces;
        for (size_t i = 0; i < pieces.size(); ++i)
            out[static_cast<int>(i)] = pieces[i].transform->position();
    }
    return out;
}

Layout ScatteredLayout(const fs::path& dir, std::map<int, platform::Vector3>* positions) {
    std::ostringstream skipOnly;
    SkipTour(skipOnly);
    std::ofstream(dir / "skip.txt") << skipOnly.str();
    platform::AppOptions first = HeadlessRun("Nivel1", dir / "layout-data", kLayoutFrames, kSeed);
    first.script = (dir / "skip.txt").string();
    Layout layout;
    game::GameRunHooks read;
    read.onFinish = [&](platform::Engine& e) {
        layout = ReadLayout(e);
        if (positions)
            *positions = PiecePositions(e);
    };
    EXPECT_EQ(game::RunGame(first, read), 0);
    return layout;
}

TEST(LeavingALevel, TheMenuAndBackFindsThePiecesWhereTheyWere) {
    const fs::path dir = TempDir("leaving", "menu");

    // Where the seed scatters the pieces.
    std::map<int, platform::Vector3> scattered;
    const Layout layout = ScatteredLayout(dir, &scattered);
    ASSERT_GE(layout.moves.size(), 2u);

    // One piece home, then pause, Menu, close the advert, and the level again.
    std::ostringstream script;
    SkipTour(script);
    long long frame = kLayoutFrames + 10;
    Layout one = layout;
    one.moves.resize(1);
    DragHome(script, frame, one);
    script << "@ " << frame << "\nkey press Escape\nwait MenuButton\n+ 20\nclick MenuButton\n"
           << "wait AdClose\n+ 30\nclick AdClose\nwait Level1\n+ 30\nclick Level1\n+ 150\nquit\n";
    std::ofstream(dir / "leave.txt") << script.str();
    platform::AppOptions second = HeadlessRun("Nivel1", dir / "data", 4000, kSeed);
    second.script = (dir / "leave.txt").string();
    std::vector<int> moved;
    std::map<int, platform::Vector3> reopened;
    std::string board;
    bool playing = false;
    game::GameRunHooks check;
    check.onFinish = [&](platform::Engine& e) {
        game::GameController* loop = PlayLoop(e);
        if (!loop || !loop->puzzle)
            return;
        board = loop->puzzle->gameObject().name();
        moved = loop->puzzle->movedPieces;
        reopened = PiecePositions(e);
        playing = loop->enabled() && !loop->isGameFinished();
    };
    ASSERT_EQ(game::RunGame(second, check), 0);

    EXPECT_EQ(board, layout.boardName);
    EXPECT_TRUE(playing);
    const int home = layout.moves[0].id;
    EXPECT_EQ(std::count(moved.begin(), moved.end(), home), 0) << "the piece put home";
    EXPECT_EQ(moved.size(), layout.moves.size() - 1);
    for (size_t i = 1; i < layout.moves.size(); ++i) {
        const int id = layout.moves[i].id;
        EXPECT_NE(std::count(moved.begin(), moved.end(), id), 0) << "piece " << id;
        EXPECT_NEAR(reopened[id].x, scattered[id].x, 1e-3f) << "piece " << id;
        EXPECT_NEAR(reopened[id].y, scattered[id].y, 1e-3f) << "piece " << id;
    }
    if (!HasFailure())
        fs::remove_all(dir);
}

TEST(LeavingALevel, AFinishedLevelOpensFinishedAndPlayAgainStartsItAfresh) {
    const fs::path dir = TempDir("leaving", "finished");
    const Layout layout = ScatteredLayout(dir, nullptr);
    ASSERT_FALSE(layout.moves.empty());

    // Solved, left through the win panel's Menu button, opened again: the run fails unless
    // the win panel shows there; Play again, and the board is being played from the start.
    std::ostringstream script;
    SkipTour(script);
    long long frame = kLayoutFrames + 10;
    DragHome(script, frame, layout);
    script << "@ " << frame << "\nwait MenuButton\n+ 30\nclick MenuButton\nwait AdClose\n+ 30\n"
           << "click AdClose\nwait Level1\n+ 30\nclick Level1\nwait PlayAgainButton\n+ 30\n"
           << "click PlayAgainButton\n+ 120\nquit\n";
    std::ofstream(dir / "again.txt") << script.str();
    platform::AppOptions second = HeadlessRun("Nivel1", dir / "data", 5000, kSeed);
    second.script = (dir / "again.txt").string();
    int moved = -1;
    bool finished = true, winShown = true, playing = false;
    game::GameRunHooks check;
    check.onFinish = [&](platform::Engine& e) {
        game::GameController* loop = PlayLoop(e);
        if (!loop || !loop->puzzle)
            return;
        moved = static_cast<int>(loop->puzzle->movedPieces.size());
        finished = loop->isGameFinished();
        winShown = loop->winUI && loop->winUI->activeInHierarchy();
        playing = loop->enabled();
    };
    ASSERT_EQ(game::RunGame(second, check), 0);
    EXPECT_EQ(moved, layout.pieceCount);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(winShown);
    EXPECT_TRUE(playing);
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace

// The advert shown on the way back to the menu closes at the first click, whenever it comes
// (also in the very frame the menu replaces the level under it), and the next click reaches
// the menu: the level button opens the level.
TEST(LeavingALevel, TheAdvertClosesAtOneClickAndTheNextReachesTheMenu) {
    const fs::path dir = TempDir("leaving", "advert");
    for (int gap = 0; gap <= 3; ++gap) {
        SCOPED_TRACE("click " + std::to_string(gap) + " frames after the advert shows");
        std::ostringstream script;
        SkipTour(script);
        script << "+ 30\nkey press Escape\nwait MenuButton\n+ 20\nclick MenuButton\n"
               << "wait AdClose\n+ " << gap << "\nclick AdClose\n+ 2\nclick Level1\n+ 150\nquit\n";
        const fs::path file = dir / ("advert" + std::to_string(gap) + ".txt");
        std::ofstream(file) << script.str();
        platform::AppOptions run =
            HeadlessRun("Nivel1", dir / ("data" + std::to_string(gap)), 2000, kSeed);
        run.script = file.string();
        bool advertShown = true, levelOpen = false;
        game::GameRunHooks check;
        check.onFinish = [&](platform::Engine& e) {
            advertShown = e.Find("HouseFullScreenAd") != nullptr;
            levelOpen = e.scenes().activeSceneName() == "Nivel1" && PlayLoop(e) != nullptr;
        };
        ASSERT_EQ(game::RunGame(run, check), 0);
        EXPECT_FALSE(advertShown);
        EXPECT_TRUE(levelOpen);
    }
    if (!HasFailure())
        fs::remove_all(dir);
}

// A solved level is marked as finished in the menu, with the best time the board keeps; a
// level never solved has no mark.
TEST(LeavingALevel, TheMenuMarksASolvedLevelWithItsBestTime) {
    const fs::path dir = TempDir("leaving", "marked");
    const Layout layout = ScatteredLayout(dir, nullptr);
    ASSERT_FALSE(layout.moves.empty());
    std::ostringstream script;
    SkipTour(script);
    long long frame = kLayoutFrames + 10;
    DragHome(script, frame, layout);
    script << "@ " << frame << "\nwait MenuButton\n+ 30\nclick MenuButton\nwait AdClose\n+ 30\n"
           << "click AdClose\nwait Level1\n+ 10\nquit\n";
    std::ofstream(dir / "mark.txt") << script.str();
    platform::AppOptions run = HeadlessRun("Nivel1", dir / "data", 5000, kSeed);
    run.script = (dir / "mark.txt").string();
    std::string first, second;
    float best = -1.0f;
    game::GameRunHooks check;
    check.onFinish = [&](platform::Engine& e) {
        best = e.prefs().GetFloat("Board1_bestTime", -1.0f);
        auto markOf = [&](const std::string& level) -> std::string {
            platform::GameObject* button = e.Find(level);
            platform::Transform* mark = button ? button->transform().Find("FinishedMark") : nullptr;
            if (!mark)
                return "";
            auto* text = mark->gameObject().GetComponentInChildren<platform::Text>();
            return text ? text->text : "(no text)";
        };
        first = markOf("Level1");
        second = markOf("Level2");
    };
    ASSERT_EQ(game::RunGame(run, check), 0);
    ASSERT_GT(best, 0.0f);
    EXPECT_EQ(first, game::FinishedMarkText(best));
    EXPECT_NE(first.find(game::DurationText(best)), std::string::npos) << first;
    EXPECT_EQ(second, "");
    if (!HasFailure())
        fs::remove_all(dir);
}
