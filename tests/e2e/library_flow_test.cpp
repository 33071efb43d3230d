// The picture library as a player uses it, in-process and headless: from the menu to the
// library, a picture of a fresh Pictures folder cut into the 24-piece choice and solved by
// the built-in player, then back through the menu to the library, which shows it finished.
// A puzzle left half done opens again from the "Continue" row with its pieces where they
// were and the shapes it was cut with, and deleting it forgets every saved key of its board:
// cut again, it starts with nothing played. A shape style chosen in the panel is the one the
// puzzle is cut in, and continued, it is cut in that style again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board_save.h"
#include "board/puzzle_controller.h"
#include "core/log.h"
#include "e2e/headless_run.h"
#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "generation/puzzle_generator_runtime.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/graphic.h"
#include "play/game_controller.h"
#include "shell/game_main.h"
#include "shell/library_records.h"
#include "shell/picture_library.h"
#include "support/board_keys.h"

namespace {

namespace fs = std::filesystem;
using platform::Engine;

class LibraryFlow : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = e2e::TempDir("LibraryFlow",
                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "Pictures");
        fs::copy_file(fs::path(JIGSAW_SOURCE_DIR) / "assets/pictures/level3.png",
                      dir_ / "Pictures" / "lake.png");
        std::ofstream(dir_ / "Pictures" / "notes.txt") << "not a picture";
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(dir_);
    }

    platform::AppOptions Run(const std::string& scene, const std::string& name,
                             const std::string& script, long long frames, bool autoplay,
                             int seed = 11) {
        platform::AppOptions o = e2e::HeadlessRun(scene, dir_ / "data", frames, seed);
        std::ofstream(dir_ / (name + ".txt")) << script;
        o.script = (dir_ / (name + ".txt")).string();
        o.picturesDir = (dir_ / "Pictures").string();
        o.autoplay = autoplay;
        o.noAds = true;
        return o;
    }

    fs::path dir_;
};

struct LibraryView {
    std::string scene;
    std::vector<game::LibraryPuzzle> puzzles;
    std::vector<std::string> addresses;
};

LibraryView ReadLibrary(Engine& e) {
    LibraryView v;
    v.scene = e.scenes().activeSceneName();
    if (auto* library = e.FindObjectOfType<game::PictureLibrary>()) {
        v.puzzles = library->puzzles();
        for (const auto& entry : library->entries())
            v.addresses.push_back(entry.address);
    }
    return v;
}

TEST_F(LibraryFlow, MenuLibraryPictureTwentyFourPiecesSolvedAndShownFinished) {
    const std::string script =
        "wait LibraryButton\n"
        "click LibraryButton\n"
        "wait Picture1\n"
        "+ 2\n"
        "click Picture1\n"
        "wait Pieces24\n"
        "click Pieces24\n"
        "wait CutAgainButton 20000\n"
        "+ 5\n"
        "click MenuButton\n"
        "wait LibraryButton 2000\n"
        "click LibraryButton\n"
        "wait Continue1\n"
        "+ 5\n"
        "quit\n";
    platform::LogCapture log;
    LibraryView view;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) { view = ReadLibrary(e); };
    ASSERT_EQ(game::RunGame(Run("MainMenu", "solve", script, 30000, true), hooks), 0);

    EXPECT_TRUE(log.ContainsText("Library: file://")) << "no picture was chosen";
    EXPECT_TRUE(log.ContainsText("is cut into 6 x 4 pieces"));
    EXPECT_EQ(view.scene, "Library");
    ASSERT_EQ(view.puzzles.size(), 1u);
    const game::LibraryPuzzle& p = view.puzzles[0];
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.cols, 6);
    EXPECT_EQ(p.rows, 4);
    EXPECT_EQ(p.placed, 24);
    EXPECT_GT(p.playedSeconds, 0.5f);
    EXPECT_NE(p.address.find("lake.png"), std::string::npos);
    EXPECT_EQ(p.board.rfind("Puzzle_lake-", 0), 0u) << p.board;
    // No style was chosen: the curves.
    EXPECT_EQ(p.style, game::ShapeStyle::Curves);
    // The folder's picture is first; the text file is not listed.
    ASSERT_FALSE(view.addresses.empty());
    EXPECT_NE(view.addresses[0].find("lake.png"), std::string::npos);
    for (const std::string& a : view.addresses)
        EXPECT_EQ(a.find("notes.txt"), std::string::npos);
}

// The cut's edges, cell by cell: the shapes of the pieces.
std::string EdgeLayout(Engine& e) {
    std::string s;
    if (auto* generator = e.FindObjectOfType<game::PuzzleGenerator_Runtime>()) {
        for (const game::PuzzleElement& cell : generator->grid())
            s += std::to_string(cell.bottom) + std::to_string(cell.right) + ",";
    }
    return s;
}

struct PlayView {
    std::string board;
    size_t loose = 0;
    game::PlayStats stats;
    int hintsLeft = 0, hintLimit = 0;
    std::string edges;
    int seed = -1;
};

PlayView ReadPlay(Engine& e) {
    PlayView v;
    auto* play = e.FindObjectOfType<game::GameController>();
    if (!play || !play->puzzle)
        return v;
    v.board = play->puzzle->gameObject().name();
    v.loose = play->puzzle->movedPieces.size();
    v.stats = play->aids().statistics->stats();
    v.hintsLeft = play->remainingHintCount();
    v.hintLimit = play->hintLimit;
    v.edges = EdgeLayout(e);
    if (auto* generator = e.FindObjectOfType<game::PuzzleGenerator_Runtime>())
        v.seed = generator->puzzleSeed();
    return v;
}

TEST_F(LibraryFlow, PuzzleInProgressOpensWhereItWasLeftAndCanBeDeleted) {
    // First run: a hint and the built-in player place a few pieces, then the game quits half
    // done.
    const std::string start =
        "wait Picture1\n"
        "+ 2\n"
        "click Picture1\n"
        "wait Pieces24\n"
        "click Pieces24\n"
        "wait piece_0x0 3000\n"
        "+ 150\n"
        "quit\n";
    game::GameRunHooks firstHooks;
    PlayView first;
    bool hinted = false;
    firstHooks.onFrameStart = [&](Engine& e, long long) {
        auto* play = e.FindObjectOfType<game::GameController>();
        if (!hinted && play && play->puzzle && play->isActiveAndEnabled()) {
            play->ShowHint();
            hinted = true;
        }
    };
    firstHooks.onFinish = [&](Engine& e) { first = ReadPlay(e); };
    ASSERT_EQ(game::RunGame(Run("Library", "start", start, 3000, true), firstHooks), 0);
    const std::string board = first.board;
    ASSERT_FALSE(board.empty());
    ASSERT_GT(first.loose, 0u) << "the board was finished before quitting";
    ASSERT_LT(first.loose, 24u) << "no piece was placed before quitting";
    ASSERT_GT(first.stats.moves, 0);
    ASSERT_EQ(first.stats.hintsUsed, 1);
    ASSERT_GT(first.stats.elapsed, 2.0f);
    EXPECT_EQ(first.seed, 11);

    // Second run, on another clock: the Continue row offers it with its count; choosing it
    // opens it as left, cut into the same shapes.
    const std::string resume =
        "wait Continue1\n"
        "+ 5\n"
        "click Continue1\n"
        "wait piece_0x0 3000\n"
        "+ 30\n"
        "quit\n";
    platform::LogCapture log;
    game::GameRunHooks secondHooks;
    PlayView resumed;
    secondHooks.onFinish = [&](Engine& e) { resumed = ReadPlay(e); };
    ASSERT_EQ(game::RunGame(Run("Library", "resume", resume, 3000, false, 500), secondHooks), 0);
    EXPECT_EQ(resumed.board, board);
    EXPECT_EQ(resumed.loose, first.loose);
    EXPECT_EQ(resumed.edges, first.edges) << "the pieces were cut into other shapes";
    EXPECT_EQ(resumed.seed, 11);
    EXPECT_EQ(resumed.stats.moves, first.stats.moves);
    EXPECT_TRUE(log.ContainsText("where it was left"));
    EXPECT_FALSE(log.ContainsText("No saved data found for: " + board + "\n"));

    // Third run: the delete button forgets it and every key of its board, found by name.
    const std::string remove =
        "wait Delete1\n"
        "+ 5\n"
        "click Delete1\n"
        "+ 5\n"
        "quit\n";
    LibraryView view;
    std::vector<std::string> keysLeft;
    game::GameRunHooks thirdHooks;
    thirdHooks.onFinish = [&](Engine& e) {
        view = ReadLibrary(e);
        keysLeft = test_support::StoredKeysOfBoard(e.prefs(), board);
    };
    ASSERT_EQ(game::RunGame(Run("Library", "delete", remove, 600, false), thirdHooks), 0);
    EXPECT_TRUE(view.puzzles.empty());
    // Unsolved, it had no best time: nothing of it is left.
    EXPECT_TRUE(keysLeft.empty()) << ::testing::PrintToString(keysLeft);

    // Fourth run, on the second run's clock: the same picture and grid chosen again is a
    // fresh puzzle, cut from the clock, with no move, hint or time of the deleted one.
    const std::string again =
        "wait Picture1\n"
        "+ 2\n"
        "click Picture1\n"
        "wait Pieces24\n"
        "click Pieces24\n"
        "wait piece_0x0 3000\n"
        "+ 2\n"
        "quit\n";
    game::GameRunHooks fourthHooks;
    PlayView fresh;
    fourthHooks.onFinish = [&](Engine& e) { fresh = ReadPlay(e); };
    ASSERT_EQ(game::RunGame(Run("Library", "again", again, 3000, false, 500), fourthHooks), 0);
    EXPECT_EQ(fresh.board, board);
    EXPECT_EQ(fresh.loose, 24u);
    EXPECT_EQ(fresh.stats.moves, 0);
    EXPECT_EQ(fresh.stats.hintsUsed, 0);
    EXPECT_LT(fresh.stats.elapsed, 0.5f);
    EXPECT_EQ(fresh.hintsLeft, fresh.hintLimit);
    EXPECT_EQ(fresh.seed, 500);
    EXPECT_NE(fresh.edges, first.edges);
}

// Where each piece's picture lies in the picture and its size: the outlines of the cut.
std::string BlockLayout(Engine& e) {
    std::string s;
    if (auto* generator = e.FindObjectOfType<game::PuzzleGenerator_Runtime>()) {
        for (const game::PuzzleElement& cell : generator->grid()) {
            s += std::to_string(cell.blockX) + "," + std::to_string(cell.blockY) + "," +
                 std::to_string(cell.texture->width()) + "x" +
                 std::to_string(cell.texture->height()) + ";";
        }
    }
    return s;
}

// Whether the style button `name` is lit as the chosen one.
bool StyleLit(Engine& e, const char* name) {
    platform::GameObject* o = e.Find(name);
    auto* image = o ? o->GetComponent<platform::Image>() : nullptr;
    return image && image->color.r > 0.9f;
}

TEST_F(LibraryFlow, ChosenShapeStyleCutsThePuzzleAndAContinuedPuzzleKeepsIt) {
    // First run: the panel offers the three styles with the curves lit; the wobbly one is
    // chosen, lit in their place, and the picture cut in it; a few pieces are placed.
    const std::string start =
        "wait Picture1\n"
        "+ 2\n"
        "click Picture1\n"
        "wait StyleWobbly\n"
        "+ 2\n"
        "click StyleWobbly\n"
        "+ 2\n"
        "click Pieces24\n"
        "wait piece_0x0 3000\n"
        "+ 150\n"
        "quit\n";
    struct Lit {
        bool curves = false, classic = false, wobbly = false;
    };
    bool panelSeen = false;
    Lit before, after;
    std::string firstStyle, firstBlocks, firstEdges;
    std::vector<game::LibraryPuzzle> recorded;
    game::GameRunHooks firstHooks;
    firstHooks.onFrameStart = [&](Engine& e, long long) {
        if (!e.Find("StyleCurves") || !e.Find("StyleClassic"))
            return;
        const Lit now{StyleLit(e, "StyleCurves"), StyleLit(e, "StyleClassic"),
                      StyleLit(e, "StyleWobbly")};
        if (!panelSeen)
            before = now;
        panelSeen = true;
        after = now;
    };
    firstHooks.onFinish = [&](Engine& e) {
        if (auto* generator = e.FindObjectOfType<game::PuzzleGenerator_Runtime>())
            firstStyle = generator->shapeStyle;
        firstBlocks = BlockLayout(e);
        firstEdges = EdgeLayout(e);
        recorded = game::LoadLibraryPuzzles(e.prefs());
    };
    platform::LogCapture log;
    ASSERT_EQ(game::RunGame(Run("Library", "wobbly", start, 3000, true), firstHooks), 0);
    ASSERT_TRUE(panelSeen);
    EXPECT_TRUE(before.curves);
    EXPECT_FALSE(before.classic);
    EXPECT_FALSE(before.wobbly);
    EXPECT_FALSE(after.curves);
    EXPECT_TRUE(after.wobbly);
    EXPECT_TRUE(log.ContainsText("24 pieces in the wobbly style"));
    EXPECT_EQ(firstStyle, "wobbly");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].style, game::ShapeStyle::Wobbly);

    // Second run, on another clock: continued, it is cut again in its style into the same
    // pieces, though the generation screen's own style is the curves.
    const std::string resume =
        "wait Continue1\n"
        "+ 5\n"
        "click Continue1\n"
        "wait piece_0x0 3000\n"
        "+ 10\n"
        "quit\n";
    std::string resumedStyle, resumedBlocks, resumedEdges;
    game::GameRunHooks secondHooks;
    secondHooks.onFinish = [&](Engine& e) {
        if (auto* generator = e.FindObjectOfType<game::PuzzleGenerator_Runtime>())
            resumedStyle = generator->shapeStyle;
        resumedBlocks = BlockLayout(e);
        resumedEdges = EdgeLayout(e);
    };
    ASSERT_EQ(game::RunGame(Run("Library", "rewobbly", resume, 3000, false, 500), secondHooks), 0);
    EXPECT_EQ(resumedStyle, "wobbly");
    EXPECT_EQ(resumedEdges, firstEdges);
    EXPECT_EQ(resumedBlocks, firstBlocks) << "the pieces were cut into other shapes";
    EXPECT_TRUE(log.ContainsText("(wobbly style)"));
}

// A folder of many pictures: the list scrolls with the wheel, the keys and a drag, stops at
// its ends, and shows only the tiles inside the view; a drag that starts on a tile is no click.
TEST_F(LibraryFlow, ListScrollsWithWheelKeysAndDrag) {
    // Small pictures, so their thumbnails are quick to make.
    fs::remove(dir_ / "Pictures" / "lake.png");
    for (int i = 0; i < 41; ++i) {
        auto t = std::make_shared<platform::Texture>(64, 48);
        for (auto& px : t->mutablePixels32())
            px = platform::Color32(static_cast<uint8_t>(i * 6), 90, 160, 255);
        platform::SavePNGFile(
            (dir_ / "Pictures" / ("copy" + std::to_string(100 + i) + ".png")).string(), *t);
    }
    struct Case {
        const char* name;
        std::string input;
        float scroll;  // expected, in canvas units; negative: the end of the list
    };
    const Case cases[] = {
        {"wheel", "mouse move 640 300\n+ 1\nwheel -2\n", 160.0f},
        {"keys", "key press Down\n+ 2\nkey press Down\n+ 2\nkey press Up\n", 80.0f},
        {"end", "key press End\n+ 2\nwait Picture41 3000\n", -1.0f},
        {"home", "key press End\n+ 2\nkey press Home\n", 0.0f},
        {"drag", "drag 110 450 110 650 20\n", 200.0f},
        {"past the top", "wheel 5\n", 0.0f},
    };
    for (const Case& c : cases) {
        const std::string script = "wait Picture1\n+ 2\n" + c.input + "+ 10\nquit\n";
        float scroll = -100.0f, maxScroll = 0.0f;
        bool firstShown = false, lastShown = false, choosing = false;
        game::GameRunHooks hooks;
        hooks.onFinish = [&](Engine& e) {
            auto* library = e.FindObjectOfType<game::PictureLibrary>();
            ASSERT_NE(library, nullptr);
            scroll = library->scroll();
            maxScroll = library->maxScroll();
            firstShown = library->entries().front().tile->activeSelf();
            lastShown = library->entries()[40].tile->activeSelf();
            choosing = e.Find("Pieces24") != nullptr;
        };
        ASSERT_EQ(game::RunGame(Run("Library", "scroll", script, 600, false), hooks), 0) << c.name;
        ASSERT_GT(maxScroll, 1000.0f) << c.name;
        if (c.scroll < 0.0f) {
            EXPECT_FLOAT_EQ(scroll, maxScroll) << c.name;
            EXPECT_FALSE(firstShown) << c.name;
            EXPECT_TRUE(lastShown) << c.name;
        } else {
            EXPECT_NEAR(scroll, c.scroll, 1.0f) << c.name;
        }
        if (c.scroll == 0.0f) {
            EXPECT_TRUE(firstShown) << c.name;
        }
        EXPECT_FALSE(choosing) << c.name << ": a scroll chose a picture";
    }
}

// Typed addresses: another scheme and a path that is no file are refused with a message; a
// picture file's path and a web address are added to the pictures used before and offered
// for cutting.
TEST_F(LibraryFlow, TypedAddressesOpenPicturesAndRefuseOtherSchemes) {
    fs::create_directories(dir_ / "Elsewhere");
    fs::copy_file(fs::path(JIGSAW_SOURCE_DIR) / "assets/pictures/level5.png",
                  dir_ / "Elsewhere" / "desert.png");
    const std::string desert = (dir_ / "Elsewhere" / "desert.png").string();
    const std::string script = "wait AddressField\n+ 10\nclick AddressField\n+ 2\ntype " + desert +
                               "\n+ 1\nkey press Return\nwait Pieces24 3000\n+ 3\nquit\n";
    std::string refusedFtp, refusedPath, status, title;
    bool choosingWeb = false;
    std::vector<std::string> recent;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        auto* library = e.FindObjectOfType<game::PictureLibrary>();
        ASSERT_NE(library, nullptr);
        title = library->choiceTitle->text;
        status = library->statusLine->text;
        library->CloseChoice();
        library->SetTypedAddress("ftp://example.org/a.png");
        library->OpenAddress();
        refusedFtp = library->statusLine->text;
        library->SetTypedAddress((dir_ / "no such picture.png").string());
        library->OpenAddress();
        refusedPath = library->statusLine->text;
        library->SetTypedAddress("https://example.org/b.jpg\n");
        library->OpenAddress();
        choosingWeb = library->choicePanel->activeSelf();
        recent = game::LoadRecentPictures(e.prefs());
    };
    ASSERT_EQ(game::RunGame(Run("Library", "type", script, 900, false), hooks), 0);
    EXPECT_NE(title.find("desert (1024 x 768)"), std::string::npos) << title;
    EXPECT_TRUE(status.empty()) << status;
    EXPECT_NE(refusedFtp.find("ftp://example.org/a.png"), std::string::npos) << refusedFtp;
    EXPECT_NE(refusedPath.find("no such picture.png"), std::string::npos) << refusedPath;
    EXPECT_TRUE(choosingWeb);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0], "https://example.org/b.jpg");
    EXPECT_NE(recent[1].find("desert.png"), std::string::npos);
}

// A web address that doesn't answer: the generation screen shows its failure panel as
// before, and the library marks the picture beside its tile the next time it opens.
TEST_F(LibraryFlow, PictureThatFailedToCutIsMarkedInTheLibrary) {
    const std::string address = "http://127.0.0.1:9/nothing-here.png";
    const std::string first = "wait AddressField\n+ 5\nclick AddressField\n+ 2\ntype " + address +
                              "\n+ 1\nkey press Return\nwait Pieces24 600\nclick Pieces24\n"
                              "wait FailedPanel 3000\n+ 5\nquit\n";
    ASSERT_EQ(game::RunGame(Run("Library", "fail", first, 4000, false)), 0);

    std::string caption;
    bool marked = false, choosable = false;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        auto* library = e.FindObjectOfType<game::PictureLibrary>();
        ASSERT_NE(library, nullptr);
        for (const auto& entry : library->entries()) {
            if (entry.address != address)
                continue;
            marked = entry.failedBefore;
            caption = entry.caption->text;
            choosable = entry.button->interactable;
        }
    };
    ASSERT_EQ(
        game::RunGame(Run("Library", "marked", "wait Picture1\n+ 5\nquit\n", 600, false), hooks),
        0);
    EXPECT_TRUE(marked);
    EXPECT_NE(caption.find("couldn't be opened or cut"), std::string::npos) << caption;
    EXPECT_TRUE(choosable) << "a web address may answer another time";
}

}  // namespace
