// The play loop writes a board's saved state to disk a short moment after each step, and only
// then: a game killed without quitting keeps everything but that moment, and a run of quick
// steps is one write. A board that opens finished is shown finished but its solve is not told
// or timed again.
#include <filesystem>
#include <functional>

#include "board/board_save.h"
#include "platform/ui/graphic.h"
#include "play/save_timer.h"
#include "play_fixture.h"

namespace play_test {
namespace {

TEST(StepSaveTimerTest, IsDueOnceAMomentAfterTheLastStep) {
    game::StepSaveTimer timer;
    EXPECT_FALSE(timer.Due(100.0f));
    timer.Stepped(1.0f);
    timer.Stepped(1.5f);  // a second step moves the moment on
    EXPECT_FALSE(timer.Due(1.0f + game::StepSaveTimer::kDelaySeconds));
    EXPECT_TRUE(timer.pending());
    EXPECT_TRUE(timer.Due(1.5f + game::StepSaveTimer::kDelaySeconds));
    EXPECT_FALSE(timer.Due(10.0f));
    timer.Stepped(20.0f);
    timer.Cancel();
    EXPECT_FALSE(timer.Due(30.0f));
}

struct StepCase {
    const char* name;
    std::function<void(PlayScreen&)> step;
    // What the store on disk shows once the step is saved.
    std::function<void(const PreferenceStore&, const PlayScreen&)> check;
};

class StepSaving : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepSaving, ReachesTheDiskAMomentAfterTheStep) {
    TempFolder folder;
    const auto file = folder.path / "prefs.json";
    PlayScreen s(file.string());
    s.BuildBoard(3, 1);
    s.StartLoop([](GameController& g) { g.hintLimit = 3; });
    // Playing without a step writes nothing.
    s.RunFor(3.0f);
    ASSERT_FALSE(std::filesystem::exists(file));

    GetParam().step(s);
    s.RunFor(0.3f);
    EXPECT_FALSE(std::filesystem::exists(file)) << "saved before the moment was over";
    s.RunFor(0.7f);
    ASSERT_TRUE(std::filesystem::exists(file)) << "not saved a moment after the step";
    const PreferenceStore stored(file);
    EXPECT_EQ(stored.GetInt("Board_version", -1), game::BoardSaveReader::kVersion);
    GetParam().check(stored, s);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepSaving,
    ::testing::Values(
        StepCase{"PieceSentHome", [](PlayScreen& s) { s.PlacePiece(s.board->movedPieces.front()); },
                 [](const PreferenceStore& p, const PlayScreen& s) {
                     EXPECT_EQ(p.GetInt("Board_moves"), 1);
                     EXPECT_EQ(game::BoardSaveReader(p, "Board").PiecesHome(), 1);
                     EXPECT_EQ(s.board->movedPieces.size(), 2u);
                 }},
        StepCase{"PieceDroppedOnTheTable",
                 [](PlayScreen& s) {
                     const int id = s.board->movedPieces.front();
                     s.PutAt(id, s.ClearSpot());
                     s.Press(s.PieceCenter(id));
                     s.DragTo(s.ClearSpot() + Vector3(1.0f, 0.0f, 0.0f));
                     s.Release();
                 },
                 [](const PreferenceStore& p, const PlayScreen&) {
                     EXPECT_EQ(p.GetInt("Board_moves"), 1);
                     EXPECT_EQ(game::BoardSaveReader(p, "Board").PiecesHome(), 0);
                     EXPECT_TRUE(p.HasKey("Board_Positions"));
                 }},
        StepCase{"Hint", [](PlayScreen& s) { s.loop->ShowHint(); },
                 [](const PreferenceStore& p, const PlayScreen&) {
                     EXPECT_EQ(p.GetInt("Board_hints"), 2);
                     EXPECT_EQ(p.GetInt("Board_hintsUsed"), 1);
                     EXPECT_EQ(game::BoardSaveReader(p, "Board").PiecesHome(), 1);
                 }},
        // A step taken back is heard from the board like any other.
        StepCase{"StepTakenBack",
                 [](PlayScreen& s) {
                     s.loop->ShowHint();
                     s.loop->aids().Undo(*s.loop);
                 },
                 [](const PreferenceStore& p, const PlayScreen&) {
                     EXPECT_EQ(p.GetInt("Board_hintsUsed"), 1);
                     EXPECT_EQ(p.GetInt("Board_moves"), 1);
                     EXPECT_EQ(game::BoardSaveReader(p, "Board").PiecesHome(), 0);
                 }},
        StepCase{"FoundPieces", [](PlayScreen& s) { s.loop->aids().FindLoosePieces(*s.loop); },
                 [](const PreferenceStore& p, const PlayScreen&) {
                     EXPECT_TRUE(p.HasKey("Board_Positions"));
                 }},
        StepCase{"GatheredPieces", [](PlayScreen& s) { s.loop->aids().GatherLoosePieces(*s.loop); },
                 [](const PreferenceStore& p, const PlayScreen&) {
                     EXPECT_TRUE(p.HasKey("Board_Positions"));
                 }},
        // The moment runs on the real clock: a step made just before pausing is saved.
        StepCase{"StepThenPause",
                 [](PlayScreen& s) {
                     s.loop->ShowHint();
                     s.loop->Pause();
                 },
                 [](const PreferenceStore& p, const PlayScreen& s) {
                     EXPECT_EQ(p.GetInt("Board_hintsUsed"), 1);
                     EXPECT_EQ(s.engine.time().timeScale, 0.0f);
                 }}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(StepSaving, QuickStepsAreOneWriteAfterTheLast) {
    TempFolder folder;
    const auto file = folder.path / "prefs.json";
    PlayScreen s(file.string());
    s.BuildBoard(3, 1);
    s.StartLoop();
    for (int i = 0; i < 3; ++i) {
        s.loop->ShowHint();
        s.RunFor(0.5f);
        EXPECT_FALSE(std::filesystem::exists(file)) << "hint " << i;
    }
    s.RunFor(0.5f);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(PreferenceStore(file).GetInt("Board_hintsUsed"), 3);
}

// A step not yet saved is saved when play stops for another board, under its own board's name.
TEST(StepSaving, AStepNotYetSavedIsSavedWhenPlayStops) {
    TempFolder folder;
    const auto file = folder.path / "prefs.json";
    PlayScreen s(file.string());
    s.BuildBoard(3, 1);
    s.StartLoop();
    s.loop->ShowHint();
    s.Frame();
    s.loop->StopPlay();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(PreferenceStore(file).GetInt("Board_hintsUsed"), 1);
}

// Another board put in the loop's board field is not saved under its name before its own
// state was loaded: it would start with whatever it showed then (here, assembled).
TEST(StepSaving, ABoardWhoseStateWasNotLoadedIsNotSaved) {
    PlayScreen s;
    s.BuildBoard(3, 1, "First");
    s.StartLoop();
    s.loop->ShowHint();
    s.Frame();
    PuzzleController* second = s.BuildBoard(3, 1, "Second");
    second->Prepare();
    s.loop->puzzle = second;
    s.loop->Save();
    EXPECT_FALSE(s.engine.prefs().HasKey("Second"));
    s.loop->set_enabled(false);
    EXPECT_FALSE(s.engine.prefs().HasKey("Second"));
    s.loop->set_enabled(true);
    EXPECT_EQ(second->movedPieces.size(), 3u) << "the new board did not start scattered";
}

// Solved once, then opened again: the win panel and its story show again, the log tells the
// solve only the first time, and the best time is not taken again.
TEST(SolveTold, OnceAndNotAgainWhenTheFinishedBoardReopens) {
    TempFolder folder;
    const std::string file = (folder.path / "prefs.json").string();
    const std::string told = "Board solved: Board";
    {
        PlayScreen first(file);
        first.BuildBoard(2, 1);
        first.StartLoop();
        LogCapture log;
        for (int id : std::vector<int>(first.board->movedPieces))
            first.PlacePiece(id);
        first.RunFor(1.5f);
        ASSERT_TRUE(first.loop->isGameFinished());
        EXPECT_TRUE(log.ContainsText(told));
        // Killed, not quit: only what the step saves is there.
    }
    const float best = PreferenceStore(file).GetFloat("Board_bestTime", -1.0f);
    ASSERT_GT(best, 0.0f);
    for (int reopen = 0; reopen < 2; ++reopen) {
        PlayScreen again(file);
        again.BuildBoard(2, 1);
        auto* story = again.engine.CreateObject("Story")->AddComponent<Text>();
        auto* win = again.engine.CreateObject("Win");
        LogCapture log;
        again.StartLoop([&](GameController& g) {
            g.winStoryUI = story;
            g.winUI = win;
        });
        again.RunFor(1.5f);
        EXPECT_TRUE(again.loop->isGameFinished()) << reopen;
        EXPECT_TRUE(win->activeSelf()) << reopen;
        EXPECT_NE(story->text.find("Moves 2"), std::string::npos) << story->text;
        EXPECT_EQ(story->text.find("A new best time!"), std::string::npos) << story->text;
        EXPECT_FALSE(log.ContainsText(told)) << "told again on reopening " << reopen;
        again.engine.RunQuitSteps();
        EXPECT_EQ(PreferenceStore(file).GetFloat("Board_bestTime", -1.0f), best);
    }
    // Forgotten (as the library's delete does) and solved again, it is a new solve.
    PlayScreen fresh(file);
    game::BoardSave(fresh.engine.prefs(), "Board").Forget();
    fresh.BuildBoard(2, 1);
    fresh.StartLoop();
    LogCapture log;
    for (int id : std::vector<int>(fresh.board->movedPieces))
        fresh.PlacePiece(id);
    fresh.RunFor(0.5f);
    ASSERT_TRUE(fresh.loop->isGameFinished());
    EXPECT_TRUE(log.ContainsText(told));
}

}  // namespace
}  // namespace play_test
