// What the player reads on the buttons: the library's tiles keep a long file name on one line
// (an ellipsis), its piece-count buttons say the count their grid gives with the lines centred,
// and the level's top bar and pause panel give like buttons like type and size.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/headless_run.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/game_main.h"
#include "shell/library_widgets.h"

namespace {

namespace fs = std::filesystem;

// Looks up the first path segment through the engine, then walks down one child per remaining
// segment. "Picture1/Caption" finds Picture1 and then its child Caption. The result is null when a
// segment is missing or the last object has no Text, so callers can probe for things that are not
// on screen yet.
platform::Text* TextOf(platform::Engine& e, const std::string& path) {
    // Without a slash, find gives npos, so substr takes the whole path as the root's name and the
    // loop below never runs.
    platform::GameObject* root = e.Find(path.substr(0, path.find('/')));
    if (!root)
        return nullptr;
    platform::Transform* t = &root->transform();
    size_t at = path.find('/');
    while (t && at != std::string::npos) {
        const size_t next = path.find('/', at + 1);
        // For "Canvas/TopBar/UndoButton", at is 6 and next is 13, so six characters from index 7
        // give "TopBar". On the last segment next is npos, which takes the rest and ends the loop.
        t = t->Find(path.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    return t ? t->gameObject().GetComponent<platform::Text>() : nullptr;
}

TEST(ScreenPolish, ALongNameIsCutWithAnEllipsisOnItsTile) {
    EXPECT_EQ(game::library_widgets::ElideName("lake", 20), "lake");
    EXPECT_EQ(game::library_widgets::ElideName("abcdefghij", 10), "abcdefghij");
    // The limit includes the ellipsis: eleven letters at limit 10 become nine letters plus the
    // mark, while the ten letters above stay whole.
    EXPECT_EQ(game::library_widgets::ElideName("abcdefghijk", 10), "abcdefghi\u2026");
    // Each é takes two bytes in UTF-8, so this holds the cut to counting characters and never
    // splitting one.
    EXPECT_EQ(game::library_widgets::ElideName("\u00e9\u00e9\u00e9\u00e9", 3),
              "\u00e9\u00e9\u2026");
    // A limit of zero leaves no room even for the ellipsis.
    EXPECT_EQ(game::library_widgets::ElideName("abc", 0), "");
}

TEST(ScreenPolish, PieceCountButtonsSayTheGridsCountCentred) {
    const fs::path dir = e2e::TempDir("polish", "library");
    fs::create_directories(dir / "Pictures");
    const std::string longName = "a_very_long_holiday_picture_name_without_spaces_2026";
    fs::copy_file(fs::path(JIGSAW_SOURCE_DIR) / "assets/pictures/level3.png",
                  dir / "Pictures" / (longName + ".png"));
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before RunGame starts.
    std::ofstream(dir / "s.txt") << "wait LibraryButton\nclick LibraryButton\nwait Picture1\n+ 30\n"
                                    "click Picture1\n+ 10\nquit\n";
    platform::AppOptions o = e2e::HeadlessRun("MainMenu", dir / "data", 3000, 11);
    o.script = (dir / "s.txt").string();
    o.picturesDir = (dir / "Pictures").string();
    o.noAds = true;
    std::string caption;
    int buttons = 0;
    game::GameRunHooks hooks;
    // Read while the list shows (the choice of counts hides it).
    hooks.onFrame = [&](platform::Engine& e, long long) {
        // Frames where the tile is not found leave the last caption read in place, so it survives
        // until the checks after the run.
        if (platform::Text* t = TextOf(e, "Picture1/Caption"))
            caption = t->text;
    };
    hooks.onFinish = [&](platform::Engine& e) {
        platform::GameObject* choices = e.Find("Choices");
        // A failed ASSERT here leaves only this lambda; the test body goes on, and buttons stays
        // at 0.
        ASSERT_NE(choices, nullptr);
        for (int i = 0; i < choices->transform().childCount(); ++i) {
            platform::GameObject& button = choices->transform().GetChild(i)->gameObject();
            platform::Transform* count = button.transform().Find("Count");
            platform::Transform* grid = button.transform().Find("Grid");
            ASSERT_TRUE(count && grid);
            const std::string said = count->gameObject().GetComponent<platform::Text>()->text;
            const std::string g = grid->gameObject().GetComponent<platform::Text>()->text;
            // stoi stops at the first non-digit, so "6x4" gives 6 columns, then 4 rows from the
            // text after the x, and the button must say "24 pieces".
            const int cols = std::stoi(g), rows = std::stoi(g.substr(g.find('x') + 1));
            EXPECT_EQ(said, std::to_string(cols * rows) + " pieces") << g;
            // The lines' block sits about the middle of the button, not at its top.
            const float height = button.GetComponent<platform::RectTransform>()->sizeDelta.y;
            platform::Transform* mark = button.transform().Find("Mark");
            // Distance from the button's top down to a line's upper or lower edge. Positions below
            // the top are negative, so y = -20 with height 30 gives 20, or 50 when low is set.
            auto edge = [](platform::Transform* t, bool low) {
                auto* r = t->gameObject().GetComponent<platform::RectTransform>();
                return -r->anchoredPosition.y + (low ? r->sizeDelta.y : 0.0f);
            };
            const float top = edge(count, false);
            // Mark, on buttons that have one, is taken as the lowest line; otherwise the block
            // ends with Grid.
            const float bottom = edge(mark ? mark : grid, true);
            // Compares the gap above with the gap below: in a button 100 high, a block from 20 to
            // 80 leaves 20 on both sides.
            EXPECT_NEAR(top, height - bottom, 8.0f) << g;
            ++buttons;
        }
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    // Keeps the test from passing when the loop above met no buttons.
    EXPECT_GT(buttons, 2);
    // Position 0 means the caption still starts with the name; the last check shows that its tail,
    // 2026, was cut.
    EXPECT_EQ(caption.find("a_very_long_holiday"), 0u) << caption;
    EXPECT_NE(caption.find("\u2026"), std::string::npos) << caption;
    EXPECT_EQ(caption.find("2026"), std::string::npos) << caption;
    if (!HasFailure())
        fs::remove_all(dir);
}

TEST(ScreenPolish, TheTopBarAndThePausePanelMatchTheirButtons) {
    const fs::path dir = e2e::TempDir("polish", "bar");
    std::ofstream(dir / "s.txt") << "@ 25\nclick SkipButton\n+ 30\nkey press Escape\n+ 40\n";
    platform::AppOptions o = e2e::HeadlessRun("Nivel1", dir / "data", 110, 7);
    o.script = (dir / "s.txt").string();
    float gather = 0, find = 0, undo = 0, redo = 0;
    platform::Vector2 menu{0.0f}, resume{0.0f};
    int menuFont = 0, resumeFont = 0;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](platform::Engine& e) {
        // A missing caption reads as -1, a height no drawn text can have.
        auto drawn = [&](const std::string& p) {
            platform::Text* t = TextOf(e, p);
            return t ? t->drawnSize().y : -1.0f;
        };
        gather = drawn("Canvas/TopBar/GatherButton/Caption");
        find = drawn("Canvas/TopBar/FindButton/Caption");
        undo = drawn("Canvas/TopBar/UndoButton/Caption");
        redo = drawn("Canvas/TopBar/RedoButton/Caption");
        // Measures the button through its caption's parent, which exists because TextOf reached
        // the caption by way of it.
        auto size = [&](const std::string& p) {
            platform::Text* t = TextOf(e, p + "/Caption");
            auto* r = t ? t->gameObject()
                              .transform()
                              .parent()
                              ->gameObject()
                              .GetComponent<platform::RectTransform>()
                        : nullptr;
            return r ? r->sizeDelta : platform::Vector2(0.0f);
        };
        menu = size("Canvas/PausePanel/MenuButton");
        resume = size("Canvas/PausePanel/ResumeButton");
        menuFont = TextOf(e, "Canvas/PausePanel/MenuButton/Caption")->fontSize;
        resumeFont = TextOf(e, "Canvas/PausePanel/ResumeButton/Caption")->fontSize;
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    // Four missing captions would all be -1 and so equal; this check rules that out before the
    // others compare against undo.
    EXPECT_GT(undo, 0.0f);
    EXPECT_EQ(gather, undo);
    EXPECT_EQ(find, undo);
    EXPECT_EQ(redo, undo);
    EXPECT_EQ(menu, resume);
    EXPECT_EQ(menuFont, resumeFont);
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace
