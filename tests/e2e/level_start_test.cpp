// What a player sees when a level opens for the first time: the loading screen covers the
// level, its bar full before it goes, until the board is laid out; then the tour starts over
// the scattered pieces, in words that fit the level (no clock on a level without one).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/headless_run.h"
#include "e2e/level_solver.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "shell/control_juego.h"
#include "shell/first_play_tour.h"
#include "shell/game_main.h"
#include "shell/level_loading_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

struct LevelStart {
    long long loadingFrames = 0;   // frames the loading screen covered the level
    float barWhenLast = -1.0f;     // the bar in the last frame it was shown
    float barAtFirst = -1.0f;      // and in the first
    long long tourFrame = -1;      // the first frame the tour's message shows
    bool coveredAtTour = true;     // the loading screen still up then
    size_t loosePiecesAtTour = 0;  // pieces laid out on the table then
    bool preparedAtTour = false;
    std::string firstWords;  // the tour's first message
};

LevelStart Watch(const fs::path& dir, int level) {
    platform::AppOptions o = HeadlessRun("Nivel1", dir / ("data" + std::to_string(level)), 90, 7);
    LevelStart seen;
    game::GameRunHooks hooks;
    hooks.onStart = [level](platform::Engine& e) {
        game::ControlJuego::codigonivel(e) = level - 1;
    };
    hooks.onFrame = [&](platform::Engine& e, long long frame) {
        platform::GameObject* screen = nullptr;
        if (auto* loading = e.FindObjectOfType<game::LevelLoadingScreen>())
            screen = loading->screen.get();
        const bool covering = screen && screen->activeInHierarchy();
        if (covering) {
            ++seen.loadingFrames;
            if (auto* bar = e.FindObjectOfType<game::LevelLoadingScreen>()->bar.get()) {
                seen.barWhenLast = bar->value();
                if (seen.barAtFirst < 0.0f)
                    seen.barAtFirst = bar->value();
            }
        }
        auto* tour = e.FindObjectOfType<game::FirstPlayTour>();
        if (!tour || seen.tourFrame >= 0)
            return;
        game::SimpleDialog* dialog = tour->dialog.get();
        platform::Text* text = dialog ? dialog->messageText.get() : nullptr;
        if (!dialog || !dialog->enabled() || dialog->currentMessage() < 0 || !text ||
            !text->gameObject().activeInHierarchy())
            return;
        seen.tourFrame = frame;
        seen.coveredAtTour = covering;
        seen.firstWords = text->text;
        if (game::GameController* loop = PlayLoop(e); loop && loop->puzzle) {
            seen.preparedAtTour = loop->puzzle->IsPrepared();
            seen.loosePiecesAtTour = loop->puzzle->movedPieces.size();
        }
    };
    EXPECT_EQ(game::RunGame(o, hooks), 0);
    return seen;
}

TEST(LevelStart, TheLoadingScreenCoversTheLevelUntilTheBoardIsLaidOutThenTheTourStarts) {
    const fs::path dir = TempDir("levelstart", "untimed");
    const LevelStart s = Watch(dir, 1);
    EXPECT_GT(s.loadingFrames, 5) << "seen for more than a glimpse";
    EXPECT_GT(s.barAtFirst, 0.0f);
    EXPECT_LT(s.barAtFirst, 1.0f);
    EXPECT_EQ(s.barWhenLast, 1.0f) << "full before it goes";
    ASSERT_GE(s.tourFrame, 0) << "the tour never showed";
    EXPECT_TRUE(s.preparedAtTour);
    EXPECT_FALSE(s.coveredAtTour) << "the tour waits for the loading screen to go";
    EXPECT_EQ(s.loosePiecesAtTour, 6u) << "the tour talks over the laid-out pieces";
    EXPECT_EQ(s.firstWords.find("clock starts"), std::string::npos) << s.firstWords;
    EXPECT_NE(s.firstWords.find("no clock"), std::string::npos) << s.firstWords;
    if (!HasFailure())
        fs::remove_all(dir);
}

TEST(LevelStart, OnATimedLevelTheTourSpeaksOfTheClock) {
    const fs::path dir = TempDir("levelstart", "timed");
    const LevelStart s = Watch(dir, 2);
    ASSERT_GE(s.tourFrame, 0) << "the tour never showed";
    EXPECT_NE(s.firstWords.find("Before the clock starts"), std::string::npos) << s.firstWords;
    EXPECT_EQ(s.loosePiecesAtTour, 12u);
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace
