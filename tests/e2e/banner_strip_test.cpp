// The advert banner's strip along the bottom of the screen is kept free, headless with the
// house adverts on: the menu's buttons stand above it, and on the level screen no piece and no
// home place lies in it, at 1280 x 720 and at 800 x 600.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"
#include "play/game_controller.h"
#include "services/adverts/advert_service.h"
#include "shell/control_juego.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

// Plays the real game headless at four screen sizes and, when a run finishes, compares the lowest
// screen edge of buttons and pieces with the height of the banner's strip. The checks sit in the
// onFinish hook, where the engine can still be read, and screen heights count up from the bottom
// edge. The hook passes over what it does not find, so each test also counts what it checked, and
// a run that found nothing fails.
struct ScreenSize {
    int width, height;
};

// Gives "800x600" for 800 by 600. The text ends up in folder names and in the test names, where
// googletest accepts only letters, digits and underscores.
std::string Name(const ScreenSize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Takes the smallest of the corner heights instead of trusting one corner, so the answer also
// holds for a turned or flipped rectangle.
float Lowest(const RectTransform& rt) {
    float y = rt.ScreenCorners()[0].y;
    for (const Vector2& c : rt.ScreenCorners())
        y = std::min(y, c.y);
    return y;
}

class BannerStrip : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(BannerStrip, TheMenuButtonsStandAboveIt) {
    const ScreenSize size = GetParam();
    auto dir = e2e::TempDir("banner", "menu" + Name(size));
    AppOptions o = e2e::HeadlessRun("MainMenu", dir, 90);
    o.width = size.width;
    o.height = size.height;
    int checked = 0;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        const float strip = BannerStripPixels(e.screenWidth(), e.screenHeight());
        for (const char* name : {"LibraryButton", "CreateButton", "QuitButton"}) {
            GameObject* go = e.Find(name);
            RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
            if (!rt)
                continue;
            // A missing button is skipped above without a failure; the count of three after the
            // run is what reports it.
            ++checked;
            EXPECT_GE(Lowest(*rt), strip) << name;
        }
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    EXPECT_EQ(checked, 3);
    std::filesystem::remove_all(dir);
}

TEST_P(BannerStrip, NoPieceAndNoHomePlaceLiesInItOnTheLevels) {
    const ScreenSize size = GetParam();
    // The first level, and the third, whose last row lay under the banner.
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        auto dir = e2e::TempDir("banner", "level" + std::to_string(level) + Name(size));
        AppOptions o = e2e::HeadlessRun("Nivel1", dir, 400, 7);
        o.width = size.width;
        o.height = size.height;
        // Past the first-play tour.
        std::ofstream(dir / "skip.txt") << "@ 25\nclick SkipButton\n";
        o.script = (dir / "skip.txt").string();
        int pieces = 0;
        game::GameRunHooks hooks;
        // The level has to be chosen in onStart, before the level screen is played; set in
        // onFinish it would come too late.
        hooks.onStart = [level](Engine& e) { game::ControlJuego::codigonivel(e) = level; };
        hooks.onFinish = [&](Engine& e) {
            game::GameController* loop = e.FindObjectOfType<game::GameController>();
            // Returning early leaves the piece count at zero, which fails the check after the run.
            if (!loop || !loop->puzzle || !loop->gameCamera)
                return;
            const float strip = BannerStripPixels(e.screenWidth(), e.screenHeight());
            const Camera& camera = *loop->gameCamera;
            const game::PuzzleController& board = *loop->puzzle;
            for (const game::PuzzlePiece& piece : board.pieces) {
                if (!piece.transform)
                    continue;
                ++pieces;
                const Bounds box = piece.bounds();
                // startPosition is in the board's own space and has to be brought into world space
                // before the piece's position is taken from it.
                const Vector3 home = board.transform().TransformPoint(piece.startPosition);
                const Vector3 toHome = home - piece.transform->position();
                const float lying = camera.WorldToScreenPoint(box.min()).y;
                // Shifts the box instead of moving the piece. With the piece at height 5, its box
                // starting at 4 and home at 2, toHome is -3 and the box at home starts at 1.
                const float atHome = camera.WorldToScreenPoint(box.min() + toHome).y;
                EXPECT_GE(lying, strip) << piece.transform->gameObject().name();
                EXPECT_GE(atHome, strip) << piece.transform->gameObject().name() << " at home";
            }
        };
        const int code = game::RunGame(o, hooks);
        ASSERT_EQ(code, 0);
        EXPECT_GT(pieces, 0);
        std::filesystem::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BannerStrip,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{800, 600},
                                           ScreenSize{390, 844}, ScreenSize{844, 390}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             // The suffix keeps the runs apart by size, for example 390x844 and
                             // 844x390, so a failure names the screen it happened on.
                             return Name(info.param);
                         });

}  // namespace
