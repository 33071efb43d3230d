// The trays beside the table, played on the first level from scripts as a player would: a
// piece dragged onto the first tray is parked there and counted; the next start finds it
// still in the tray and off the table; pressed in the tray it comes out under the pointer, is
// dragged home, and the board is finished with the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/headless_run.h"
#include "e2e/level_solver.h"
#include "platform/prefs.h"
#include "platform/ui/graphic.h"
#include "play/tray_panel.h"
#include "shell/game_main.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr int kSeed = 317;
constexpr long long kLayoutFrames = 90;

struct Trays {
    std::vector<int> first;
    int parked = -1;
    bool pieceShown = true;
    std::string label;
    std::string saved;
};

Trays ReadTrays(platform::Engine& e, int id) {
    Trays t;
    game::GameController* loop = PlayLoop(e);
    if (!loop || !loop->aids().trays || !loop->puzzle)
        return t;
    const game::PieceTrays& trays = loop->aids().trays->trays();
    t.first = trays.Contents(0);
    t.parked = trays.ParkedCount();
    const auto& pieces = loop->puzzle->pieces;
    if (id >= 0 && static_cast<size_t>(id) < pieces.size())
        t.pieceShown = pieces[static_cast<size_t>(id)].transform->gameObject().activeSelf();
    if (platform::GameObject* header = e.Find("Tray1Header"))
        if (platform::Transform* label = header->transform().Find("Label"))
            if (auto* text = label->gameObject().GetComponent<platform::Text>())
                t.label = text->text;
    t.saved = e.prefs().GetString(loop->puzzle->gameObject().name() + "_trays", "none");
    return t;
}

TEST(PieceTrays, APieceParkedInATrayStaysThereAcrossRunsAndComesOutToFinishTheBoard) {
    const fs::path dir = TempDir("trays", "park");

    // Where the seed scatters the pieces, and where the trays lie on the screen.
    std::ostringstream skipOnly;
    SkipTour(skipOnly);
    std::ofstream(dir / "skip.txt") << skipOnly.str();
    platform::AppOptions first = HeadlessRun("Nivel1", dir / "layout-data", kLayoutFrames, kSeed);
    first.script = (dir / "skip.txt").string();
    Layout layout;
    platform::Vector2 tray(-1.0f), secondHeader(-1.0f);
    game::GameRunHooks read;
    read.onFinish = [&](platform::Engine& e) {
        layout = ReadLayout(e);
        if (auto* panel = e.FindObjectOfType<game::TrayPanel>()) {
            tray = panel->AreaCentre(0);
            secondHeader = panel->HeaderCentre(1);
        }
    };
    ASSERT_EQ(game::RunGame(first, read), 0);
    ASSERT_GE(layout.moves.size(), 2u);
    ASSERT_GT(tray.x, 0.0f);
    const Move parked = layout.moves[0];

    // The top-most piece dragged onto the first tray.
    std::ostringstream park;
    SkipTour(park);
    long long frame = kLayoutFrames + 10;
    park << "@ " << frame << "\ndrag " << Pixel(parked.from.x) << ' ' << Pixel(parked.from.y) << ' '
         << Pixel(tray.x) << ' ' << Pixel(tray.y) << ' ' << kDragFrames << "\n";
    // The second tray folded away by its header.
    frame += kDragFrames + 1 + kGapFrames;
    Click(park, frame, static_cast<int>(secondHeader.x), static_cast<int>(secondHeader.y));
    park << "@ " << frame << "\n+ 60\nquit\n";
    std::ofstream(dir / "park.txt") << park.str();
    platform::AppOptions second = HeadlessRun("Nivel1", dir / "data", 2000, kSeed);
    second.script = (dir / "park.txt").string();
    Trays afterPark;
    bool secondFolded = false;
    game::GameRunHooks parkCheck;
    parkCheck.onFinish = [&](platform::Engine& e) {
        afterPark = ReadTrays(e, parked.id);
        if (auto* panel = e.FindObjectOfType<game::TrayPanel>())
            secondFolded = panel->folded(1) && !panel->folded(0);
    };
    ASSERT_EQ(game::RunGame(second, parkCheck), 0);
    EXPECT_EQ(afterPark.first, std::vector<int>{parked.id});
    EXPECT_FALSE(afterPark.pieceShown);
    EXPECT_TRUE(secondFolded);
    EXPECT_NE(afterPark.label.find("Tray 1 (1)"), std::string::npos) << afterPark.label;
    EXPECT_EQ(afterPark.saved, std::to_string(parked.id) + "|||");

    // Started again: the piece is still in the tray. Pressed there it comes out under the
    // pointer and is carried home; the rest follow and the board is finished.
    constexpr long long kLoaded = 60;
    Trays reopened;
    platform::Vector2 slot(-1.0f);
    std::ostringstream solve;
    frame = kLoaded + 10;
    game::GameRunHooks solveCheck;
    solveCheck.onFrame = [&](platform::Engine& e, long long n) {
        if (n != kLoaded)
            return;
        reopened = ReadTrays(e, parked.id);
        if (auto* panel = e.FindObjectOfType<game::TrayPanel>())
            slot = panel->SlotCentre(0, 0);
    };
    // The slot's place is known only once the game runs; it is where the first run's tray
    // area begins, the same screen and layout.
    {
        std::ostringstream probe;
        probe << "@ " << kLoaded + 5 << "\nquit\n";
        std::ofstream(dir / "probe.txt") << probe.str();
        fs::copy(dir / "data", dir / "probe-data", fs::copy_options::recursive);
        platform::AppOptions run = HeadlessRun("Nivel1", dir / "probe-data", 500, kSeed);
        run.script = (dir / "probe.txt").string();
        ASSERT_EQ(game::RunGame(run, solveCheck), 0);
    }
    EXPECT_EQ(reopened.first, std::vector<int>{parked.id});
    EXPECT_FALSE(reopened.pieceShown);
    ASSERT_GT(slot.x, 0.0f);

    solve << "@ " << frame << "\nmouse down " << Pixel(slot.x) << ' ' << Pixel(slot.y) << "\n";
    // Held still a moment, as a finger settles, then carried home.
    solve << "+ 3\n";
    for (int s = 1; s <= kDragFrames; ++s) {
        const float t = static_cast<float>(s) / kDragFrames;
        solve << "+ 1\nmouse move " << Pixel(slot.x + (parked.to.x - slot.x) * t) << ' '
              << Pixel(slot.y + (parked.to.y - slot.y) * t) << "\n";
    }
    solve << "+ 1\nmouse up " << Pixel(parked.to.x) << ' ' << Pixel(parked.to.y) << "\n";
    frame += 3 + kDragFrames + 1 + kGapFrames;
    Layout rest = layout;
    rest.moves.erase(rest.moves.begin());
    DragHome(solve, frame, rest);
    solve << "@ " << frame + 60 << "\nquit\n";
    std::ofstream(dir / "solve.txt") << solve.str();
    platform::AppOptions third = HeadlessRun("Nivel1", dir / "data", 5000, kSeed);
    third.script = (dir / "solve.txt").string();
    bool finished = false;
    int moved = -1;
    Trays end;
    game::GameRunHooks endCheck;
    endCheck.onFinish = [&](platform::Engine& e) {
        end = ReadTrays(e, parked.id);
        if (game::GameController* loop = PlayLoop(e); loop && loop->puzzle) {
            finished = loop->isGameFinished();
            moved = static_cast<int>(loop->puzzle->movedPieces.size());
        }
    };
    ASSERT_EQ(game::RunGame(third, endCheck), 0);
    EXPECT_EQ(end.parked, 0);
    EXPECT_EQ(moved, 0);
    EXPECT_TRUE(finished);
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace
