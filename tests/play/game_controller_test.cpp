#include <cmath>

#include "platform/scene/registry.h"
#include "play_fixture.h"

namespace play_test {
namespace {

// Stands in for the level screen, which lives in a layer above the play loop.
class ControlJuego : public ComponentBase<ControlJuego> {
  public:
    // The tests give the level screen's object this same name. The loop fills its control only
    // when an object so named also carries this component.
    static constexpr const char* kTypeName = "ControlJuego";
    // Empty because the class has no fields to bind.
    static void Bind(ComponentType&) {}
};
// The comma expression runs the registration while the file's statics are initialised, before a
// test body needs the type. The constant itself is never read.
const bool kControlRegistered = (platform::RegisterComponent<ControlJuego>(), true);

// Brackets the start delay from both sides: still off after 0.25 s, on after 0.35 s. The level
// screen is already found while the loop waits, so control can be used before play begins.
TEST_F(PlayFixture, CreationWaitsThenActivates) {
    GameObject* levelScreen = engine.CreateObject("ControlJuego");
    auto* control = levelScreen->AddComponent<ControlJuego>();
    BuildBoard(2, 2);
    AddLoop();
    EXPECT_FALSE(loop->enabled());
    EXPECT_EQ(loop->control.get(), control);
    RunFor(0.25f);
    EXPECT_FALSE(loop->enabled());
    RunFor(0.1f);
    EXPECT_TRUE(loop->enabled());
    // All four pieces of the 2 x 2 board count as loose once play starts.
    EXPECT_EQ(board->movedPieces.size(), 4u);
}

TEST_F(PlayFixture, StoppedBeforeItsDelayedStartPlayWaitsForStartPlay) {
    BuildBoard(2, 2);
    AddLoop();
    // Stopping during the wait has to cancel the pending start as well. The 0.5 s that follow are
    // longer than the 0.35 s in which an undisturbed loop comes on, and the empty list shows that
    // the board was not started either.
    loop->StopPlay();
    RunFor(0.5f);
    EXPECT_FALSE(loop->enabled());
    EXPECT_TRUE(board->movedPieces.empty());
    // An explicit start skips the delay: a single frame is enough.
    loop->StartPlay();
    Frame();
    EXPECT_TRUE(loop->enabled());
    EXPECT_EQ(board->movedPieces.size(), 4u);
    loop->StopPlay();
    EXPECT_FALSE(loop->enabled());
}

TEST_F(PlayFixture, LevelScreenObjectWithoutItsComponentLeavesControlEmpty) {
    // The name alone matches here. Control must stay empty and play must start all the same.
    engine.CreateObject("ControlJuego");
    BuildBoard(2, 2);
    StartLoop();
    EXPECT_FALSE(loop->control);
    EXPECT_TRUE(loop->enabled());
}

TEST_F(PlayFixture, NoLevelScreenLeavesControlEmpty) {
    BuildBoard(2, 2);
    StartLoop();
    EXPECT_FALSE(loop->control);
    EXPECT_TRUE(loop->enabled());
}

TEST_F(PlayFixture, ActivationSetsUpCameraPlayersPanelsAndCounters) {
    // Set to the opposite of what is expected, so that the later check proves the start changed
    // it.
    camera->orthographic = false;
    GameObject* win = Panel("Win");
    GameObject* lose = Panel("Lose");
    GameObject* pause = Panel("Pause");
    auto* timerLabel = Panel("Timer")->AddComponent<Text>();
    auto* hintLabel = Panel("Hints")->AddComponent<Text>();
    AddCameraController();
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) {
        g.winUI = win;
        g.loseUI = lose;
        g.pauseUI = pause;
        g.timerCounterUI = timerLabel;
        g.hintCounterUI = hintLabel;
        g.soundGrab = Clip("grab");
        g.musicMain = Clip("main");
    });
    EXPECT_EQ(loop->gameCamera.get(), camera);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_EQ(loop->cameraScriptValue(), camera->GetComponent<CameraController>());
    ASSERT_TRUE(loop->soundPlayer);
    ASSERT_TRUE(loop->musicPlayer);
    // Effects and music need separate sources: the music source loops its clip, and ending the
    // game changes that setting.
    EXPECT_NE(loop->soundPlayer.get(), loop->musicPlayer.get());
    EXPECT_EQ(&loop->musicPlayer->gameObject(), &loop->gameObject());
    EXPECT_EQ(loop->musicPlayer->lastPlayed(), loop->musicMain.get());
    EXPECT_TRUE(loop->musicPlayer->loop);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_FALSE(lose->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    // timer 0 and unlimited hints: neither counter shows.
    EXPECT_FALSE(timerLabel->gameObject().activeSelf());
    EXPECT_FALSE(hintLabel->gameObject().activeSelf());
    // The text is written even though the label is hidden; -1 is how an unlimited count reads.
    EXPECT_EQ(hintLabel->text, "-1");
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_TRUE(engine.input().pointerConfined());
}

TEST_F(PlayFixture, PlayersAreMadeOnlyForClipsThatAreSet) {
    BuildBoard(1, 2);
    StartLoop();
    EXPECT_FALSE(loop->soundPlayer);
    EXPECT_FALSE(loop->musicPlayer);
    // Looks at the object itself, since empty pointers alone would not reveal an unused source
    // left on it.
    EXPECT_TRUE(loop->gameObject().GetComponents<AudioSource>().empty());
}

TEST_F(PlayFixture, CountersShowWhenThereIsATimerAndHintsLeft) {
    auto* timerLabel = Panel("Timer")->AddComponent<Text>();
    auto* hintLabel = Panel("Hints")->AddComponent<Text>();
    BuildBoard(2, 1);
    StartLoop([&](GameController& g) {
        g.timerCounterUI = timerLabel;
        g.hintCounterUI = hintLabel;
        g.timer = 90.0f;
        g.hintLimit = 3;
    });
    EXPECT_TRUE(timerLabel->gameObject().activeSelf());
    EXPECT_TRUE(hintLabel->gameObject().activeSelf());
    EXPECT_EQ(hintLabel->text, "3");
}

TEST_F(PlayFixture, WithoutABoardWarnsPlaysMusicAndSwitchesOff) {
    GameObject* win = Panel("Win");
    // Capturing begins before the loop is added, so a warning from any point of its start is
    // caught.
    LogCapture log;
    AddLoop([&](GameController& g) {
        g.musicMain = Clip("main");
        g.winUI = win;
    });
    RunFor(0.35f);
    // The wording is matched literally, so changing the message in the loop means changing it here
    // too.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "PuzzleController should be assigned to puzzle property of "
                             "GameController - check GameController"));
    EXPECT_FALSE(loop->enabled());
    ASSERT_TRUE(loop->musicPlayer);
    EXPECT_EQ(loop->musicPlayer->playCount(), 1);
    EXPECT_FALSE(win->activeSelf());
}

TEST_F(PlayFixture, BoardOnTheLoopsOwnObjectIsTaken) {
    BuildBoard(2, 1);
    GameController* g = board->gameObject().AddComponent<GameController>();
    // With no board passed and none assigned, the loop falls back to the one on its own object.
    // That object must stay active, because the loop lives on it as well.
    EXPECT_TRUE(g->StartPuzzle(nullptr));
    EXPECT_EQ(g->puzzle.get(), board);
    EXPECT_TRUE(board->gameObject().activeSelf());
}

TEST_F(PlayFixture, StartingAnotherBoardHidesTheOldOne) {
    PuzzleController* first = BuildBoard(2, 1, "First");
    PuzzleController* second = BuildBoard(2, 1, "Second");
    // Points the fixture back at the first board, so that this is the one in play when the second
    // takes over.
    board = first;
    StartLoop();
    EXPECT_TRUE(loop->StartPuzzle(second));
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_TRUE(second->IsPrepared());
    EXPECT_EQ(second->movedPieces.size(), 2u);
    // Starting the same board again leaves it active.
    EXPECT_TRUE(loop->StartPuzzle(second));
    // Hiding the previous board without comparing it with the new one would switch off the board
    // in play here.
    EXPECT_TRUE(second->gameObject().activeSelf());
}

TEST_F(PlayFixture, EscapePausesAndResumes) {
    GameObject* pause = Panel("Pause");
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) { g.pauseUI = pause; });
    // The key is released and a frame is run before it is pressed again, so that the second press
    // counts as a new one. It also has to be noticed while the time scale is 0, or a paused game
    // could not be resumed.
    engine.input().KeyDown(Key::Escape);
    Frame();
    engine.input().KeyUp(Key::Escape);
    Frame();
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_FALSE(engine.input().pointerConfined());
    EXPECT_TRUE(pause->activeSelf());
    engine.input().KeyDown(Key::Escape);
    Frame();
    engine.input().KeyUp(Key::Escape);
    Frame();
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_TRUE(engine.input().pointerConfined());
    EXPECT_FALSE(pause->activeSelf());
}

TEST_F(PlayFixture, PausedPlayPicksNothing) {
    BuildBoard(2, 2);
    StartLoop();
    // Moved to a clear spot so that the press would pick it up if play were running; otherwise the
    // check could pass for the wrong reason.
    PutAt(0, ClearSpot());
    loop->Pause();
    Press(PieceCenter(0));
    EXPECT_EQ(board->GetCurrentPiece(), nullptr);
}

TEST_F(PlayFixture, PointerStaysAtTheLastTouch) {
    BuildBoard(2, 2);
    // No loop exists in this test, so the remembered point is not kept in a loop object. Before
    // any touch it is the origin.
    EXPECT_EQ(GameController::GetPointerPosition(camera), Vector3(0.0f));
    // The touch is 72 pixels right of (640, 360). For a camera centred on (1, -1) that shows 72
    // pixels to a unit, this is world point (2, -1).
    engine.input().TouchDown(0, {640.0f + 72.0f, 360.0f});
    Vector3 touched = GameController::GetPointerPosition(camera);
    EXPECT_NEAR(touched.x, 2.0f, 1e-4f);
    EXPECT_NEAR(touched.y, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(touched.z, -10.0f);
    engine.input().TouchUp(0);
    Frame();
    // The mouse does not move it: only touches do.
    engine.input().set_mousePosition({10.0f, 10.0f});
    EXPECT_EQ(GameController::GetPointerPosition(camera), touched);
    // Without a camera there is nothing to convert with, and the last point is returned unchanged.
    EXPECT_EQ(GameController::GetPointerPosition(nullptr), touched);
}

TEST_F(PlayFixture, GrabAndDropSoundsFollowTheResult) {
    BuildBoard(2, 2);
    StartLoop([](GameController& g) {
        g.soundGrab = Clip("grab");
        g.soundDrop = Clip("drop");
        g.soundAssemble = Clip("assemble");
    });
    // Each sound is a one-shot, so the count goes up by one per event: 1 after the grab, 2 after
    // the drop, 4 once the piece is grabbed again and placed. The count does not tell which clip
    // was played.
    AudioSource& sound = *loop->soundPlayer;
    PutAt(0, ClearSpot());
    Press(PieceCenter(0));
    EXPECT_EQ(board->currentPieceId(), 0);
    EXPECT_EQ(sound.oneShotCount(), 1);
    DragTo(ClearSpot() + Vector3(1.0f, 0.0f, 0.0f));
    Release();
    EXPECT_EQ(board->GetCurrentPiece(), nullptr);
    EXPECT_EQ(sound.oneShotCount(), 2);  // dropped away from home
    PlacePiece(0);
    EXPECT_EQ(sound.oneShotCount(), 4);  // grabbed, then placed
    // A piece that reaches home leaves the list of loose ones.
    EXPECT_EQ(board->movedPieces.size(), 3u);
}

TEST_F(PlayFixture, DraggingOverAUiElementDropsThePiece) {
    BuildBoard(2, 2);
    StartLoop();
    engine.input().set_hasEventSystem(true);
    PutAt(0, ClearSpot());
    Press(PieceCenter(0));
    ASSERT_EQ(board->currentPieceId(), 0);
    // Set only after the piece is held, so this tests the drag and not the pick-up. The finger is
    // never lifted: being over the UI is enough to let go.
    engine.input().set_pointerOverUI(true);
    DragTo(ClearSpot() + Vector3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(board->GetCurrentPiece(), nullptr);
    EXPECT_EQ(board->state, game::PuzzleState::DropPiece);
}

TEST_F(PlayFixture, PointerOverUiCountsOnlyWithAnEventSystem) {
    BuildBoard(2, 2);
    StartLoop();
    // The counterpart of the drag test above: the same flag, but with no event system set, must
    // not block the pick-up.
    engine.input().set_pointerOverUI(true);  // no event system answers
    PutAt(0, ClearSpot());
    Press(PieceCenter(0));
    EXPECT_EQ(board->currentPieceId(), 0);
}

TEST_F(PlayFixture, CameraPanningBlocksPickUp) {
    CameraController* cam = AddCameraController();
    BuildBoard(2, 2);
    StartLoop();
    PutAt(0, ClearSpot());
    // Empty space beside the spot: nothing under it, so the press becomes a pan.
    Vector3 empty = ClearSpot() + Vector3(3.0f, 0.0f, 0.0f);
    Press(empty);
    EXPECT_TRUE(cam->IsCameraMoved());
    EXPECT_EQ(board->GetCurrentPiece(), nullptr);
    // Sliding over the piece while panning picks nothing up.
    engine.input().TouchMove(0, Screen(PieceCenter(0)));
    Frame();
    EXPECT_EQ(board->GetCurrentPiece(), nullptr);
    // The camera started at x = 1, so a different x shows that the slide really panned it.
    EXPECT_NE(camera->transform().position().x, 1.0f);
}

TEST_F(PlayFixture, CameraIsOffWhileAPieceIsHeld) {
    CameraController* cam = AddCameraController();
    BuildBoard(2, 2);
    StartLoop();
    PutAt(0, ClearSpot());
    const Vector3 before = camera->transform().position();
    Press(PieceCenter(0));
    // The controller is switched off for as long as the piece is held, or the same finger would
    // drag the piece and pan the view together. Releasing must switch it on again, or panning
    // would be lost for good.
    EXPECT_FALSE(cam->enabled());
    DragTo(ClearSpot() + Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_FALSE(cam->enabled());
    EXPECT_EQ(camera->transform().position(), before);
    Release();
    EXPECT_TRUE(cam->enabled());
}

// One twist: both fingers start at a and b and turn about their midpoint by degrees, positive
// being counter-clockwise. The name only labels a failure.
struct TurnCase {
    const char* name;
    Vector2 a, b;  // touch 0 and touch 1
    float degrees;
    float expected;
};

// Derives from the parameterised base instead of the play fixture, which is why the test body
// makes its own PlayScreen.
class TwoFingerTurn : public ::testing::TestWithParam<TurnCase> {};

// The turn is the change of the angle of the line between the fingers: the same twist reads
// the same whichever finger touched first and wherever it happens on the screen.
TEST_P(TwoFingerTurn, MeasuresTheTurnOfTheLineBetweenTheFingers) {
    const TurnCase& c = GetParam();
    SCOPED_TRACE(c.name);
    PlayScreen s;
    s.BuildBoard(2, 2);
    s.StartLoop();
    const Vector2 a = c.a, b = c.b;
    s.engine.input().TouchDown(0, a);
    s.engine.input().TouchDown(1, b);
    // Lets the loop see both fingers at rest first; the turn is then measured from these
    // positions.
    s.Frame();
    EXPECT_FLOAT_EQ(s.loop->GetRotationDirection(), 0.0f);
    const Vector2 mid = (a + b) * 0.5f;
    const float r = c.degrees * 3.14159265f / 180.0f;
    // Rotates a point about the midpoint. For (500, 500) and (600, 500) turned by 5 degrees, the
    // midpoint is (550, 500) and the first finger goes to about (500.19, 495.64), the second to
    // (599.81, 504.36).
    auto turn = [&](Vector2 p) {
        Vector2 d = p - mid;
        return mid + Vector2(d.x * std::cos(r) - d.y * std::sin(r),
                             d.x * std::sin(r) + d.y * std::cos(r));
    };
    s.engine.input().TouchMove(0, turn(a));
    s.engine.input().TouchMove(1, turn(b));
    EXPECT_NEAR(s.loop->GetRotationDirection(), c.expected, 0.01f);
}

// Cases are named by index because the test library accepts only letters, digits and underscores
// in these names, and the labels contain spaces and hyphens. Swapping the fingers turns the line
// by 180 degrees before and after alike, so the change keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwoFingerTurn,
    ::testing::Values(TurnCase{"still", {500, 500}, {600, 500}, 0.0f, 0.0f},
                      TurnCase{"counter-clockwise", {500, 500}, {600, 500}, 5.0f, 5.0f},
                      TurnCase{"fingers swapped", {600, 500}, {500, 500}, 5.0f, 5.0f},
                      TurnCase{"clockwise", {500, 500}, {600, 500}, -5.0f, -5.0f},
                      // Across the direction from the screen's corner, where the angle seen
                      // from the corner hardly changes.
                      TurnCase{"across the corner's view", {450, 550}, {550, 450}, 5.0f, 5.0f},
                      TurnCase{"far corner", {1200, 700}, {1100, 650}, 20.0f, 20.0f}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::to_string(info.index); });

// A single finger gives no line to measure, so even a real move must read as 0.
TEST_F(PlayFixture, OneFingerHasNoTurn) {
    BuildBoard(2, 2);
    StartLoop();
    engine.input().TouchDown(0, {500.0f, 500.0f});
    Frame();
    engine.input().TouchMove(0, {520.0f, 560.0f});
    EXPECT_FLOAT_EQ(loop->GetRotationDirection(), 0.0f);
}

TEST_F(PlayFixture, AssembledBoardHidesPiecesShowsWinAndFadesTheBackground) {
    GameObject* win = Panel("Win");
    GameObject* bgObject = engine.CreateObject("Background");
    auto* bg = bgObject->AddComponent<SpriteRenderer>();
    bg->set_sprite(UnitSprite(2.0f, 2.0f));
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) {
        g.winUI = win;
        g.background = bg;
        g.musicMain = Clip("main");
        g.musicWin = Clip("win");
    });
    AudioSource& music = *loop->musicPlayer;
    EXPECT_FLOAT_EQ(bg->material().color.a, 0.1f);
    SolveAllBut(3);
    PlacePiece(3);
    Frame();  // the board reports itself assembled
    EXPECT_TRUE(loop->isGameFinished());
    EXPECT_TRUE(win->activeSelf());
    // The pieces are hidden so that the background alone shows the finished picture as it fades
    // in.
    for (const auto& piece : board->pieces)
        EXPECT_FALSE(piece.transform->gameObject().activeSelf());
    EXPECT_EQ(music.lastPlayed(), loop->musicWin.get());
    EXPECT_FALSE(music.loop);
    // The finished state lasts for many frames; comparing the count a second later shows that the
    // win music is not restarted on each of them.
    const int plays = music.playCount();
    RunFor(1.0f);
    EXPECT_EQ(music.playCount(), plays);  // once
    EXPECT_GT(bg->material().color.a, 0.6f);
    EXPECT_GT(loop->backgroundColorValue().a, 0.6f);
}

TEST_F(PlayFixture, LossPanelKeepsTheBackgroundFaint) {
    GameObject* lose = Panel("Lose");
    auto* bg = engine.CreateObject("Background")->AddComponent<SpriteRenderer>();
    bg->set_sprite(UnitSprite(2.0f, 2.0f));
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) {
        g.loseUI = lose;
        g.background = bg;
        g.timer = 1.0f;
    });
    // Longer than the one-second timer, so that play goes on for a while after the loss and a
    // wrongly started fade would show.
    RunFor(1.5f);
    ASSERT_TRUE(loop->isGameFinished());
    EXPECT_TRUE(lose->activeSelf());
    EXPECT_FLOAT_EQ(bg->material().color.a, 0.1f);
}

TEST_F(PlayFixture, InvertedRulesKeepPiecesVisibleAndTheBackgroundFaint) {
    auto* bg = engine.CreateObject("Background")->AddComponent<SpriteRenderer>();
    bg->set_sprite(UnitSprite(2.0f, 2.0f));
    BuildBoard(2, 2);
    StartLoop([&](GameController& g) {
        g.background = bg;
        g.invertRules = true;
    });
    EXPECT_TRUE(board->invertedRules);
    // Not scattered: every piece is home and still to be picked up once.
    EXPECT_EQ(board->movedPieces.size(), 4u);
    for (int id = 0; id < 4; ++id)
        EXPECT_TRUE(SamePosition(board->pieces[id].transform->localPosition(),
                                 board->pieces[id].startPosition));
    // Under these rules a piece is done once it has been picked up, so pressing and releasing each
    // one where it lies finishes the game.
    for (int id = 0; id < 4; ++id) {
        Press(PieceCenter(id));
        Release();
    }
    Frame();
    EXPECT_TRUE(loop->isGameFinished());
    for (const auto& piece : board->pieces)
        EXPECT_TRUE(piece.transform->gameObject().activeSelf());
    // Gives a fade time to show before the background is checked to be still at 0.1.
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(bg->material().color.a, 0.1f);
}

TEST_F(PlayFixture, InvertedRulesTurnGroupsOffOnTheFirstStart) {
    BuildBoard(2, 1);
    board->enablePiecesGroups = true;
    // Makes sure StartLoop is the board's first start, which is the case under test.
    ASSERT_FALSE(board->IsPrepared());
    StartLoop([](GameController& g) { g.invertRules = true; });
    EXPECT_FALSE(board->enablePiecesGroups);
    // Every piece is home, so a piece picked up and put back touches a neighbour it fits;
    // with groups on the two would join and move as one from then on.
    Press(PieceCenter(0));
    Release();
    // Joined pieces are moved under a group object, so a parent that is still the board means no
    // join took place.
    EXPECT_EQ(board->pieces[0].transform->parent(), &board->transform());
    EXPECT_EQ(engine.Find("_PieceGroup"), nullptr);
    Press(PieceCenter(1));
    Release();
    Frame();
    EXPECT_TRUE(loop->isGameFinished());
}

TEST_F(PlayFixture, SwitchingOffAndOnRestartsTheBoardAndMusic) {
    BuildBoard(2, 2);
    StartLoop([](GameController& g) { g.musicMain = Clip("main"); });
    // Created after the first start, so that only messages from the restart are captured.
    LogCapture log;
    loop->set_enabled(false);
    loop->set_enabled(true);
    // One play from the first start and one from switching on again; no frame is needed in
    // between.
    EXPECT_EQ(loop->musicPlayer->playCount(), 2);
    // The restart looks for saved hints under this key. Nothing was saved in this test, and that
    // is reported as information, not as a failure.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No saved data found for: Board_hints"));
}

}  // namespace
}  // namespace play_test
