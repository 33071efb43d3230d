// The generation screen's flows: sliders, cutting a board and handing it to the play loop,
// switching between prepared boards, and the rotation buttons.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "formats/png_encoder.h"
#include "generation/choose_puzzle_from_list.h"
#include "generation/rotation.h"
#include "generation/runtime_generation.h"
#include "generator_fixture.h"
#include "platform/prefs.h"
#include "platform/scene/camera.h"
#include "platform/scene/renderer.h"
#include "platform/ui/graphic.h"
#include "support/board_keys.h"
#include "support/local_http_server.h"

namespace {

using namespace generation_test;
using game::GameController;
using game::RuntimeGeneration;
using platform::Vector3;

// Drives the generation screen together with a generator and a play loop, from a button press to a
// board in play. The tests set fields of the front-end or the chooser, call GeneratePuzzle or
// SwitchPuzzle, and read the result from the play loop. A picture given directly is in play when
// the call returns, while a downloaded one needs frames to be stepped. One base fixture wires up
// camera, loop and labels; one built on it adds a local server for slow downloads, another adds
// switched-off boards to choose from.
constexpr float kStep = 1.0f / 60.0f;

struct FrontEndFixture : GeneratorFixture {
    platform::Camera* camera = nullptr;
    GameController* loop = nullptr;
    RuntimeGeneration* front = nullptr;
    platform::Text* rowsLabel = nullptr;
    platform::Text* colsLabel = nullptr;

    FrontEndFixture() {
        // Called on the class before a loop exists: what it resets is not tied to one object and
        // could otherwise carry over from an earlier test.
        GameController::ResetPointerPosition();
        platform::GameObject* cam = engine.CreateObject("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform().set_position({0.0f, 0.0f, -10.0f});
        camera = cam->AddComponent<platform::Camera>();

        platform::GameObject* go = engine.CreateObject("GameController");
        loop = go->AddComponent<GameController>();
        // Play starts switched off, so that a test finding it enabled knows that the front-end or
        // the chooser did it.
        loop->set_enabled(false);

        platform::GameObject* ui = engine.CreateObject("Front");
        front = ui->AddComponent<RuntimeGeneration>();
        rowsLabel = engine.CreateObject("Rows", ui)->AddComponent<platform::Text>();
        colsLabel = engine.CreateObject("Cols", ui)->AddComponent<platform::Text>();
        front->puzzleGenerator = generator;
        front->gameController = loop;
        front->rows = rowsLabel;
        front->cols = colsLabel;
        // The picture's name and the grid make up the board's name: "pic" cut 2 x 2 gives
        // "Puzzle_pic_2x2", which is also the stem of its save keys.
        front->image = Picture(400, 300, "pic");
        generator->cols = 2;
        generator->rows = 2;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kStep);
    }
};

TEST_F(FrontEndFixture, SlidersTruncateAndShowTheirValue) {
    struct Case {
        float value;
        int n;
        const char* text;
    };
    // Truncation goes towards zero: 5.9 gives 5 rows and, one higher, 6 columns, while -0.5 gives
    // 0 and not -1. Columns get a value one higher than rows, so that a mix-up of the two would
    // show.
    for (const Case& c : {Case{5.9f, 5, "5"}, Case{-0.5f, 0, "0"}, Case{35.0f, 35, "35"}}) {
        front->SetRows(c.value);
        front->SetCols(c.value + 1.0f);
        EXPECT_EQ(generator->rows, c.n);
        EXPECT_EQ(rowsLabel->text, c.text);
        EXPECT_EQ(generator->cols, static_cast<int>(c.value + 1.0f));
        EXPECT_EQ(colsLabel->text, std::to_string(static_cast<int>(c.value + 1.0f)));
    }
    // Without a generator or labels the slider only does what it can.
    front->puzzleGenerator = nullptr;
    front->rows = nullptr;
    front->SetRows(7.0f);
    // The fixture still holds the label that the front-end has lost, and it shows the last value
    // of the loop above, not 7.
    EXPECT_EQ(rowsLabel->text, "35");
}

TEST_F(FrontEndFixture, MissingReferencesWarnAndChangeNothing) {
    // One missing reference of the two is enough to stop the call; the generator is still assigned
    // here.
    front->gameController = nullptr;
    platform::LogCapture log;
    front->GeneratePuzzle();
    EXPECT_TRUE(
        log.Contains(platform::LogLevel::Warning,
                     "Please assign puzzleGenerator and gameController to FrontRuntimeGenerator"));
    EXPECT_EQ(AnyBoardObject(), nullptr);
}

TEST_F(FrontEndFixture, PictureIsCutFramedAndPlayedWithinTheCall) {
    // An earlier board and its background are already in play, so the test can see both replaced
    // and removed.
    game::PuzzleController* first = generator->CreatePuzzleFromImage(Picture(200, 200, "old"));
    loop->puzzle = first;
    loop->background = first->GenerateBackground(Picture(20, 20, "oldpic"));

    front->GeneratePuzzle();
    // No frame is stepped between the call and these checks, so cutting, framing and starting play
    // must all be finished inside GeneratePuzzle.
    game::PuzzleController* board = loop->puzzle.get();
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board, first);
    EXPECT_EQ(board->gameObject().name(), "Puzzle_pic_2x2");
    EXPECT_TRUE(loop->enabled());
    ASSERT_TRUE(loop->background);
    EXPECT_EQ(loop->background->gameObject().name(), "pic_background");
    // Centred on the camera, and the camera fitted: ceil((4 + (5 + 1) * 2) * 0.25) = 4.
    EXPECT_NEAR(board->puzzleBounds.center.x, 0.0f, 1e-4f);
    EXPECT_NEAR(board->puzzleBounds.center.y, 0.0f, 1e-4f);
    EXPECT_EQ(camera->orthographicSize, 4.0f);
    EXPECT_FALSE(front->waiting());

    // Destroyed objects can stay in the engine for a while, so a frame passes before the old ones
    // are looked up by name.
    Frames(1);
    EXPECT_EQ(engine.Find("Puzzle_old_2x2"), nullptr);
    EXPECT_EQ(engine.Find("oldpic_background"), nullptr);
    EXPECT_TRUE(loop->puzzle);
}

// Places are saved in the world: a puzzle opened again must find its board where it stood.
// So every new board stands where the screen's view opened, however the player has moved
// the view since (the keys bring a chosen piece into view, a drag pans).
TEST_F(FrontEndFixture, EveryNewBoardStandsWhereTheViewOpenedWhereverTheViewWentSince) {
    // Moved before the first cut, so the opening view is at (2, -1). Left at the origin, the test
    // could not tell a remembered view from a fixed position.
    camera->transform().set_position({2.0f, -1.0f, -10.0f});
    front->GeneratePuzzle();
    ASSERT_TRUE(loop->puzzle);
    const platform::Bounds first = loop->puzzle->puzzleBounds;
    EXPECT_NEAR(first.center.x, 2.0f, 1e-4f);
    EXPECT_NEAR(first.center.y, -1.0f, 1e-4f);
    for (const Vector3& moved : {Vector3(37.0f, 12.0f, -10.0f), Vector3(-1610.0f, 3.0f, -10.0f)}) {
        SCOPED_TRACE(moved.x);
        Frames(2);
        camera->transform().set_position(moved);
        front->GeneratePuzzle();
        ASSERT_TRUE(loop->puzzle);
        EXPECT_NEAR(loop->puzzle->puzzleBounds.center.x, first.center.x, 1e-4f);
        EXPECT_NEAR(loop->puzzle->puzzleBounds.center.y, first.center.y, 1e-4f);
        // The view goes back too: from x = 37 or x = -1610 it returns to 2, and its depth stays at
        // -10.
        EXPECT_NEAR(camera->transform().position().x, 2.0f, 1e-4f);
        EXPECT_EQ(camera->transform().position().z, -10.0f);
    }
}

// A new cut of the same picture and grid is a new puzzle: the old one's pieces, hints, time
// left, moves and time played all go, every key of the board but its best time.
TEST_F(FrontEndFixture, OldSavesAreForgottenAllButTheBestTime) {
    platform::PreferenceStore& prefs = engine.prefs();
    // The saved values need not be readable, since the cut is meant to drop the keys without using
    // them.
    prefs.SetString("Puzzle_pic_2x2", "0,1,2,3");
    prefs.SetString("Puzzle_pic_2x2_Positions", "saved");
    prefs.SetInt("Puzzle_pic_2x2_hints", 2);
    prefs.SetFloat("Puzzle_pic_2x2_timer", 12.5f);
    prefs.SetFloat("Puzzle_pic_2x2_elapsed", 500.0f);
    prefs.SetInt("Puzzle_pic_2x2_moves", 40);
    prefs.SetInt("Puzzle_pic_2x2_hintsUsed", 3);
    prefs.SetInt("Puzzle_pic_2x2_version", 1);
    prefs.SetFloat("Puzzle_pic_2x2_bestTime", 90.0f);
    front->GeneratePuzzle();
    // The whole list is compared, so a forgotten key shows up, and so does a new one written when
    // play starts.
    EXPECT_EQ(test_support::StoredKeysOfBoard(prefs, "Puzzle_pic_2x2"),
              std::vector<std::string>{"Puzzle_pic_2x2_bestTime"});
    // Started fresh: scattered, every piece away from home, with the board's own hints and
    // nothing played.
    ASSERT_TRUE(loop->puzzle);
    // All four pieces of the 2 x 2 cut count as moved; a restored save could leave fewer.
    EXPECT_EQ(loop->puzzle->movedPieces.size(), 4u);
    EXPECT_EQ(loop->remainingHintCount(), loop->hintLimit);
    EXPECT_EQ(loop->aids().statistics->stats().moves, 0);
    EXPECT_EQ(loop->aids().statistics->stats().hintsUsed, 0);
    EXPECT_EQ(loop->aids().statistics->stats().elapsed, 0.0f);
}

// A puzzle continued keeps its saved state for the one cut that reopens it; cutting again
// from there is a fresh puzzle.
TEST_F(FrontEndFixture, AContinuedPuzzleKeepsItsSavesForOneCut) {
    platform::PreferenceStore& prefs = engine.prefs();
    // The first key holds piece 0 and the second has entries for pieces 1, 2 and 3. Restored, that
    // leaves three moved pieces, where a fresh 2 x 2 cut has four.
    prefs.SetString("Puzzle_pic_2x2", "0|");
    prefs.SetString("Puzzle_pic_2x2_Positions", "1/5/5/0/0|2/6/5/0/0|3/7/5/0/0|");
    prefs.SetInt("Puzzle_pic_2x2_moves", 4);
    // Has to come before the cut it is meant for. It covers that one only: the second
    // GeneratePuzzle below runs without it and starts again from 0 moves.
    front->ContinueNextCut();
    front->GeneratePuzzle();
    ASSERT_TRUE(loop->puzzle);
    EXPECT_EQ(loop->puzzle->movedPieces.size(), 3u);
    EXPECT_EQ(loop->aids().statistics->stats().moves, 4);
    front->GeneratePuzzle();
    ASSERT_TRUE(loop->puzzle);
    EXPECT_EQ(loop->aids().statistics->stats().moves, 0);
    EXPECT_FALSE(prefs.HasKey("Puzzle_pic_2x2_moves"));
    EXPECT_FALSE(prefs.HasKey("Puzzle_pic_2x2_Positions"));
}

TEST_F(FrontEndFixture, KeepingOldSavesLeavesThemForThePlayLoop) {
    front->clearOldSaves = false;
    engine.prefs().SetString("Puzzle_pic_2x2_Positions", "kept");
    front->GeneratePuzzle();
    // Only the presence of the key is checked, not its text, because the play loop has had the
    // board since then.
    EXPECT_TRUE(engine.prefs().HasKey("Puzzle_pic_2x2_Positions"));
}

TEST_F(FrontEndFixture, WithoutAnyPictureTheOldBoardGoesAndPlayStaysOff) {
    game::PuzzleController* first = generator->CreatePuzzleFromImage(Picture(200, 200, "old"));
    loop->puzzle = first;
    loop->set_enabled(true);
    front->image = nullptr;
    // With no picture and an empty path there is nothing to cut, yet the old board is still
    // removed. The request stays waiting and play stays off, even though the loop was enabled
    // before the call.
    front->pathToImage = "";
    front->GeneratePuzzle();
    FramesUntilDownloaded();
    Frames(3);
    EXPECT_FALSE(loop->enabled());
    EXPECT_FALSE(loop->puzzle);
    EXPECT_EQ(AnyBoardObject(), nullptr);
    EXPECT_TRUE(front->waiting());
}

TEST_F(FrontEndFixture, ExternalPictureIsPlayedOnTheFrameItArrives) {
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's picture.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("jigsaw_front_end_" + std::to_string(getpid()) + ".png");
    {
        std::vector<uint8_t> png = platform::EncodePNG(*RandomTexture(300, 200, 3u));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the front-end asks for it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    front->image = nullptr;
    front->pathToImage = "file://" + file.string();
    front->GeneratePuzzle();
    // A local file may have arrived within the call; until it has, play waits for it.
    if (front->waiting()) {
        EXPECT_FALSE(loop->enabled());
    }
    FramesUntilDownloaded();
    // One more frame is all that the front-end gets after the download has ended to put the board
    // in play.
    Frames(1);
    EXPECT_TRUE(loop->enabled());
    ASSERT_TRUE(loop->puzzle);
    EXPECT_EQ(loop->puzzle->gameObject().name(),
              "Puzzle_" + game::PictureNameOf("file://" + file.string()) + "_2x2");
    EXPECT_FALSE(front->waiting());
    std::filesystem::remove(file);
}

TEST_F(FrontEndFixture, ANewRequestReplacesOneStillWaiting) {
    front->image = nullptr;
    front->pathToImage = "file:///nowhere/at/all.png";
    front->GeneratePuzzle();
    FramesUntilDownloaded();
    // A failed download does not end the waiting; it lasts until a newer request takes over.
    EXPECT_TRUE(front->waiting());
    // The path stays set on purpose: a picture given directly takes precedence over it.
    front->image = Picture(400, 300, "pic");
    front->GeneratePuzzle();
    ASSERT_TRUE(loop->puzzle);
    EXPECT_FALSE(front->waiting());
    Frames(2);
    // Counts live backgrounds by name. Exactly one means that the replaced request has not added a
    // second one after the new board was framed.
    int backgrounds = 0;
    for (const auto& o : engine.objects())
        backgrounds += !o->destroyed() && o->name() == "pic_background";
    EXPECT_EQ(backgrounds, 1);
}

// Each request owns its result: a slow download that a newer request superseded never
// makes a board, and the front-end never plays the older request's board.
struct OverlappingRequests : FrontEndFixture {
    testing_support::LocalHttpServer server;

    // Serves a valid picture at the path and returns its address. Without a length the client
    // cannot tell that it has everything until the connection closes, so the download lasts for
    // about holdMs; with 0 it ends without that delay.
    std::string SlowPicture(const std::string& path, int holdMs) {
        testing_support::LocalHttpServer::Response r(
            Bytes(platform::EncodePNG(*RandomTexture(200, 200, 9u))));
        r.sendLength = false;  // ends when the server closes the connection
        r.holdMs = holdMs;
        server.Route(path, r);
        return server.Url(path);
    }
    static std::string Bytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }
    // Counts boards by the prefix "Puzzle_", in play or not, and skips destroyed objects that the
    // engine still lists. A board that nobody refers to any more is counted too, which is how an
    // orphan shows.
    int Boards() const {
        int boards = 0;
        for (const auto& o : engine.objects())
            boards += !o->destroyed() && o->name().rfind("Puzzle_", 0) == 0;
        return boards;
    }
    // Runs by the real clock and not by a number of frames, because the server's delay is real
    // time too. The short sleep keeps the loop from spinning.
    void FramesFor(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(OverlappingRequests, CutAndPlayWhileADownloadIsPendingLeavesNoOrphan) {
    front->image = nullptr;
    front->pathToImage = SlowPicture("/slow.png", 400);
    front->GeneratePuzzle();
    Frames(2);
    // Makes sure that the download is still under way; otherwise the rest of the test would not be
    // about overlapping requests.
    ASSERT_TRUE(front->waiting());

    front->image = Picture(400, 300, "pic");
    front->GeneratePuzzle();
    ASSERT_TRUE(loop->puzzle);
    game::PuzzleController* played = loop->puzzle.get();
    // 900 ms is well past the 400 ms that the server holds the answer, so a board from the older
    // request would have appeared by now.
    FramesFor(std::chrono::milliseconds(900));
    EXPECT_EQ(loop->puzzle.get(), played);
    EXPECT_EQ(generator->puzzle.get(), played);
    EXPECT_EQ(Boards(), 1);
    EXPECT_EQ(played->gameObject().name(), "Puzzle_pic_2x2");
}

TEST_F(OverlappingRequests, TheNewerDownloadIsPlayedEvenWhenTheOlderArrivesFirst) {
    // The test server answers one connection at a time, so the newer address is served only
    // after the older one's slow answer has ended.
    front->image = nullptr;
    const std::string older = SlowPicture("/older.png", 300);
    const std::string newer = SlowPicture("/newer.png", 0);
    front->pathToImage = older;
    front->GeneratePuzzle();
    Frames(2);
    front->pathToImage = newer;
    front->GeneratePuzzle();
    FramesUntilDownloaded();
    Frames(1);
    // Goes on after the newer picture is in play, to give a late result of the older request the
    // chance to do harm.
    FramesFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(loop->puzzle);
    EXPECT_TRUE(loop->enabled());
    // Both addresses serve a picture made with the same arguments, so the board's name is what
    // tells which request was played.
    EXPECT_EQ(loop->puzzle->gameObject().name(), "Puzzle_" + game::PictureNameOf(newer) + "_2x2");
    EXPECT_EQ(generator->puzzle.get(), loop->puzzle.get());
    EXPECT_EQ(Boards(), 1);
    EXPECT_FALSE(front->waiting());
}

// Prepared boards to switch between: two generated boards kept switched off as templates,
// and a background template for the first only.
struct SwitcherFixture : FrontEndFixture {
    game::ChoosePuzzleFromList* chooser = nullptr;
    platform::GameObject* templates[2] = {};
    platform::GameObject* backgroundTemplate = nullptr;

    SwitcherFixture() {
        generator->CreatePuzzleFromImage(Picture(200, 200, "first"));
        // Taken before the next cut, which points generator->puzzle at the second board. The first
        // board stays in the engine.
        templates[0] = &generator->puzzle->gameObject();
        generator->CreatePuzzleFromImage(Picture(300, 200, "second"));
        templates[1] = &generator->puzzle->gameObject();
        // Made by the second board but listed below with the first: a background template is tied
        // to a board only by its entry in the list.
        backgroundTemplate =
            &generator->puzzle->GenerateBackground(Picture(20, 20, "bg"))->gameObject();
        for (auto* t : templates)
            t->SetActive(false);
        backgroundTemplate->SetActive(false);

        platform::GameObject* go = engine.CreateObject("Chooser");
        // Switched off before the component is added, so the chooser cannot start while its list
        // is still empty. Each test activates it once its setup is complete.
        go->SetActive(false);
        chooser = go->AddComponent<game::ChoosePuzzleFromList>();
        chooser->gameController = loop;
        chooser->puzzlePosition = {1.0f, 2.0f, 0.0f};
        chooser->puzzles = {{templates[0]->GetComponent<game::PuzzleController>(),
                             backgroundTemplate->GetComponent<platform::Renderer>()},
                            {templates[1]->GetComponent<game::PuzzleController>(), nullptr}};
    }
};

TEST_F(SwitcherFixture, ActivationPutsTheActivePuzzleInPlayOnce) {
    chooser->gameObject().SetActive(true);
    // The chooser switches itself off once it has put its puzzle in play, so it does not do so
    // again on later frames.
    EXPECT_FALSE(chooser->enabled());
    ASSERT_TRUE(loop->puzzle);
    platform::GameObject& copy = loop->puzzle->gameObject();
    EXPECT_NE(&copy, templates[0]);
    EXPECT_EQ(copy.name(), "Puzzle_first_2x2");
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.transform().position(), Vector3(1.0f, 2.0f, 0.0f));
    int pieces = 0;
    // Counts only children named as pieces, so that other children of the board do not matter; 2 x
    // 2 gives 4.
    for (platform::Transform* child : copy.transform().children())
        pieces += child->gameObject().name().rfind("piece_", 0) == 0;
    EXPECT_EQ(pieces, 4);
    // A copy of the background template (the play loop then fits it to the board).
    ASSERT_TRUE(loop->background);
    EXPECT_NE(&loop->background->gameObject(), backgroundTemplate);
    EXPECT_EQ(loop->background->gameObject().name(), "bg_background");
    EXPECT_TRUE(loop->enabled());
}

TEST_F(SwitcherFixture, SwitchingKeepsEarlierCopiesAndABackgroundWhenTheEntryHasNone) {
    chooser->gameObject().SetActive(true);
    platform::GameObject* firstCopy = &loop->puzzle->gameObject();
    platform::Renderer* firstBackground = loop->background.get();
    chooser->SwitchPuzzle(1);
    EXPECT_EQ(chooser->activePuzzle, 1);
    ASSERT_TRUE(loop->puzzle);
    EXPECT_EQ(loop->puzzle->gameObject().name(), "Puzzle_second_2x2");
    // The earlier copy is hidden, not destroyed. Its background stays in play because the second
    // entry brings none to replace it.
    EXPECT_FALSE(firstCopy->activeSelf());
    EXPECT_FALSE(firstCopy->destroyed());
    EXPECT_EQ(loop->background.get(), firstBackground);
    EXPECT_FALSE(firstBackground->gameObject().destroyed());
    EXPECT_TRUE(loop->enabled());
}

TEST_F(SwitcherFixture, AnIndexOutsideTheListWarnsAndPlayGoesOn) {
    chooser->gameObject().SetActive(true);
    game::PuzzleController* current = loop->puzzle.get();
    // Starts after the activation, so only the two bad switches are counted. With two entries the
    // valid indexes are 0 and 1; 2 is the first past the end.
    platform::LogCapture log;
    chooser->SwitchPuzzle(2);
    chooser->SwitchPuzzle(-1);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 2);
    EXPECT_TRUE(
        log.Contains(platform::LogLevel::Warning,
                     "Saved puzzle number is out of Puzzles list in ChoosePuzzle component"));
    EXPECT_EQ(loop->puzzle.get(), current);
    EXPECT_TRUE(loop->enabled());
    EXPECT_EQ(chooser->activePuzzle, 0);
}

TEST_F(SwitcherFixture, WithoutAPlayLoopItTakesTheOneOnItsOwnObject) {
    chooser->gameController = nullptr;
    // Added while the object is still inactive, so it is there to be found when the activation
    // below makes the chooser look for a loop.
    auto* own = chooser->gameObject().AddComponent<GameController>();
    own->set_enabled(false);
    platform::LogCapture log;
    chooser->gameObject().SetActive(true);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "There's no GameController assigned to ChoosePuzzle component"));
    EXPECT_EQ(chooser->gameController.get(), own);
    ASSERT_TRUE(own->puzzle);
    EXPECT_EQ(own->puzzle->gameObject().name(), "Puzzle_first_2x2");
}

TEST(Rotation, StepsTurnAboutTheOwnAxisAndUndoEachOther) {
    platform::Engine engine;
    platform::GameObject* o = engine.CreateObject("Turner");
    // Tilted at the start, so that a turn about the object's own axis differs from one about the
    // world's. The expected value multiplies the step on the right, which applies it in the
    // object's own frame.
    o->transform().set_eulerAngles({30.0f, 0.0f, 0.0f});
    auto* r = o->AddComponent<game::Rotation>();
    const platform::Quaternion before = o->transform().rotation();
    r->RotateLeft();
    const platform::Quaternion expected = before * platform::EulerDegrees(0.0f, 0.0f, 10.0f);
    // A quaternion and its negative are the same rotation, so the dot product of two equal ones is
    // 1 or -1; the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), expected)), 1.0f, 1e-6f);
    r->RotateRight();
    EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), before)), 1.0f, 1e-6f);
    // A frame alone must not turn the object: the turn below is still reckoned from the starting
    // rotation.
    engine.Step(kStep);
    r->rotationSpeed = 90.0f;
    r->rotationAxis = {0.0f, 1.0f, 0.0f};
    r->RotateRight();
    // The speed is the angle of one call in degrees, and right is the negative direction, so 90
    // about y becomes -90.
    const platform::Quaternion turned = before * platform::EulerDegrees(0.0f, -90.0f, 0.0f);
    EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), turned)), 1.0f, 1e-6f);
}

}  // namespace
