// The 3 x 2 practice board solved with the keyboard alone, headless: a first run with a fixed
// seed finds where the pieces were scattered, a second run with the same seed replays only key
// presses (Tab to choose, Enter to pick up, arrows with and without Shift to carry, Space to
// drop) and ends on the win, with the story told and the best time kept.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/puzzle_controller.h"
#include "core/log.h"
#include "e2e/headless_run.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "play/game_controller.h"
#include "play/keyboard_play.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

constexpr int kSeed = 77;
constexpr long long kLayoutFrames = 60;

game::GameController* PlayLoop(Engine& e) {
    return e.FindObjectOfType<game::GameController>();
}

// Where each piece lies and where it belongs, in the order Tab reaches them: the first loose
// piece each time, and a piece sent home leaves the list.
struct Layout {
    std::vector<Vector3> offsets;  // home minus where it lies
    float step = 0.0f, smallStep = 0.0f;
};

Layout ReadLayout(Engine& e) {
    Layout layout;
    game::GameController* loop = PlayLoop(e);
    if (!loop || !loop->puzzle)
        return layout;
    const game::PuzzleController& board = *loop->puzzle;
    const float size = std::max(board.maxPieceSize.x, board.maxPieceSize.y);
    layout.step = size * game::KeyboardPlay::kStep;
    layout.smallStep = size * game::KeyboardPlay::kSmallStep;
    for (int id : board.movedPieces) {
        const game::PuzzlePiece& piece = board.pieces[static_cast<size_t>(id)];
        const Vector3 home = board.transform().TransformPoint(piece.startPosition);
        layout.offsets.push_back(home - piece.transform->position());
    }
    return layout;
}

void Press(std::ostringstream& script, const char* key, int times = 1) {
    for (int i = 0; i < times; ++i)
        script << "key press " << key << "\n+ 2\n";
}

// Arrow presses along one axis covering `distance`: whole steps, then small ones (Shift).
void Carry(std::ostringstream& script, float distance, const Layout& layout, const char* plus,
           const char* minus) {
    const char* key = distance >= 0.0f ? plus : minus;
    const float d = std::fabs(distance);
    const int whole = static_cast<int>(d / layout.step);
    const int small = static_cast<int>(std::lround((d - whole * layout.step) / layout.smallStep));
    Press(script, key, whole);
    if (small > 0) {
        script << "key down LeftShift\n+ 1\n";
        Press(script, key, small);
        script << "key up LeftShift\n+ 1\n";
    }
}

TEST(KeyboardPlay, ThePracticeBoardIsSolvedWithTheKeyboardAlone) {
    auto dir = e2e::TempDir("keyboard", "solve");

    Layout layout;
    game::GameRunHooks readLayout;
    readLayout.onFinish = [&](Engine& e) { layout = ReadLayout(e); };
    ASSERT_EQ(game::RunGame(e2e::HeadlessRun("Practice", dir / "layout-data", kLayoutFrames, kSeed),
                            readLayout),
              0);
    ASSERT_EQ(layout.offsets.size(), 6u) << "every piece starts away from home";
    ASSERT_GT(layout.step, 0.0f);

    std::ostringstream script;
    script << "@ " << kLayoutFrames + 5 << "\n";
    for (const Vector3& d : layout.offsets) {
        Press(script, "Tab");
        Press(script, "Return");
        Carry(script, d.x, layout, "Right", "Left");
        Carry(script, d.y, layout, "Up", "Down");
        Press(script, "Space");
        // The piece glides the rest of the way home.
        script << "+ 20\n";
    }
    script << "+ 30\n";
    std::ofstream(dir / "keys.txt") << script.str();
    const std::string text = script.str();
    ASSERT_EQ(text.find("mouse"), std::string::npos);
    // Frames: every "+ N" adds up.
    long long frames = kLayoutFrames + 5;
    for (size_t at = text.find("+ "); at != std::string::npos; at = text.find("+ ", at + 2))
        frames += std::stoll(text.substr(at + 2));

    platform::AppOptions run = e2e::HeadlessRun("Practice", dir / "solve-data", frames + 5, kSeed);
    run.script = (dir / "keys.txt").string();
    bool assembled = false, finished = false, winShown = false;
    std::string story;
    LogCapture log;
    game::GameRunHooks check;
    check.onFinish = [&](Engine& e) {
        game::GameController* loop = PlayLoop(e);
        if (!loop || !loop->puzzle)
            return;
        assembled = loop->puzzle->IsAssembled();
        finished = loop->isGameFinished();
        winShown = loop->winUI && loop->winUI->activeInHierarchy();
        if (platform::Text* t = loop->winStoryUI.get())
            story = t->text;
    };
    ASSERT_EQ(game::RunGame(run, check), 0);
    EXPECT_TRUE(assembled);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(winShown);
    EXPECT_NE(story.find("Moves 6"), std::string::npos) << story;
    EXPECT_NE(story.find("Hints 0"), std::string::npos) << story;
    EXPECT_TRUE(log.ContainsText("Board solved: Practice3x2, time "));

    std::ifstream in(dir / "solve-data" / "prefs.json");
    const nlohmann::json store = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(store.is_object() && store.contains("values"));
    EXPECT_TRUE(store["values"].contains("Practice3x2_bestTime")) << store.dump();

    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

}  // namespace
