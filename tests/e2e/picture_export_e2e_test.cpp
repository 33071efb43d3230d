// The level's picture taken out of the game end to end, headless: the built-in player skips
// the tour and solves level 1, "Save picture" on the win panel is clicked and F12 pressed. The
// level's picture lands in the Pictures folder given, and the capture is a PNG of the
// window's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/headless_run.h"
#include "e2e/level_solver.h"
#include "formats/picture_codec.h"
#include "services/device_services.h"
#include "shell/control_juego.h"
#include "shell/game_main.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr int kSeed = 424;

std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PictureExportRun, SavePictureAndCaptureReachThePicturesFolder) {
    const fs::path dir = TempDir("export", "save");
    // The built-in player skips the tour and solves level 1; the script waits for the win
    // panel's button, lets the panel grow in, clicks it and captures the screen.
    std::ofstream(dir / "export.txt") << "wait SavePicture\n+ 30\nclick SavePicture\n+ 5\n"
                                         "key press F12\n+ 10\nquit\n";
    platform::AppOptions second = HeadlessRun("Nivel1", dir / "data", 3000, kSeed);
    second.autoplay = true;
    second.script = (dir / "export.txt").string();
    second.picturesDir = (dir / "Pictures").string();
    std::vector<std::string> toasts;
    bool winShown = false;
    game::GameRunHooks check;
    check.onFinish = [&](platform::Engine& e) {
        if (auto* q = platform::Devices(e).toastQueue())
            toasts = q->history();
        if (game::GameController* loop = PlayLoop(e))
            winShown = loop->winUI && loop->winUI->activeInHierarchy();
    };
    ASSERT_EQ(game::RunGame(second, check), 0);
    EXPECT_TRUE(winShown);

    // The level's own picture, in its album and in the data folder.
    const auto level = platform::LoadImageFile(
        (fs::path(JIGSAW_SOURCE_DIR) / "assets/pictures/level1.png").string());
    ASSERT_TRUE(level);
    auto album = Files(dir / "Pictures" / "Quillmere");
    ASSERT_EQ(album.size(), 1u);
    EXPECT_EQ(album[0].extension(), ".png");
    EXPECT_EQ(album[0].stem().string().size(), 14u) << album[0];  // MMddyyyyHHmmss
    auto saved = platform::LoadImageFile(album[0].string());
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(saved.texture->width(), level.texture->width());
    EXPECT_EQ(saved.texture->height(), level.texture->height());
    EXPECT_EQ(saved.texture->GetPixel32(40, 30), level.texture->GetPixel32(40, 30));
    // The local file takes the time when it is named, which may be a second before the
    // gallery's name.
    auto local = Files(dir / "data");
    EXPECT_EQ(std::count_if(local.begin(), local.end(),
                            [](const fs::path& p) {
                                const std::string n = p.filename().string();
                                return n.rfind("Quillmere", 0) == 0 && p.extension() == ".png";
                            }),
              1);

    // The capture: the window's size.
    auto captures = Files(dir / "Pictures" / "Brindlewick");
    ASSERT_EQ(captures.size(), 1u);
    auto shot = platform::LoadImageFile(captures[0].string());
    ASSERT_TRUE(shot) << shot.error;
    EXPECT_EQ(shot.texture->width(), 1280);
    EXPECT_EQ(shot.texture->height(), 720);

    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "Saving..."), toasts.end());
    if (!HasFailure())
        fs::remove_all(dir);
}

// The level scene serves every level: with the second level chosen (as its menu button
// does), Save picture writes the second level's picture, not the first's.
TEST(PictureExportRun, SavePictureWritesThePictureOfTheLevelBeingPlayed) {
    const fs::path dir = TempDir("export", "level2");
    std::ofstream(dir / "export.txt") << "wait SavePicture\n+ 30\nclick SavePicture\n+ 5\nquit\n";
    platform::AppOptions o = HeadlessRun("Nivel1", dir / "data", 4000, kSeed);
    o.autoplay = true;
    o.script = (dir / "export.txt").string();
    o.picturesDir = (dir / "Pictures").string();
    std::string board;
    game::GameRunHooks check;
    // As if the menu's second level button had been pressed.
    check.onStart = [](platform::Engine& e) { game::ControlJuego::codigonivel(e) = 1; };
    check.onFinish = [&](platform::Engine& e) {
        if (game::GameController* loop = PlayLoop(e); loop && loop->puzzle)
            board = loop->puzzle->gameObject().name();
    };
    const int code = game::RunGame(o, check);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(board, "Board2");

    const fs::path pictures = fs::path(JIGSAW_SOURCE_DIR) / "assets/pictures";
    const auto second = platform::LoadImageFile((pictures / "level2.png").string());
    const auto first = platform::LoadImageFile((pictures / "level1.png").string());
    ASSERT_TRUE(second && first);
    auto album = Files(dir / "Pictures" / "Quillmere");
    ASSERT_EQ(album.size(), 1u);
    auto saved = platform::LoadImageFile(album[0].string());
    ASSERT_TRUE(saved) << saved.error;
    ASSERT_EQ(saved.texture->width(), second.texture->width());
    ASSERT_EQ(saved.texture->height(), second.texture->height());
    // Every pixel of the level's own picture, and at least one unlike the first level's.
    bool likeSecond = true, unlikeFirst = false;
    for (int y = 0; y < saved.texture->height(); y += 7) {
        for (int x = 0; x < saved.texture->width(); x += 7) {
            likeSecond &= saved.texture->GetPixel32(x, y) == second.texture->GetPixel32(x, y);
            if (x < first.texture->width() && y < first.texture->height())
                unlikeFirst |= saved.texture->GetPixel32(x, y) != first.texture->GetPixel32(x, y);
        }
    }
    EXPECT_TRUE(likeSecond);
    EXPECT_TRUE(unlikeFirst);
    if (!HasFailure())
        fs::remove_all(dir);
}

TEST(PictureExportRun, ThePausePanelsCameraButtonCapturesAtTheWindowsSize) {
    const fs::path dir = TempDir("export", "capture");
    // A smaller window: the canvas shrinks the panels with it. The built-in player skips the
    // tour; Escape pauses, and the camera button is clicked where the layout draws it.
    std::ofstream(dir / "capture.txt")
        << "@ 40\nkey press Escape\nwait Capture\n+ 30\nclick Capture\n+ 10\nquit\n";
    platform::AppOptions o = HeadlessRun("Nivel1", dir / "data", 3000, kSeed);
    o.autoplay = true;
    o.width = 960;
    o.height = 540;
    o.script = (dir / "capture.txt").string();
    o.picturesDir = (dir / "Pictures").string();
    ASSERT_EQ(game::RunGame(o), 0);
    auto captures = Files(dir / "Pictures" / "Brindlewick");
    ASSERT_EQ(captures.size(), 1u);
    auto shot = platform::LoadImageFile(captures[0].string());
    ASSERT_TRUE(shot) << shot.error;
    EXPECT_EQ(shot.texture->width(), 960);
    EXPECT_EQ(shot.texture->height(), 540);
    // The board, not the pause panel: the middle of the screen shows the picture, not the
    // panel's dark blue.
    platform::Color32 middle = shot.texture->GetPixel32(480, 270);
    EXPECT_FALSE(middle.r < 40 && middle.g < 50 && middle.b < 70)
        << int(middle.r) << "," << int(middle.g) << "," << int(middle.b);
    auto local = Files(dir / "data");
    EXPECT_EQ(std::count_if(local.begin(), local.end(),
                            [](const fs::path& p) {
                                return p.filename().string().rfind("Tamberlode", 0) == 0;
                            }),
              1);
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace
