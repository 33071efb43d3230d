// What helps the player finish, through the play loop: the best time kept only when beaten,
// the win's story and log line, progress, undo and redo by keys and of a hint, the edge
// filter's switch, the keyboard's way to play, and the time-lapse of the solve.
#include "board/save_keys.h"
#include "platform/ui/graphic.h"
#include "play/play_story.h"
#include "play_fixture.h"

namespace play_test {
namespace {

TEST(PlayStoryTest, TextsOfProgressDurationAndTheBestTime) {
    EXPECT_EQ(game::ProgressText(7, 12), "7 / 12");
    EXPECT_EQ(game::ProgressPercentText(7, 12), "58 %");
    EXPECT_EQ(game::ProgressPercentText(999, 1000), "99 %");
    EXPECT_EQ(game::ProgressPercentText(0, 0), "0 %");
    EXPECT_EQ(game::DurationText(65.4f), "1:05");
    EXPECT_EQ(game::DurationText(3725.0f), "1:02:05");
    EXPECT_EQ(game::DurationText(-3.0f), "0:00");
    struct Case {
        std::optional<float> stored;
        float time;
        float best;
    };
    const Case cases[] = {
        {std::nullopt, 80.0f, 80.0f},  // the first solve is the best
        {60.0f, 80.0f, 60.0f},         // slower: the record stays
        {60.0f, 60.0f, 60.0f},         // a tie does not replace it
        {60.0f, 45.0f, 45.0f},         // beaten
        {0.0f, 45.0f, 45.0f},          // no real record
        {std::numeric_limits<float>::quiet_NaN(), 45.0f, 45.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::BestTimeAfter(c.stored, c.time), c.best);
}

struct PlayAidsTest : PlayFixture {
    Text* story = nullptr;
    Text* progress = nullptr;
    GameController* Start(int cols = 2, int rows = 1) {
        BuildBoard(cols, rows);
        story = engine.CreateObject("Story")->AddComponent<Text>();
        progress = engine.CreateObject("Progress")->AddComponent<Text>();
        StartLoop([&](GameController& g) {
            g.winStoryUI = story;
            g.progressUI = progress;
        });
        RunFor(0.3f);
        return loop;
    }
    void Solve() {
        for (int id : std::vector<int>(board->movedPieces))
            PlacePiece(id);
        RunFor(0.5f);
    }
    float Best() { return engine.prefs().GetFloat(game::BoardSaveKeys("Board").bestTime, -1.0f); }
};

TEST_F(PlayAidsTest, TheBestTimeIsKeptOnlyWhenBeaten) {
    engine.prefs().SetFloat(game::BoardSaveKeys("Board").bestTime, 1.0f);
    Start();
    RunFor(1.5f);
    LogCapture log;
    Solve();
    ASSERT_TRUE(loop->isGameFinished());
    const float took = loop->aids().statistics->stats().elapsed;
    ASSERT_GT(took, 1.0f);
    EXPECT_EQ(Best(), 1.0f);  // not beaten
    EXPECT_NE(story->text.find("Best 0:01"), std::string::npos) << story->text;
    EXPECT_NE(story->text.find("Moves 2"), std::string::npos) << story->text;
    // Every win is logged with the board's name, time, moves and hints.
    const std::string line = game::WinLogLine("Board", loop->aids().statistics->stats());
    EXPECT_NE(line.find("Board solved: Board, time 0:02"), std::string::npos) << line;
    EXPECT_NE(line.find("moves 2, hints 0"), std::string::npos) << line;
    EXPECT_TRUE(log.Contains(LogLevel::Info, line));

    // The next solve of the board beats a slow record and replaces it.
    engine.prefs().SetFloat(game::BoardSaveKeys("Board").bestTime, 500.0f);
    loop->ResetPuzzle();
    loop->StopPlay();
    loop->StartPlay();
    Frames(2);
    Solve();
    ASSERT_TRUE(loop->isGameFinished());
    EXPECT_NEAR(Best(), loop->aids().statistics->stats().elapsed, 1e-4f);
    EXPECT_LT(Best(), 500.0f);
    EXPECT_NE(story->text.find("A new best time!"), std::string::npos) << story->text;
}

TEST_F(PlayAidsTest, ProgressFollowsThePlacedPieces) {
    Start(3, 1);
    EXPECT_EQ(progress->text, "0 / 3");
    PlacePiece(board->movedPieces.front());
    RunFor(0.2f);
    EXPECT_EQ(progress->text, "1 / 3");
}

TEST_F(PlayAidsTest, CtrlZTakesBackAHintAndCtrlShiftZMakesItAgain) {
    Start(3, 1);
    const std::vector<int> moved = board->movedPieces;
    loop->ShowHint();
    RunFor(0.3f);
    ASSERT_EQ(board->movedPieces.size(), 2u);
    engine.input().KeyDown(Key::LeftCtrl);
    engine.input().KeyDown(Key::Z);
    Frame();
    engine.input().KeyUp(Key::Z);
    Frame();
    EXPECT_EQ(board->movedPieces, moved);
    EXPECT_EQ(progress->text, "0 / 3");
    // The hint stays used.
    EXPECT_EQ(loop->aids().statistics->stats().hintsUsed, 1);
    engine.input().KeyDown(Key::LeftShift);
    engine.input().KeyDown(Key::Z);
    Frame();
    EXPECT_EQ(board->movedPieces.size(), 2u);
}

// Keys pressed for one frame and let go the next.
struct KeyboardTest : PlayAidsTest {
    void Tap(Key k) {
        engine.input().KeyDown(k);
        Frame();
        engine.input().KeyUp(k);
        Frame();
    }
};

TEST_F(KeyboardTest, TabChoosesArrowsCarryAndEnterDropsAPieceHome) {
    Start(3, 1);
    // Pictures for the pieces: the outline is cut from them.
    auto picture = std::make_shared<Texture>(100, 100, false);
    for (game::PuzzlePiece& p : board->pieces)
        static_cast<SpriteRenderer*>(p.renderer.get())
            ->set_sprite(Sprite::Create(picture, Rect{0, 0, 100, 100}, {0.5f, 0.5f}, 100.0f));
    // Piece 0 a whole number of steps left of its home, so the arrows can bring it there.
    const float step = board->maxPieceSize.x * game::KeyboardPlay::kStep;
    for (int id : {0, 1, 2})
        PutAt(id, Home(id) + Vector3(-4.0f * step * (id + 1), 4.0f, -0.001f * (id + 1)));
    board->CreateUngroupedPiecesList();
    const int first = board->movedPieces.front();
    Tap(Key::Tab);
    EXPECT_EQ(loop->aids().keyboard->chosenPiece(), first);
    Tap(Key::Tab);
    Tap(Key::Tab);
    Tap(Key::Tab);  // round again
    EXPECT_EQ(loop->aids().keyboard->chosenPiece(), first);
    engine.input().KeyDown(Key::LeftShift);
    Tap(Key::Tab);
    engine.input().KeyUp(Key::LeftShift);
    EXPECT_EQ(loop->aids().keyboard->chosenPiece(), board->movedPieces.back());
    Tap(Key::Tab);
    ASSERT_EQ(loop->aids().keyboard->chosenPiece(), first);
    // Outlined: a silhouette behind the chosen piece, a child of it so that it follows.
    GameObject* outline = loop->aids().keyboard->outline().object();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->transform().parent(), &*board->pieces[static_cast<size_t>(first)].transform);
    const Bounds pieceBox = board->pieces[static_cast<size_t>(first)].bounds();
    const Bounds outlineBox = outline->GetComponent<SpriteRenderer>()->bounds();
    EXPECT_NEAR(glm::distance(outlineBox.center, pieceBox.center) -
                    std::fabs(outlineBox.center.z - pieceBox.center.z),
                0.0f, 1e-3f);
    EXPECT_GT(outlineBox.size().x, pieceBox.size().x);

    const Vector3 before = board->pieces[static_cast<size_t>(first)].transform->position();
    Tap(Key::Return);
    EXPECT_TRUE(loop->aids().keyboard->holding());
    EXPECT_EQ(board->currentPieceId(), first);
    // Lifting does not make it jump.
    EXPECT_NEAR(board->pieces[static_cast<size_t>(first)].transform->position().x, before.x, 1e-4f);
    for (int i = 0; i < 8; ++i)
        Tap(Key::Down);
    for (int i = 0; i < 4 * (first + 1); ++i)
        Tap(Key::Right);
    // Small steps: five make one.
    for (int i = 0; i < 5; ++i) {
        engine.input().KeyDown(Key::LeftShift);
        Tap(Key::Up);
    }
    engine.input().KeyUp(Key::LeftShift);
    Tap(Key::Down);
    Tap(Key::Space);
    RunFor(0.3f);
    EXPECT_FALSE(loop->aids().keyboard->holding());
    EXPECT_EQ(std::count(board->movedPieces.begin(), board->movedPieces.end(), first), 0);
    EXPECT_EQ(progress->text, "1 / 3");
    EXPECT_EQ(loop->aids().keyboard->outline().object(), nullptr);
}

TEST_F(KeyboardTest, AHeldArrowCarriesThePieceOn) {
    Start(2, 1);
    const float step = board->maxPieceSize.x * game::KeyboardPlay::kStep;
    Tap(Key::Tab);
    const int chosen = loop->aids().keyboard->chosenPiece();
    Tap(Key::Return);
    ASSERT_EQ(board->currentPieceId(), chosen);
    const float x0 = board->pieces[static_cast<size_t>(chosen)].transform->position().x;
    engine.input().KeyDown(Key::Right);
    RunFor(0.3f);
    const float x1 = board->pieces[static_cast<size_t>(chosen)].transform->position().x;
    EXPECT_NEAR(x1 - x0, step, 1e-3f);  // the press alone, before the repeat starts
    RunFor(1.0f);
    engine.input().KeyUp(Key::Right);
    Frame();
    const float x2 = board->pieces[static_cast<size_t>(chosen)].transform->position().x;
    EXPECT_NEAR(x2 - x1,
                step * (1.3f - game::KeyboardPlay::kRepeatDelay) * game::KeyboardPlay::kRepeatSteps,
                step * 0.5f);
}

// Control (for Ctrl+Z) while the keys hold a piece: the piece stays held where the keys
// carried it; before, the press went to the mouse, which dropped it where the mouse last was.
TEST_F(KeyboardTest, ControlWhileTheKeysHoldAPieceLeavesItHeldWhereItWas) {
    Start(3, 1);
    Tap(Key::Tab);
    const int chosen = loop->aids().keyboard->chosenPiece();
    Tap(Key::Return);
    ASSERT_EQ(board->currentPieceId(), chosen);
    Tap(Key::Up);
    const Vector3 carried = board->pieces[static_cast<size_t>(chosen)].transform->position();
    engine.input().KeyDown(Key::LeftCtrl);
    Tap(Key::Z);
    RunFor(0.2f);
    EXPECT_EQ(board->currentPieceId(), chosen) << "still held";
    EXPECT_TRUE(loop->aids().keyboard->holding());
    engine.input().KeyUp(Key::LeftCtrl);
    Tap(Key::Space);
    RunFor(0.3f);
    EXPECT_EQ(board->currentPieceId(), -1);
    const Vector3 dropped = board->pieces[static_cast<size_t>(chosen)].transform->position();
    EXPECT_NEAR(dropped.x, carried.x, 1e-3f);
    EXPECT_NEAR(dropped.y, carried.y, 1e-3f);
}

// However long an arrow is held, the piece stays on the table, and the way back starts at
// once.
TEST_F(KeyboardTest, AnArrowHeldOnAndOnKeepsThePieceOnTheTable) {
    Start(2, 1);
    Tap(Key::Tab);
    const int chosen = loop->aids().keyboard->chosenPiece();
    Tap(Key::Return);
    ASSERT_EQ(board->currentPieceId(), chosen);
    engine.input().KeyDown(Key::Down);
    RunFor(15.0f);
    engine.input().KeyUp(Key::Down);
    Frame();
    const Bounds reach = board->TableReach();
    const Bounds box = board->pieces[static_cast<size_t>(chosen)].bounds();
    EXPECT_GE(box.min().y, reach.min().y - 1e-3f);
    EXPECT_LT(box.min().y, reach.min().y + board->maxPieceSize.y) << "at the edge";
    // Fifteen seconds of steps beyond the edge are not walked back: two presses move it.
    const float y0 = board->pieces[static_cast<size_t>(chosen)].transform->position().y;
    Tap(Key::Up);
    Tap(Key::Up);
    EXPECT_GT(board->pieces[static_cast<size_t>(chosen)].transform->position().y,
              y0 + 0.5f * board->maxPieceSize.y * game::KeyboardPlay::kStep);
    Tap(Key::Space);
    RunFor(0.3f);
    EXPECT_GE(board->pieces[static_cast<size_t>(chosen)].bounds().min().y, reach.min().y - 1e-3f);
}

TEST_F(KeyboardTest, EdgeFilterKeepsTabAwayFromInnerPieces) {
    Start(3, 3);
    loop->aids().SetEdgePiecesOnly(*loop, true);
    for (int i = 0; i < 9; ++i) {
        Tap(Key::Tab);
        EXPECT_NE(loop->aids().keyboard->chosenPiece(), 4);
    }
}

TEST_F(PlayAidsTest, TheTimeLapseEndsOnTheAssembledBoard) {
    Start(3, 1);
    loop->replaySeconds = 2.0f;
    Solve();
    ASSERT_TRUE(loop->isGameFinished());
    loop->aids().ReplaySolve(*loop);
    Frames(3);
    EXPECT_TRUE(loop->aids().replaying());
    // Early on some piece is away from home.
    bool away = false;
    for (int id = 0; id < 3; ++id)
        away = away || glm::distance(board->pieces[static_cast<size_t>(id)].transform->position(),
                                     Home(id)) > 0.5f;
    EXPECT_TRUE(away);
    RunFor(2.2f);
    EXPECT_FALSE(loop->aids().replaying());
    for (int id = 0; id < 3; ++id)
        EXPECT_NEAR(
            glm::distance(board->pieces[static_cast<size_t>(id)].transform->position(), Home(id)),
            0.0f, 1e-4f)
            << id;
}

// Each aid switched off alone: the board is still played to the win, and the other aids go
// on doing their part.
TEST(PlayAidsAlone, EachAidSwitchesOffWithoutTheOthers) {
    enum Aid { kNone, kHistory, kRecorder, kEdges, kStatistics, kKeyboard, kReplay, kView };
    const std::pair<const char*, Aid> cases[] = {
        {"all on", kNone},          {"no history", kHistory},       {"no solve record", kRecorder},
        {"no edge filter", kEdges}, {"no statistics", kStatistics}, {"no keyboard", kKeyboard},
        {"no time-lapse", kReplay}, {"no table view", kView},
    };
    for (const auto& [name, off] : cases) {
        SCOPED_TRACE(name);
        PlayScreen s;
        s.BuildBoard(3, 1);
        Text* story = s.engine.CreateObject("Story")->AddComponent<Text>();
        s.StartLoop([&](GameController& g) {
            g.winStoryUI = story;
            g.replaySeconds = 1.0f;
        });
        s.RunFor(0.3f);
        game::PlayAids& aids = s.loop->aids();
        switch (off) {
            case kNone:
                break;
            case kHistory:
                aids.history.reset();
                break;
            case kRecorder:
                aids.solveRecorder.reset();
                break;
            case kEdges:
                aids.edgeFilter.reset();
                break;
            case kStatistics:
                aids.statistics.reset();
                break;
            case kKeyboard:
                aids.keyboard.reset();
                break;
            case kReplay:
                aids.replay.reset();
                break;
            case kView:
                aids.tableView.reset();
                break;
        }
        auto tap = [&](std::initializer_list<Key> keys) {
            for (Key k : keys)
                s.engine.input().KeyDown(k);
            s.Frame();
            for (Key k : keys)
                s.engine.input().KeyUp(k);
            s.Frame();
        };
        tap({Key::Tab});
        EXPECT_EQ(aids.keyboard && aids.keyboard->chosenPiece() >= 0, off != kKeyboard);

        const int first = s.board->movedPieces.front();
        auto loose = [&](int id) {
            return std::count(s.board->movedPieces.begin(), s.board->movedPieces.end(), id) > 0;
        };
        s.PlacePiece(first);
        s.RunFor(0.3f);
        ASSERT_FALSE(loose(first));
        tap({Key::LeftCtrl, Key::Z});
        EXPECT_EQ(loose(first), off != kHistory);

        for (int id : std::vector<int>(s.board->movedPieces)) {
            s.PlacePiece(id);
            s.RunFor(0.3f);
        }
        ASSERT_TRUE(s.loop->isGameFinished());
        EXPECT_EQ(story->text.find("Moves") != std::string::npos, off != kStatistics)
            << story->text;

        aids.ReplaySolve(*s.loop);
        s.Frames(3);
        EXPECT_EQ(aids.replaying(), off != kReplay);
        s.RunFor(1.2f);
        EXPECT_FALSE(aids.replaying());
        for (int id = 0; id < 3; ++id)
            EXPECT_NEAR(
                glm::distance(s.board->pieces[static_cast<size_t>(id)].transform->position(),
                              s.Home(id)),
                0.0f, 1e-4f)
                << id;
    }
}

}  // namespace
}  // namespace play_test
