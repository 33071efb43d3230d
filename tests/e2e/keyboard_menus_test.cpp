// The menus without a pointer: from the main menu, Tab walks the buttons until level 1's has
// the focus and Return opens it; in the level, the tour's Skip is reached the same way; then
// the board has the keys and Tab chooses a piece while no button holds the focus.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "core/log.h"
#include "e2e/headless_run.h"
#include "platform/scene/engine.h"
#include "platform/ui/event_system.h"
#include "play/game_controller.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

TEST(KeyboardMenus, FromTheMenuKeysAloneOpenLevelOneAndPlayIt) {
    auto dir = e2e::TempDir("keyboard-menus", "level1");
    platform::AppOptions run = e2e::HeadlessRun("MainMenu", dir / "data", 600, 5);
    run.noAds = true;

    // The buttons to reach with Tab and press with Return, in turn: the level in the menu,
    // then Skip in the tour that opens the first level.
    const std::string targets[] = {"Level1", "SkipButton"};
    size_t reached = 0;
    std::string focusedNames;
    int tabs = 0;
    bool pieceTabbed = false, focusDuringPlay = true;
    int chosenPiece = -1;
    Key down = Key::Other;
    game::GameRunHooks hooks;
    hooks.onBeforeStep = [&](Engine& e, long long frame) {
        // One key every few frames, down for one frame, as a player taps it.
        if (down != Key::Other) {
            e.input().KeyUp(down);
            down = Key::Other;
            return;
        }
        if (frame < 30 || frame % 4 != 0)
            return;
        EventSystem* events = e.FindObjectOfType<EventSystem>();
        Selectable* focused = events ? events->focused() : nullptr;
        if (reached < std::size(targets)) {
            if (focused && focused->gameObject().name() == targets[reached]) {
                down = Key::Return;
                ++reached;
            } else if (tabs < 60) {
                if (focused)
                    focusedNames += focused->gameObject().name() + " ";
                down = Key::Tab;
                ++tabs;
            }
        } else if (e.input().keysClaimed()) {
            // The board is played: Tab now chooses a piece, not a button.
            game::GameController* loop = e.FindObjectOfType<game::GameController>();
            if (!pieceTabbed) {
                down = Key::Tab;
                pieceTabbed = true;
            } else if (loop && chosenPiece < 0) {
                chosenPiece = loop->aids().keyboard->chosenPiece();
                focusDuringPlay = focused != nullptr;
            }
        }
        if (down != Key::Other)
            e.input().KeyDown(down);
    };
    LogCapture log;
    ASSERT_EQ(game::RunGame(run, hooks), 0);
    EXPECT_EQ(reached, std::size(targets)) << "Tab reached only: " << focusedNames;
    EXPECT_TRUE(log.ContainsText("Scene opened: Nivel1"));
    EXPECT_TRUE(log.ContainsText("Level 1 plays Board1"));
    EXPECT_TRUE(pieceTabbed) << "the board never took the keys";
    EXPECT_GE(chosenPiece, 0) << "Tab in play chooses a piece";
    EXPECT_FALSE(focusDuringPlay) << "no button focused while the board has the keys";

    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

}  // namespace
