// The generation screen played headless by replayed mouse input: the sliders set 4 columns
// and 3 rows, the cut button cuts the default picture, and every piece is dragged home until
// the win panel shows. A missing picture given with --picture ends in a warning and the
// failure panel, and a picture dropped on the window afterwards is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "board/puzzle_controller.h"
#include "core/log.h"
#include "core/texture.h"
#include "e2e/headless_run.h"
#include "formats/png_encoder.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation/runtime_generation.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_layout.h"
#include "play/game_controller.h"
#include "shell/game_main.h"
#include "shell/generation_bar.h"
#include "shell/generation_screen.h"

using namespace platform;

namespace {

constexpr int kSeed = 517;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The top bar's widgets, in pixels from the bottom-left (the canvas matches the screen one
// to one): both sliders run from 2 to 35 over 220 pixels.
constexpr float kBarY = kHeight - 30;
constexpr float kColumnsLeft = 376;
constexpr float kRowsLeft = 734;
constexpr float kSliderWidth = 220;
constexpr float kCutX = kWidth - 16 - 110;
// Pointer positions that stay clear of every widget: below the top bar, inside the window.
constexpr float kSafeMargin = 6;
constexpr float kSafeTop = kHeight - 66;
// More than the camera's double-tap window (0.3 s) between two releases.
constexpr int kGapFrames = 25;
constexpr int kDragFrames = 20;
// After the cut: the play loop has started and the pieces have glided to their places.
constexpr int kSettleFrames = 30;

float SliderX(float left, float value) {
    return left + (value - 2.0f) / 33.0f * kSliderWidth;
}

std::filesystem::path TempDir(const std::string& name) {
    return e2e::TempDir("generation", name);
}

AppOptions Headless(const std::filesystem::path& dataDir, long long frames) {
    return e2e::HeadlessRun("RuntimeGeneration", dataDir, frames, kSeed);
}

std::string Pixel(float v) {
    std::ostringstream s;
    s << std::lround(v);
    return s.str();
}

void Drag(std::ostringstream& script, long long& frame, Vector2 from, Vector2 to) {
    script << "@ " << frame << "\ndrag " << Pixel(from.x) << ' ' << Pixel(from.y) << ' '
           << Pixel(to.x) << ' ' << Pixel(to.y) << ' ' << kDragFrames << "\n";
    frame += kDragFrames + 1 + kGapFrames;
}

void Click(std::ostringstream& script, long long& frame, Vector2 at) {
    script << "@ " << frame << "\nmouse down " << Pixel(at.x) << ' ' << Pixel(at.y)
           << "\n+ 1\nmouse up " << Pixel(at.x) << ' ' << Pixel(at.y) << "\n";
    frame += 1 + kGapFrames;
}

// The screen opens with its own 6 x 4 board, played with the level's tools in the bar; the
// pause panel's Cut again asks first, then offers the grid: the handles go from 6 columns to 4
// and from 4 rows to 3, then the cut button is pressed. Frames count from the grid's offer.
long long ScriptSetUp(std::ostringstream& script) {
    script << "wait GatherButton\n+ 5\nclick PauseButton\nwait CutAgainButton\n+ 5\n"
              "click CutAgainButton\nwait ConfirmCutButton\n+ 5\nclick ConfirmCutButton\n"
              "wait ColumnsSlider\n";
    long long frame = 10;
    Drag(script, frame, {SliderX(kColumnsLeft, 6), kBarY}, {SliderX(kColumnsLeft, 4), kBarY});
    Drag(script, frame, {SliderX(kRowsLeft, 4), kBarY}, {SliderX(kRowsLeft, 3), kBarY});
    Click(script, frame, {kCutX, kBarY});
    return frame + kSettleFrames;
}

game::GameController* PlayLoop(Engine& e) {
    return e.FindObjectOfType<game::GameController>();
}

// One piece's drag: from a visible point of its box to where the pointer must be released
// for the piece to land on its home.
struct Move {
    int id = -1;
    Vector2 from{0.0f};
    Vector2 to{0.0f};
};

struct Layout {
    int generatorCols = 0;
    int generatorRows = 0;
    std::string colsLabel;
    std::string rowsLabel;
    std::string boardName;
    int pieceCount = 0;
    std::vector<Move> moves;  // the top-most piece first
    std::string problem;      // why a piece cannot be reached, when one cannot
};

Layout ReadLayout(Engine& e) {
    Layout layout;
    auto* frontEnd = e.FindObjectOfType<game::RuntimeGeneration>();
    if (frontEnd && frontEnd->puzzleGenerator) {
        layout.generatorCols = frontEnd->puzzleGenerator->cols;
        layout.generatorRows = frontEnd->puzzleGenerator->rows;
    }
    if (frontEnd && frontEnd->cols)
        layout.colsLabel = frontEnd->cols->text;
    if (frontEnd && frontEnd->rows)
        layout.rowsLabel = frontEnd->rows->text;
    game::GameController* loop = PlayLoop(e);
    if (!loop || !loop->puzzle || !loop->gameCamera)
        return layout;
    game::PuzzleController& board = *loop->puzzle;
    const Camera& camera = *loop->gameCamera;
    layout.boardName = board.gameObject().name();
    layout.pieceCount = static_cast<int>(board.pieces.size());
    auto safe = [](Vector2 p) {
        return p.x >= kSafeMargin && p.x <= kWidth - kSafeMargin && p.y >= kSafeMargin &&
               p.y <= kSafeTop;
    };
    // Picking takes the piece in front, scattering puts later pieces in front and a piece
    // sent home leaves the list: taking them from the back always grabs the one aimed at.
    for (auto it = board.movedPieces.rbegin(); it != board.movedPieces.rend(); ++it) {
        const game::PuzzlePiece& piece = board.pieces[static_cast<size_t>(*it)];
        const Bounds box = piece.bounds();
        // Scattered pieces may hang over the window's edge: aim at the middle of the part
        // that is on screen and clear of the widgets.
        const Vector3 lo = camera.WorldToScreenPoint(box.min());
        const Vector3 hi = camera.WorldToScreenPoint(box.max());
        const float x0 = std::max(std::min(lo.x, hi.x), kSafeMargin + 1);
        const float x1 = std::min(std::max(lo.x, hi.x), kWidth - kSafeMargin - 1);
        const float y0 = std::max(std::min(lo.y, hi.y), kSafeMargin + 1);
        const float y1 = std::min(std::max(lo.y, hi.y), kSafeTop - 1);
        const Vector3 home = board.transform().TransformPoint(piece.startPosition);
        Move m;
        m.id = *it;
        m.from = Vector2((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        // The mouse keeps the point it took the piece by under it.
        const Vector3 grab = camera.ScreenToWorldPoint(Vector3(m.from.x, m.from.y, 0.0f));
        const Vector3 shift = home - piece.transform->position();
        const Vector3 to =
            camera.WorldToScreenPoint(Vector3(grab.x + shift.x, grab.y + shift.y, 0));
        m.to = Vector2(to.x, to.y);
        if (x0 >= x1 || y0 >= y1 || !safe(m.to)) {
            layout.problem = "piece " + std::to_string(m.id) + " cannot be dragged home on screen";
            return layout;
        }
        layout.moves.push_back(m);
    }
    return layout;
}

TEST(RuntimeGenerationScene, SlidersSetFourByThreeAndReplayedDragsSolveTheCutBoard) {
    auto dir = TempDir("solve");
    std::ostringstream setUp;
    const long long afterCut = ScriptSetUp(setUp);
    std::ofstream(dir / "setup.txt") << setUp.str();

    // First run: the sliders and the cut, then where the seed scattered the new board.
    std::ofstream(dir / "setup.txt", std::ios::app) << "@ " << afterCut << "\nquit\n";
    AppOptions first = Headless(dir / "layout-data", afterCut + 3000);
    first.script = (dir / "setup.txt").string();
    Layout layout;
    game::GameRunHooks readLayout;
    readLayout.onFinish = [&](Engine& e) { layout = ReadLayout(e); };
    ASSERT_EQ(game::RunGame(first, readLayout), 0);
    EXPECT_EQ(layout.generatorCols, 4);
    EXPECT_EQ(layout.generatorRows, 3);
    EXPECT_EQ(layout.colsLabel, "4");
    EXPECT_EQ(layout.rowsLabel, "3");
    ASSERT_EQ(layout.pieceCount, 12);
    EXPECT_TRUE((layout.boardName == "Puzzle_default_picture_4x3")) << layout.boardName;
    ASSERT_TRUE(layout.problem.empty()) << layout.problem;
    ASSERT_EQ(static_cast<int>(layout.moves.size()), 12) << "every piece starts away from home";

    // Second run, same seed and the same set-up: then one drag per piece.
    std::ostringstream script;
    script << setUp.str();
    long long frame = afterCut;
    for (const Move& m : layout.moves)
        Drag(script, frame, m.from, m.to);
    script << "@ " << frame + 30 << "\nquit\n";
    std::ofstream(dir / "solve.txt") << script.str();

    AppOptions second = Headless(dir / "solve-data", frame + 3000);
    second.script = (dir / "solve.txt").string();
    second.screenshot = (dir / "solved.png").string();
    std::string boardName;
    int movedLeft = -1;
    bool assembled = false, finished = false, winShown = false;
    game::GameRunHooks check;
    check.onFinish = [&](Engine& e) {
        game::GameController* loop = PlayLoop(e);
        if (!loop || !loop->puzzle)
            return;
        boardName = loop->puzzle->gameObject().name();
        movedLeft = static_cast<int>(loop->puzzle->movedPieces.size());
        assembled = loop->puzzle->IsAssembled();
        finished = loop->isGameFinished();
        winShown = loop->winUI && loop->winUI->activeInHierarchy();
    };
    ASSERT_EQ(game::RunGame(second, check), 0);
    EXPECT_EQ(boardName, layout.boardName);
    EXPECT_EQ(movedLeft, 0);
    EXPECT_TRUE(assembled);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(winShown);

    // Kept after a failure: the scripts and the last frame show what went wrong.
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

// A board of one's own picture is played with the level's tools: the bar shows the count, the
// time played, Gather, Find, Undo, Redo and Edges while the cutting controls step aside, and
// they work; the pause panel's Cut again asks first, and Keep playing keeps the board.
TEST(RuntimeGenerationScene, AnOwnBoardHasTheLevelsBarAndCuttingAgainAsksFirst) {
    auto dir = TempDir("bar");
    std::ofstream(dir / "bar.txt")
        << "wait GatherButton\n+ 5\nclick EdgesToggle\n+ 10\nclick HintButton\n+ 60\n"
           "click UndoButton\n+ 30\nclick GatherButton\n+ 30\nclick FindButton\n+ 30\n"
           "click PauseButton\nwait CutAgainButton\n+ 5\nclick CutAgainButton\n"
           "wait ConfirmCutButton\n+ 5\nclick KeepPlayingButton\n+ 10\nquit\n";
    AppOptions options = Headless(dir / "data", 3000);
    options.script = (dir / "bar.txt").string();
    std::vector<std::string> progress;
    bool toolsShown = false, cutHidden = false, edgesOn = false, askedStill = true;
    std::string played;
    Ref<GameObject> boardAtStart;
    bool sameBoard = false;
    game::GameRunHooks hooks;
    hooks.onFrame = [&](Engine& e, long long) {
        game::GameController* loop = PlayLoop(e);
        if (!loop || !loop->progressUI)
            return;
        if (progress.empty() || progress.back() != loop->progressUI->text)
            progress.push_back(loop->progressUI->text);
        if (!toolsShown && e.Find("GatherButton")) {
            toolsShown = e.Find("FindButton") && e.Find("UndoButton") && e.Find("RedoButton") &&
                         e.Find("EdgesToggle") && e.Find("Played") && e.Find("Progress");
            cutHidden = !e.Find("CutButton") && !e.Find("ColumnsSlider");
            if (loop->puzzle)
                boardAtStart = Ref<GameObject>(&loop->puzzle->gameObject());
        }
    };
    hooks.onFinish = [&](Engine& e) {
        game::GameController* loop = PlayLoop(e);
        ASSERT_TRUE(loop && loop->puzzle);
        edgesOn = loop->aids().edgeFilter && loop->aids().edgeFilter->edgePiecesOnly();
        played = loop->playedTimeUI ? loop->playedTimeUI->text : "";
        sameBoard = boardAtStart.get() == &loop->puzzle->gameObject();
        askedStill = e.Find("CutConfirm") != nullptr;
    };
    ASSERT_EQ(game::RunGame(options, hooks), 0);
    EXPECT_TRUE(toolsShown);
    EXPECT_TRUE(cutHidden) << "Cut and play leaves the bar during play";
    EXPECT_TRUE(edgesOn);
    // The hint sends a piece home, Undo takes it back.
    const std::vector<std::string> counts = {"0 / 24", "1 / 24", "0 / 24"};
    EXPECT_TRUE(std::search(progress.begin(), progress.end(), counts.begin(), counts.end()) !=
                progress.end())
        << ::testing::PrintToString(progress);
    EXPECT_NE(played, "");
    EXPECT_NE(played, "0:00");
    EXPECT_FALSE(askedStill) << "Keep playing closes the question";
    EXPECT_TRUE(sameBoard) << "no cut without the answer";
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

TEST(RuntimeGenerationScene, MissingPictureWarnsAndADroppedPictureIsCutAfterwards) {
    auto dir = TempDir("bad-picture");
    const auto missing = dir / "no such picture.png";
    const auto dropped = dir / "my photo.png";
    {
        Texture picture(320, 240, false);
        std::vector<Color32> pixels(320 * 240);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = Color32(static_cast<uint8_t>(i % 320), static_cast<uint8_t>(i / 320 % 240),
                                140, 255);
        picture.SetPixels32(pixels);
        SavePNGFile(dropped.string(), picture);
    }

    struct Seen {
        bool ran = false;
        std::string scene;
        game::GenerationScreen::Phase phase = game::GenerationScreen::Phase::Idle;
        bool failedPanelShown = false;
        bool hasBoard = true;
        bool playing = true;
        int pieces = 0;
        int pictureWidth = 0;
        int pictureHeight = 0;
    };
    auto look = [](Engine& e) {
        Seen s;
        s.ran = true;
        s.scene = e.scenes().activeSceneName();
        if (auto* screen = e.FindObjectOfType<game::GenerationScreen>()) {
            s.phase = screen->phase();
            s.failedPanelShown = screen->failedPanel && screen->failedPanel->activeInHierarchy();
        }
        game::GameController* loop = PlayLoop(e);
        s.hasBoard = loop && loop->puzzle;
        s.playing = loop && loop->enabled();
        if (s.hasBoard)
            s.pieces = static_cast<int>(loop->puzzle->pieces.size());
        if (auto* generator = e.FindObjectOfType<game::PuzzleGenerator_Runtime>()) {
            if (TexturePtr source = generator->GetSourceImage()) {
                s.pictureWidth = source->width();
                s.pictureHeight = source->height();
            }
        }
        return s;
    };

    // Only the missing picture.
    AppOptions bad = Headless(dir / "data", 90);
    bad.picture = missing.string();
    Seen failed;
    game::GameRunHooks lookAtFailure;
    lookAtFailure.onFinish = [&](Engine& e) { failed = look(e); };
    {
        LogCapture log;
        ASSERT_EQ(game::RunGame(bad, lookAtFailure), 0);
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "Probably this is wrong external source: file://" +
                                                dir.generic_string() + "/no%20such%20picture.png"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
    ASSERT_TRUE(failed.ran) << "the game stopped before its last frame";
    EXPECT_EQ(failed.scene, "RuntimeGeneration");
    EXPECT_EQ(failed.phase, game::GenerationScreen::Phase::Failed);
    EXPECT_TRUE(failed.failedPanelShown);
    EXPECT_FALSE(failed.hasBoard);
    EXPECT_FALSE(failed.playing);

    // The same start, then the player drops a picture on the window.
    std::ofstream(dir / "drop.txt") << "@ 60\ndrop " << dropped.string() << "\n";
    AppOptions recovered = Headless(dir / "data", 240);
    recovered.picture = missing.string();
    recovered.script = (dir / "drop.txt").string();
    Seen cut;
    game::GameRunHooks lookAtCut;
    lookAtCut.onFinish = [&](Engine& e) { cut = look(e); };
    ASSERT_EQ(game::RunGame(recovered, lookAtCut), 0);
    EXPECT_EQ(cut.phase, game::GenerationScreen::Phase::Idle);
    EXPECT_FALSE(cut.failedPanelShown);
    EXPECT_TRUE(cut.hasBoard);
    EXPECT_TRUE(cut.playing);
    EXPECT_EQ(cut.pieces, 6 * 4) << "the sliders' columns and rows";
    EXPECT_EQ(cut.pictureWidth, 320);
    EXPECT_EQ(cut.pictureHeight, 240);

    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

// Tab, Space, Ctrl+Z and then a dropped picture: the keys brought a piece into view (moving
// the view), and the board cut from the dropped picture used to stand wherever the view had
// gone, its pieces saved there, so that the same puzzle opened again found an empty table.
// The new board stands where the first one did, and every piece lies on its table.
TEST(RuntimeGenerationScene, KeyboardPlayUndoAndADroppedPictureLeaveTheNewBoardInPlace) {
    auto dir = TempDir("keys-then-drop");
    const auto dropped = dir / "dropped.png";
    {
        Texture picture(300, 200, false);
        std::vector<Color32> pixels(300 * 200);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] =
                Color32(static_cast<uint8_t>(i % 300), static_cast<uint8_t>(i / 300), 90, 255);
        picture.SetPixels32(pixels);
        SavePNGFile(dropped.string(), picture);
    }
    std::ofstream(dir / "keys.txt")
        << "wait piece_0x0 3000\n+ 30\n"
           "key press Tab\n+ 5\nkey press Space\n+ 5\n"
           "key down LeftCtrl\n+ 1\nkey press Z\n+ 2\n"
           "key up LeftCtrl\n+ 2\nkey press Tab\n+ 5\n"
           "drop "
        << dropped.string() << "\n+ 10\nwait piece_0x0 3000\n+ 60\nquit\n";
    AppOptions options = Headless(dir / "data", 3000);
    options.gridColumns = 18;
    options.gridRows = 11;
    options.script = (dir / "keys.txt").string();
    bool sawFirst = false;
    platform::Vector3 firstCentre{0.0f}, lastCentre{0.0f};
    std::string lastBoard;
    int outside = -1;
    game::GameRunHooks hooks;
    hooks.onFrame = [&](Engine& e, long long) {
        game::GameController* loop = PlayLoop(e);
        if (!sawFirst && loop && loop->puzzle && loop->enabled()) {
            sawFirst = true;
            firstCentre = loop->puzzle->puzzleBounds.center;
        }
    };
    hooks.onFinish = [&](Engine& e) {
        game::GameController* loop = PlayLoop(e);
        if (!loop || !loop->puzzle)
            return;
        const game::PuzzleController& board = *loop->puzzle;
        lastBoard = board.gameObject().name();
        lastCentre = board.puzzleBounds.center;
        const platform::Bounds reach = board.TableReach();
        outside = 0;
        for (int id : board.movedPieces) {
            const platform::Vector3 c = board.pieces[static_cast<size_t>(id)].bounds().center;
            if (c.x < reach.min().x || c.x > reach.max().x || c.y < reach.min().y ||
                c.y > reach.max().y)
                ++outside;
        }
    };
    ASSERT_EQ(game::RunGame(options, hooks), 0);
    ASSERT_TRUE(sawFirst);
    EXPECT_NE(lastBoard.find("dropped"), std::string::npos) << lastBoard;
    EXPECT_NEAR(lastCentre.x, firstCentre.x, 1e-3f);
    EXPECT_NEAR(lastCentre.y, firstCentre.y, 1e-3f);
    EXPECT_EQ(outside, 0);

    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

// The win panel's buttons, measured on the screen once the panel has opened: none overlaps
// another or the panel's texts, and all lie inside the panel and the window.
TEST(RuntimeGenerationScene, TheWinPanelsButtonsStandApartOnLargeAndSmallScreens) {
    const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        auto dir = TempDir("win-panel-" + std::to_string(width));
        std::ofstream(dir / "win.txt") << "wait CutAgainButton 20000\n+ 60\nquit\n";
        AppOptions options = Headless(dir / "data", 30000);
        options.width = width;
        options.height = height;
        options.gridColumns = 2;
        options.gridRows = 2;
        options.autoplay = true;
        options.script = (dir / "win.txt").string();
        struct Box {
            std::string name;
            Vector2 lo, hi;
        };
        std::vector<Box> boxes;
        game::GameRunHooks hooks;
        hooks.onFinish = [&](Engine& e) {
            platform::LayoutCanvases(e);
            GameObject* panel = e.Find("WinPanel");
            if (!panel)
                return;
            for (const char* name : {"WinPanel", "Title", "Line", "Story", "ReplayButton",
                                     "CutAgainButton", "MenuButton"}) {
                for (const auto& o : e.objects()) {
                    const auto* rect = o->GetComponent<platform::RectTransform>();
                    if (o->name() != name || !rect || !o->activeInHierarchy() ||
                        (o.get() != panel && o->transform().parent() != &panel->transform()))
                        continue;
                    const auto corners = rect->ScreenCorners();
                    boxes.push_back(
                        {name, glm::min(corners[0], corners[2]), glm::max(corners[0], corners[2])});
                }
            }
        };
        ASSERT_EQ(game::RunGame(options, hooks), 0);
        ASSERT_EQ(boxes.size(), 7u) << "the panel, its three texts and three buttons";
        const Box& panel = boxes.front();
        EXPECT_GE(panel.lo.x, 0.0f);
        EXPECT_GE(panel.lo.y, 0.0f);
        EXPECT_LE(panel.hi.x, static_cast<float>(width));
        EXPECT_LE(panel.hi.y, static_cast<float>(height));
        for (size_t a = 1; a < boxes.size(); ++a) {
            EXPECT_GE(boxes[a].lo.x, panel.lo.x - 0.5f) << boxes[a].name;
            EXPECT_GE(boxes[a].lo.y, panel.lo.y - 0.5f) << boxes[a].name;
            EXPECT_LE(boxes[a].hi.x, panel.hi.x + 0.5f) << boxes[a].name;
            EXPECT_LE(boxes[a].hi.y, panel.hi.y + 0.5f) << boxes[a].name;
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                const bool apart = boxes[a].hi.x <= boxes[b].lo.x ||
                                   boxes[b].hi.x <= boxes[a].lo.x ||
                                   boxes[a].hi.y <= boxes[b].lo.y || boxes[b].hi.y <= boxes[a].lo.y;
                EXPECT_TRUE(apart) << boxes[a].name << " overlaps " << boxes[b].name;
            }
        }
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }
}

TEST(RuntimeGenerationScene, GridFromTheCommandLineSetsTheFirstCutAndTheSliders) {
    auto dir = TempDir("grid");
    AppOptions options = Headless(dir / "data", 40);
    options.gridColumns = 9;
    options.gridRows = 7;
    Layout layout;
    std::vector<float> sliderValues;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        layout = ReadLayout(e);
        for (const auto& object : e.objects()) {
            for (Slider* slider : object->GetComponents<Slider>())
                sliderValues.push_back(slider->value());
        }
    };
    ASSERT_EQ(game::RunGame(options, hooks), 0);
    EXPECT_EQ(layout.generatorCols, 9);
    EXPECT_EQ(layout.generatorRows, 7);
    EXPECT_EQ(layout.colsLabel, "9");
    EXPECT_EQ(layout.rowsLabel, "7");
    EXPECT_EQ(layout.pieceCount, 9 * 7) << "the first cut uses the grid given";
    EXPECT_EQ(sliderValues, (std::vector<float>{9, 7})) << "columns slider, then rows slider";

    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

}  // namespace
