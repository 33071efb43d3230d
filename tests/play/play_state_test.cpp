/*
 * Plays rounds of a board and checks what is kept, lost or stored: the countdown, the hint count
 * and the layout of the pieces. A test builds a board, sets the controller's fields in the
 * callback given to StartLoop or AddLoop, advances time with Frame or RunFor, then checks the
 * controller, its labels and the preference store. Store keys begin with the board's name: the
 * bare name and _Positions hold the layout, _hints and _timer the counters. Saved values are read
 * when the loop starts, so a test that supplies them writes them first. Tests that cross a session
 * or check the disk open the same preference file a second time.
 */
#include <cmath>
#include <functional>
#include <string>

#include "play_fixture.h"

namespace play_test {
namespace {

// Follows one countdown of 90 seconds to its end. The first frame and 29.5 seconds leave just
// under 60.5, which rounds to 60 and shows as 1:00.
TEST_F(PlayFixture, CountdownLabelRunsDownAndTheBoardIsLost) {
    GameObject* lose = Panel("Lose");
    auto* label = Panel("Timer")->AddComponent<Text>();
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) {
        g.timer = 90.0f;
        g.timerCounterUI = label;
        g.loseUI = lose;
        g.musicMain = Clip("main");
        g.musicLose = Clip("lose");
    });
    Frame();
    EXPECT_EQ(label->text, "1:30");
    RunFor(29.5f);
    EXPECT_EQ(label->text, "1:00");
    // Paused time does not count.
    loop->Pause();
    RunFor(20.0f);
    // Pause is a toggle, so this second call resumes play. Without it the 59 seconds below would
    // not count either.
    loop->Pause();
    Frame();
    EXPECT_EQ(label->text, "1:00");
    // With the 29.5 seconds already played this makes 88.5, so about 1.5 seconds are left and the
    // board is still open. The next 1.5 seconds, with the single frames run above, take the clock
    // past zero.
    RunFor(59.0f);
    EXPECT_FALSE(loop->isGameFinished());
    RunFor(1.5f);
    EXPECT_TRUE(loop->isGameFinished());
    EXPECT_TRUE(lose->activeSelf());
    AudioSource& music = *loop->musicPlayer;
    EXPECT_EQ(music.lastPlayed(), loop->musicLose.get());
    EXPECT_FALSE(music.loop);
    // Counted after the loss, so that a controller that declared the loss again in later frames
    // would raise the number.
    const int plays = music.playCount();
    RunFor(1.0f);
    EXPECT_EQ(music.playCount(), plays);  // lost once
}

// The time that should remain when the label is written, and the text it should then show.
struct LabelCase {
    float secondsLeft;
    const char* text;
};

class TimerLabel : public ::testing::TestWithParam<LabelCase> {};

// The seconds are rounded to a whole number before they are split into minutes and seconds. So
// 59.7 becomes 60 and reads 1:00, not 0:60, while 125.3 becomes 125 and reads 2:05.
TEST_P(TimerLabel, ShowsMinutesAndRoundedSeconds) {
    PlayScreen s;
    auto* label = s.Panel("Timer")->AddComponent<Text>();
    s.BuildBoard(2, 1);
    // A saved remaining time, read back at activation; one frame of play has passed when the
    // label is written, less than the rounding margin of every case.
    s.engine.prefs().SetFloat("Board_timer", GetParam().secondsLeft + kStep);
    s.StartLoop([&](GameController& g) {
        // The countdown has to lie above the largest case, 299.6 plus one step, because a saved
        // time longer than the countdown is replaced by the countdown.
        g.timer = 300.0f;
        g.timerCounterUI = label;
    });
    s.Frame();
    EXPECT_EQ(label->text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerLabel,
                         ::testing::Values(LabelCase{125.3f, "2:05"}, LabelCase{9.4f, "0:09"},
                                           LabelCase{59.7f, "1:00"}, LabelCase{60.4f, "1:00"},
                                           LabelCase{299.6f, "5:00"}));

// The timer setting is left at its default, which means no countdown: half a minute of play
// neither touches the label nor loses the board.
TEST_F(PlayFixture, NoCountdownNeverWritesTheLabel) {
    auto* label = Panel("Timer")->AddComponent<Text>();
    label->text = "authored";
    BuildBoard(2, 1);
    StartLoop([&](GameController& g) { g.timerCounterUI = label; });
    RunFor(30.0f);
    EXPECT_EQ(label->text, "authored");
    EXPECT_FALSE(loop->isGameFinished());
}

TEST_F(PlayFixture, TimeThatRanOutIsLostAgainInTheFirstFrame) {
    GameObject* lose = Panel("Lose");
    BuildBoard(2, 1);
    engine.prefs().SetFloat("Board_timer", -3.0f);
    engine.prefs().SetInt("Board_hints", 2);
    StartLoop([&](GameController& g) {
        g.timer = 60.0f;
        g.loseUI = lose;
    });
    // Checked before any frame has run: the negative time is loaded as it was saved, neither
    // raised to zero nor replaced by the 60 seconds of the setting.
    EXPECT_FLOAT_EQ(loop->remainingTimeValue(), -3.0f);
    Frame();
    EXPECT_TRUE(loop->isGameFinished());
    EXPECT_TRUE(lose->activeSelf());
}

// The store is outside data: values a board never saves are kept within its own settings, with
// a warning naming the key, and the clock never shows more than the countdown.
struct SavedPlayCase {
    const char* label;
    // -1 stands for unlimited hints.
    int hintLimit;
    // 0 stands for a board without a countdown.
    float timer;
    // Fills the store before the loop starts, in place of an earlier session.
    std::function<void(PreferenceStore&)> store;
    int hints;
    // Expected right after loading. It may be negative, but not below minus the countdown's
    // length: -1e30 with a timer of 300 comes back as -300.
    float time;
    const char* warnedKey;  // null: no warning
};

// PlayFixture is already a gtest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base class.
class SavedPlayState : public PlayFixture, public ::testing::WithParamInterface<SavedPlayCase> {};

TEST_P(SavedPlayState, IsKeptWithinTheBoardsSettings) {
    const SavedPlayCase& c = GetParam();
    auto* hintLabel = Panel("Hints")->AddComponent<Text>();
    auto* timerLabel = Panel("Timer")->AddComponent<Text>();
    BuildBoard(2, 1);
    c.store(engine.prefs());
    // The capture has to exist before StartLoop, since the saved values are read, and the warnings
    // given, during that call.
    LogCapture log;
    // Quiet covers just the load. The capture still records the warnings while it is on, as the
    // counts below require.
    Log::SetQuiet(true);
    StartLoop([&](GameController& g) {
        g.hintLimit = c.hintLimit;
        g.timer = c.timer;
        g.hintCounterUI = hintLabel;
        g.timerCounterUI = timerLabel;
    });
    Log::SetQuiet(false);
    EXPECT_EQ(loop->remainingHintCount(), c.hints);
    EXPECT_FLOAT_EQ(loop->remainingTimeValue(), c.time);
    if (c.warnedKey) {
        // Exactly one, because each such case spoils a single key and the other one has to load
        // without complaint.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.ContainsText(std::string("Saved value ") + c.warnedKey));
    } else {
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    Frame();
    // Two characters are enough for the longest value expected here, -1. An unchecked 2147483647
    // would show ten.
    EXPECT_LE(hintLabel->text.size(), 2u) << hintLabel->text;
    // Skipped without a countdown, as the label is then not written and std::stoi throws on text
    // without a number. Below, stoi stops at the colon, so 5:00 is read as 5 * 60 + 0 = 300.
    if (c.timer > 0.0f) {
        // At most the countdown's length, and 0:00 once the time is up.
        const int shown = std::stoi(timerLabel->text) * 60 +
                          std::stoi(timerLabel->text.substr(timerLabel->text.find(':') + 1));
        EXPECT_LE(shown, static_cast<int>(c.timer)) << timerLabel->text;
        // Time below zero is shown as 0:00, not as a negative number, and the single frame above
        // is enough to end the game.
        if (c.time < 0.0f) {
            EXPECT_EQ(timerLabel->text, "0:00");
            EXPECT_TRUE(loop->isGameFinished());
        } else {
            EXPECT_FALSE(loop->isGameFinished());
        }
    }
}

// Makes a writer for both keys with the types the game expects, an int and a float. It captures by
// copy because the test body calls it long after Store has returned and its parameters are gone.
auto Store(int hints, float time) {
    return [=](PreferenceStore& p) {
        p.SetInt("Board_hints", hints);
        p.SetFloat("Board_timer", time);
    };
}

// A value that is not accepted falls back to the board's own setting: 4 hints of 3 become 3, NaN
// becomes the full 300 seconds, and 5 hints on an unlimited board become -1. The other key keeps
// its saved value. Without a countdown there is no upper limit to hold a time against, so 7
// seconds stay 7.
INSTANTIATE_TEST_SUITE_P(
    Values, SavedPlayState,
    ::testing::Values(
        SavedPlayCase{"Fine", 3, 300.0f, Store(2, 125.0f), 2, 125.0f, nullptr},
        SavedPlayCase{"TimeNaN", 3, 300.0f, Store(2, NAN), 2, 300.0f, "Board_timer"},
        SavedPlayCase{"TimeInfinite", 3, 300.0f, Store(2, INFINITY), 2, 300.0f, "Board_timer"},
        SavedPlayCase{"TimeHuge", 3, 300.0f, Store(2, 3.4e38f), 2, 300.0f, "Board_timer"},
        SavedPlayCase{"TimeAboveTheCountdown", 3, 300.0f, Store(2, 301.0f), 2, 300.0f,
                      "Board_timer"},
        // Time that ran out stays run out, however long ago.
        SavedPlayCase{"TimeRanOut", 3, 300.0f, Store(2, -12.0f), 2, -12.0f, nullptr},
        SavedPlayCase{"TimeRanOutLongAgo", 3, 300.0f, Store(2, -1e30f), 2, -300.0f, nullptr},
        SavedPlayCase{"HintsHuge", 3, 300.0f, Store(2147483647, 100.0f), 3, 100.0f, "Board_hints"},
        SavedPlayCase{"HintsAboveTheLimit", 3, 300.0f, Store(4, 100.0f), 3, 100.0f, "Board_hints"},
        SavedPlayCase{"HintsNegativeOnALimitedBoard", 3, 300.0f, Store(-1, 100.0f), 3, 100.0f,
                      "Board_hints"},
        SavedPlayCase{"HintsCountedOnAnUnlimitedBoard", -1, 300.0f, Store(5, 100.0f), -1, 100.0f,
                      "Board_hints"},
        SavedPlayCase{"NoCountdownKeepsAFiniteTime", 3, 0.0f, Store(0, 7.0f), 0, 7.0f, nullptr},
        SavedPlayCase{"HintsOfTheWrongType", 3, 300.0f,
                      [](PreferenceStore& p) {
                          // Text that reads as a number is not converted: the result is the limit
                          // of 3, not 2.
                          p.SetString("Board_hints", "2");
                          p.SetFloat("Board_timer", 100.0f);
                      },
                      3, 100.0f, "Board_hints"},
        SavedPlayCase{"TimeOfTheWrongType", 3, 300.0f,
                      [](PreferenceStore& p) {
                          p.SetInt("Board_hints", 1);
                          // An int is not taken for a float, even though 100 lies within the
                          // countdown, so the time starts at 300.
                          p.SetInt("Board_timer", 100);
                      },
                      1, 300.0f, "Board_timer"}),
    [](const ::testing::TestParamInfo<SavedPlayCase>& info) { return info.param.label; });

// The default hint limit is used, and the count stays at -1 however often a hint is taken.
TEST_F(PlayFixture, UnlimitedHintsReturnAPieceEachPress) {
    auto* label = Panel("Hints")->AddComponent<Text>();
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) {
        g.hintCounterUI = label;
        g.soundAssemble = Clip("assemble");
    });
    // movedPieces holds the pieces that are not home yet. A 2 x 2 board starts with four, and each
    // press takes one off the list until it is empty at the fourth.
    for (int press = 1; press <= 4; ++press) {
        loop->ShowHint();
        EXPECT_EQ(board->movedPieces.size(), static_cast<size_t>(4 - press));
        EXPECT_EQ(loop->remainingHintCount(), -1);
    }
    EXPECT_EQ(label->text, "-1");
    EXPECT_EQ(loop->soundPlayer->oneShotCount(), 4);
}

TEST_F(PlayFixture, LimitedHintsRunOutButStillSound) {
    auto* label = Panel("Hints")->AddComponent<Text>();
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) {
        g.hintLimit = 2;
        g.hintCounterUI = label;
        g.soundAssemble = Clip("assemble");
    });
    loop->ShowHint();
    EXPECT_EQ(label->text, "1");
    loop->ShowHint();
    // The third press finds no hint left. It returns no piece, so 4 - 2 = 2 stay loose, and the
    // count stops at 0 instead of reaching -1, which would mean unlimited. The sound is still
    // played.
    loop->ShowHint();
    EXPECT_EQ(board->movedPieces.size(), 2u);
    EXPECT_EQ(loop->remainingHintCount(), 0);
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(loop->soundPlayer->oneShotCount(), 3);
}

TEST_F(PlayFixture, SaveStoresHintsAndRemainingTimeUnderTheBoardName) {
    // The third argument names the board and so sets the prefix of its keys. The other tests that
    // leave it out find theirs under Board.
    BuildBoard(2, 2, "Puzzle_7");
    StartLoop([](GameController& g) {
        g.hintLimit = 3;
        g.timer = 100.0f;
    });
    loop->ShowHint();
    RunFor(10.0f);
    loop->Save();
    PreferenceStore& prefs = engine.prefs();
    EXPECT_EQ(prefs.GetInt("Puzzle_7_hints"), 2);
    // 100 seconds less the 10 played. The tolerance allows for time advancing in whole frames.
    EXPECT_NEAR(prefs.GetFloat("Puzzle_7_timer"), 90.0f, 0.1f);
    // Save stores the board's layout along with the counters, under the bare name and the
    // _Positions key.
    EXPECT_TRUE(prefs.HasKey("Puzzle_7"));
    EXPECT_TRUE(prefs.HasKey("Puzzle_7_Positions"));
}

TEST_F(PlayFixture, LoadWithoutSavedDataTakesFreshValues) {
    BuildBoard(2, 2);
    // In place before StartLoop, because the messages come from loading. Missing keys are normal
    // for a new board and are reported as information.
    LogCapture log;
    StartLoop([](GameController& g) {
        g.hintLimit = 4;
        g.timer = 50.0f;
    });
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No saved data found for: Board_hints"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No saved data found for: Board_timer"));
    EXPECT_EQ(loop->remainingHintCount(), 4);
    EXPECT_FLOAT_EQ(loop->remainingTimeValue(), 50.0f);
}

TEST_F(PlayFixture, SavedStateComesBackInANewSession) {
    TempFolder folder;
    const std::string file = (folder.path / "prefs.json").string();
    Vector3 laid;
    {
        // The first session lives in its own scope, so it is gone before the second one opens the
        // same file.
        PlayScreen first(file);
        first.BuildBoard(3, 2);
        first.StartLoop([](GameController& g) {
            g.hintLimit = 5;
            g.timer = 120.0f;
        });
        first.loop->ShowHint();
        // The front of the list is looked up anew for each call, since a piece that goes home
        // leaves the list.
        first.PlacePiece(first.board->movedPieces.front());
        first.PutAt(first.board->movedPieces.front(), Vector3(-4.0f, -1.0f, 0.0f));
        // Read back after the move, so that the second session is compared with where the piece
        // really lay.
        laid = first.board->pieces[first.board->movedPieces.front()].transform->position();
        first.RunFor(20.0f);
        // There is no call to Save here: the quit steps have to store the state and write the
        // file.
        first.engine.RunQuitSteps();
    }
    PlayScreen second(file);
    second.BuildBoard(3, 2);
    second.StartLoop([](GameController& g) {
        g.hintLimit = 5;
        g.timer = 120.0f;
    });
    EXPECT_EQ(second.loop->remainingHintCount(), 4);
    EXPECT_NEAR(second.loop->remainingTimeValue(), 100.0f, 0.1f);
    // Six pieces, less one returned by the hint and one placed by hand.
    EXPECT_EQ(second.board->movedPieces.size(), 4u);
    // Relies on the loose pieces coming back in the same order, as this has to be the piece whose
    // position was kept in laid.
    const int id = second.board->movedPieces.front();
    EXPECT_TRUE(SamePosition(second.board->pieces[id].transform->position(), laid));
}

// A saved layout is restored instead of scattering, but only where positions are saved.
class SavedLayout : public ::testing::TestWithParam<bool> {};

TEST_P(SavedLayout, DecidesWhetherTheBoardIsScattered) {
    const bool positionSaving = GetParam();
    PlayScreen s;
    s.BuildBoard(2, 2);
    s.board->enablePositionSaving = positionSaving;
    // Three pieces home and one laid beside the board, as the game saves it.
    s.engine.prefs().SetString("Board", "0|1|2|");
    // One entry for piece 3, with its id first and then x, y and z: 9, -1 and -0.004, the position
    // compared below.
    s.engine.prefs().SetString("Board_Positions", "3/9/-1/-0.004/0|");
    s.StartLoop();
    // The list of pieces at home counts in both cases. The setting only decides where the loose
    // piece goes.
    EXPECT_EQ(s.board->movedPieces, std::vector<int>{3});
    // Laid where it was saved, or scattered anew when positions are not saved.
    const Vector3 laid(9.0f, -1.0f, -0.004f);
    // The comparison must equal the setting, so with saving off the test also fails if the piece
    // turns up at the stored place.
    EXPECT_EQ(s.board->pieces[3].transform->position() == laid, positionSaving);
}

INSTANTIATE_TEST_SUITE_P(PositionSaving, SavedLayout, ::testing::Bool());

TEST_F(PlayFixture, QuitSavesAndWritesTheStore) {
    TempFolder folder;
    const std::string file = (folder.path / "prefs.json").string();
    {
        PlayScreen s(file);
        s.BuildBoard(2, 2);
        s.StartLoop([](GameController& g) { g.hintLimit = 2; });
        s.engine.RunQuitSteps();
    }
    // A second store reads the file itself, so values held only in the first one's memory would
    // not be found.
    PreferenceStore stored(file);
    // The fallback -7 is no possible hint count, so a missing key cannot pass for a saved one.
    EXPECT_EQ(stored.GetInt("Board_hints", -7), 2);
    EXPECT_TRUE(stored.HasKey("Board_timer"));
}

struct LeaveCase {
    const char* name;
    std::function<void(Engine&)> event;
    // Whether the event has to write the state to disk.
    bool saves;
};

class LeavingTheGame : public ::testing::TestWithParam<LeaveCase> {};

// The file is read while the game is still alive, so the write has to come from the event itself
// and not from closing down.
TEST_P(LeavingTheGame, SavesWhenTheGameGoesOutOfSight) {
    TempFolder folder;
    const std::string file = (folder.path / "prefs.json").string();
    PlayScreen s(file);
    s.BuildBoard(2, 2);
    s.StartLoop([](GameController& g) { g.hintLimit = 3; });
    s.loop->ShowHint();
    GetParam().event(s.engine);
    PreferenceStore stored(file);
    // In the cases that do not save, the key must be absent, which also shows that taking a hint
    // does not write the file by itself.
    EXPECT_EQ(stored.HasKey("Board_hints"), GetParam().saves);
    if (GetParam().saves) {
        EXPECT_EQ(stored.GetInt("Board_hints"), 2);
        EXPECT_TRUE(stored.HasKey("Board_Positions"));
    }
}

// Both events are tried in both directions, and the flag means opposite things: true for a pause
// but false for focus is what takes the game out of sight.
INSTANTIATE_TEST_SUITE_P(
    Events, LeavingTheGame,
    ::testing::Values(LeaveCase{"Background", [](Engine& e) { e.NotifyPause(true); }, true},
                      LeaveCase{"Foreground", [](Engine& e) { e.NotifyPause(false); }, false},
                      LeaveCase{"FocusLost", [](Engine& e) { e.NotifyFocus(false); }, true},
                      LeaveCase{"FocusGained", [](Engine& e) { e.NotifyFocus(true); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving a level by any scene load (the menu, another level) keeps what was played, in
// memory and on disk, and the level opens again as it was left.
TEST_F(PlayFixture, LeavingTheSceneSavesAndTheLevelReopensAsLeft) {
    TempFolder folder;
    const std::string file = (folder.path / "prefs.json").string();
    PlayScreen s(file);
    // The builder runs at each load of the scene, so s.board and s.loop refer to new objects after
    // the level is opened again.
    s.engine.scenes().AddScene("Nivel1", [&](Engine&) {
        s.AddCamera();
        s.BuildBoard(3, 2);
        s.AddLoop([](GameController& g) { g.hintLimit = 3; });
    });
    s.engine.scenes().AddScene("MainMenu", [](Engine& e) { e.CreateObject("Menu"); });
    s.engine.scenes().LoadScene("Nivel1");
    s.Frame();
    // The loop added by the scene needs a moment before it starts. After 0.1 seconds it has not,
    // as the test of an early quit shows.
    s.RunFor(0.35f);
    s.loop->ShowHint();
    ASSERT_GE(s.board->movedPieces.size(), 2u);
    const int loose = s.board->movedPieces.back();
    const Vector3 looseAt(8.0f, -1.5f, 0.0f);
    s.PutAt(loose, looseAt);
    // A copy, because the board it comes from goes away with the scene.
    const std::vector<int> moved = s.board->movedPieces;
    const Vector3 laid = s.board->pieces[static_cast<size_t>(loose)].transform->position();

    s.engine.scenes().LoadScene("MainMenu");
    s.Frame();
    ASSERT_NE(s.engine.Find("Menu"), nullptr);
    // Checked while the menu is showing, so the save must have happened on leaving the level and
    // not on reopening it.
    PreferenceStore stored(file);
    EXPECT_EQ(stored.GetInt("Board_hints", -7), 2);
    EXPECT_TRUE(stored.HasKey("Board_Positions"));

    s.engine.scenes().LoadScene("Nivel1");
    s.Frame();
    s.RunFor(0.35f);
    EXPECT_EQ(s.loop->remainingHintCount(), 2);
    EXPECT_EQ(s.board->movedPieces, moved);
    const Vector3 back = s.board->pieces[static_cast<size_t>(loose)].transform->position();
    // Positions are stored as text, so a small difference is allowed.
    EXPECT_NEAR(back.x, laid.x, 1e-4f);
    EXPECT_NEAR(back.y, laid.y, 1e-4f);
}

// A finished board's clock has stopped: what it saves is the time left at the win, however
// long the win panel showed before the level was left.
TEST_F(PlayFixture, AFinishedBoardSavesTheTimeLeftAtTheWin) {
    BuildBoard(2, 2);
    StartLoop([](GameController& g) { g.timer = 30.0f; });
    RunFor(5.0f);
    // No piece has the id -1, so none is left out and the board is solved. The next frame notices
    // the win.
    SolveAllBut(-1);
    Frame();
    ASSERT_TRUE(loop->isGameFinished());
    // If the clock ran on, the saved time would be 30 - 5 - 40 = -15 instead of 25.
    RunFor(40.0f);
    loop->Save();
    EXPECT_NEAR(engine.prefs().GetFloat("Board_timer"), 25.0f, 0.1f);
}

TEST_F(PlayFixture, QuitBeforeThePlayLoopStartedKeepsTheSavedState) {
    BuildBoard(2, 2);
    engine.prefs().SetInt("Board_hints", 5);
    engine.prefs().SetFloat("Board_timer", 42.0f);
    // AddLoop only adds the controller, and the 0.1 seconds below are too short for it to start.
    // The saved 5 lies above the limit of 3 on purpose: had the state been loaded and saved again,
    // it would have become 3.
    AddLoop([](GameController& g) { g.hintLimit = 3; });
    RunFor(0.1f);
    engine.RunQuitSteps();
    EXPECT_EQ(engine.prefs().GetInt("Board_hints"), 5);
    EXPECT_FLOAT_EQ(engine.prefs().GetFloat("Board_timer"), 42.0f);
}

TEST_F(PlayFixture, ResetStartsTheBoardAfresh) {
    auto* label = Panel("Hints")->AddComponent<Text>();
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) {
        g.hintLimit = 2;
        g.timer = 30.0f;
        g.hintCounterUI = label;
    });
    loop->ShowHint();
    loop->ShowHint();
    // Stores the used-up state, no hints and a layout, so that the reset has something to replace.
    loop->Save();
    RunFor(5.0f);
    loop->ResetPuzzle();
    PreferenceStore& prefs = engine.prefs();
    // The reset writes the fresh values to the store at once, without another Save.
    EXPECT_EQ(prefs.GetInt("Board_hints"), 2);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Board_timer"), 30.0f);
    EXPECT_FALSE(prefs.HasKey("Board_Positions"));
    EXPECT_EQ(loop->remainingHintCount(), 2);
    EXPECT_TRUE(label->gameObject().activeSelf());
    EXPECT_EQ(label->text, "2");
    EXPECT_EQ(board->movedPieces.size(), 4u);
    // timerTimeValue is the moment on the game clock when the time runs out, not the time left, so
    // the current time is taken off first.
    EXPECT_NEAR(loop->timerTimeValue() - engine.time().time, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(PlayFixture, RestartClearsTheSavedBoardAndReloadsTheScene) {
    // The scene builds the board and the play loop, as a level scene would.
    int builds = 0;
    engine.scenes().AddScene("Nivel1", [&](Engine&) {
        ++builds;
        AddCamera();
        BuildBoard(2, 2);
        AddLoop([](GameController& g) {
            g.hintLimit = 3;
            g.timer = 60.0f;
        });
    });
    engine.scenes().LoadScene(0);
    Frame();
    RunFor(0.35f);
    ASSERT_EQ(builds, 1);
    loop->ShowHint();
    loop->Save();
    // Paused on purpose: Restart has to set the time scale back to 1 as well.
    loop->Pause();
    ASSERT_FALSE(board->movedPieces.empty());
    // This pointer belongs to the current scene and may be used only until the Frame below builds
    // the scene again.
    platform::Transform* loose = board->pieces[board->movedPieces.front()].transform.get();
    const Vector3 looseAt = loose->position();
    loop->Restart();
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
    // Until the scene is back the pieces stay where they are (no flash of a solved board).
    EXPECT_EQ(loose->position(), looseAt);
    PreferenceStore& prefs = engine.prefs();
    EXPECT_EQ(prefs.GetString("Board", "x"), "");
    EXPECT_FALSE(prefs.HasKey("Board_Positions"));
    EXPECT_EQ(prefs.GetInt("Board_hints"), 3);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Board_timer"), 60.0f);
    // The window losing focus before the scene is back saves nothing: that would bring the
    // forgotten progress back.
    loop->Save();
    EXPECT_EQ(prefs.GetString("Board", "x"), "");
    Frame();
    EXPECT_EQ(builds, 2);
    RunFor(0.35f);
    EXPECT_EQ(board->movedPieces.size(), 4u);
    EXPECT_EQ(loop->remainingHintCount(), 3);
}

TEST_F(PlayFixture, LoadLevelLeavesRunning) {
    engine.scenes().AddScene("MainMenu", [](Engine&) {});
    engine.scenes().AddScene("Nivel1", [](Engine&) {});
    BuildBoard(2, 1);
    StartLoop();
    loop->Pause();
    // Index 1 is the second scene added. The game is paused at this point, so the time scale has
    // to be restored on the way out.
    loop->LoadLevel(1);
    Frame();
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(PlayFixture, SwitchPuzzleStartsTheNewBoardWithoutLoading) {
    PuzzleController* first = BuildBoard(2, 1, "First");
    PuzzleController* second = BuildBoard(2, 1, "Second");
    auto* bg = engine.CreateObject("Background")->AddComponent<SpriteRenderer>();
    bg->set_sprite(UnitSprite(2.0f, 1.0f));
    // Two boards have been built, and StartLoop is to play the first.
    board = first;
    StartLoop([](GameController& g) { g.hintLimit = 3; });
    loop->ShowHint();
    // Starts after the first board was loaded, so the check at the end concerns the switch alone.
    LogCapture log;
    loop->SwitchPuzzle(second, bg);
    EXPECT_EQ(loop->puzzle.get(), second);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(loop->background.get(), bg);
    EXPECT_EQ(bg->transform().parent(), &second->transform());
    // The hint count carries over to the new board: 3 less the one used, not a fresh 3.
    EXPECT_EQ(loop->remainingHintCount(), 2);
    EXPECT_FALSE(log.ContainsText("No saved data found"));
}

}  // namespace
}  // namespace play_test
