// The game on a phone's screen, held upright and sideways: on the menu and on a level (in
// play, paused and won) every button and switch shown is inside the window, a finger wide and
// clear of every other, every label is drawn at a readable size, and a turned phone is laid
// out again at once. The levels scroll under a finger that drags them, which presses nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "e2e/headless_run.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen_form.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_layout.h"
#include "play/tray_panel.h"
#include "shell/game_main.h"
#include "shell/screen_layout.h"

using namespace platform;

namespace {

// Corners in screen pixels, `lo` no greater than `hi` on both axes; y grows upward, since Look
// holds `lo.y` against the bottom inset and `hi.y` against the top one.
struct Box {
    std::string name;
    Vector2 lo, hi;
};

// Two boxes overlap only when they do so on both axes by more than half a pixel, so neighbours
// that share an edge pass. With x from 0 to 100 and from 100 to 200, the second test asks 100 <
// 99.5 and fails.
bool Overlap(const Box& a, const Box& b) {
    return a.lo.x < b.hi.x - 0.5f && b.lo.x < a.hi.x - 0.5f && a.lo.y < b.hi.y - 0.5f &&
           b.lo.y < a.hi.y - 0.5f;
}

// Transforms two opposite corners and sorts them per axis, so a transform that flips an axis still
// gives `lo` below `hi`. Two corners describe the rectangle as long as the transform doesn't
// rotate it.
Box ScreenBox(const UiGraphicEntry& e, const std::string& name) {
    const Vector2 a = e.toScreen.Apply({e.rect.x, e.rect.y});
    const Vector2 b = e.toScreen.Apply({e.rect.xMax(), e.rect.yMax()});
    return {name, glm::min(a, b), glm::max(a, b)};
}

// Holds copies of names and numbers, with no pointers into the scene, so a test can go on reading
// it after RunGame has returned. `labels` counts the drawn labels whether or not they have a
// fault.
struct Seen {
    std::vector<Box> targets;
    std::vector<std::string> faults;
    int labels = 0;
};

// What the screen shows now: the pressable widgets (each by its target graphic) and the
// labels, with what is wrong with them.
Seen Look(Engine& e) {
    Seen seen;
    const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    // The least text and touch sizes are given in points; times this ratio they become the pixels
    // that the boxes are measured in.
    const float ratio = e.pixelRatio();
    for (const UiGraphicEntry& entry : LayoutCanvases(e)) {
        if (entry.alpha <= 0.0f)
            continue;
        const std::string name = entry.graphic->gameObject().name();
        Box box = ScreenBox(entry, name);
        // The box is the whole rectangle, not the part left by the clip, so a half-scrolled button
        // would otherwise be reported for overlapping whatever stands beyond the edge of the list.
        if (entry.clipped) {
            // Scrolled partly out of its box: only what is in view counts, when all of it is.
            if (box.lo.x < entry.clipMin.x - 0.5f || box.lo.y < entry.clipMin.y - 0.5f ||
                box.hi.x > entry.clipMax.x + 0.5f || box.hi.y > entry.clipMax.y + 0.5f)
                continue;
        }
        // Inside the window and clear of the edges the device covers.
        const SafeInsets& safe = e.safeInsets();
        // Each inset is taken off its own edge, with half a pixel of slack for rounding. In a
        // window 844 wide with 47 covered at the left and at the right, a box must lie between x =
        // 46.5 and x = 797.5.
        const bool inside = box.lo.x >= safe.left - 0.5f && box.lo.y >= safe.bottom - 0.5f &&
                            box.hi.x <= w - safe.right + 0.5f && box.hi.y <= h - safe.top + 0.5f;
        // Labels are dealt with first and never reach the button checks, so the caption of a
        // button is held to the text size and not to the width of a finger.
        if (const auto* label = dynamic_cast<const Text*>(entry.graphic)) {
            if (label->text.empty() || label->drawnPixelSize() == 0)
                continue;
            ++seen.labels;
            if (label->drawnPixelSize() < kMinTextPoints * ratio - 0.5f)
                seen.faults.push_back("label " + name + " \"" + label->text + "\" drawn at " +
                                      std::to_string(label->drawnPixelSize()) + " px");
            if (!inside)
                seen.faults.push_back("label " + name + " lies outside the window's safe area");
            continue;
        }
        // The search goes up through the parents, so an icon or a background inside a button finds
        // that button too; the tests below then keep one graphic for it.
        const Selectable* s = entry.graphic->gameObject().GetComponentInParent<Selectable>();
        // A graphic that takes no touches, or whose widget is switched off, is no target. Whether
        // the widget is interactable isn't asked: a greyed button must fit as well.
        if (!s || !entry.graphic->raycastTarget || !entry.blocksRaycasts ||
            !s->isActiveAndEnabled())
            continue;
        const Graphic* target = s->targetGraphic.get();
        // Without this a button made of several graphics would be listed several times and
        // reported as overlapping itself. Where no target graphic is set, the graphic on the
        // widget's own object stands for it.
        if (target ? target != entry.graphic : &entry.graphic->gameObject() != &s->gameObject())
            continue;
        // The trays' column is where pieces are dropped, not a button.
        if (dynamic_cast<const game::TrayPanel*>(s))
            continue;
        // The target graphic may sit on a child with another name; the tests look widgets up by
        // the name of the object that holds the Selectable.
        box.name = s->gameObject().name();
        if (!inside)
            seen.faults.push_back(box.name + " lies outside the window's safe area");
        if (box.hi.x - box.lo.x < kMinTouchPoints * ratio - 0.5f ||
            box.hi.y - box.lo.y < kMinTouchPoints * ratio - 0.5f)
            seen.faults.push_back(box.name + " is " + std::to_string(box.hi.x - box.lo.x) + " x " +
                                  std::to_string(box.hi.y - box.lo.y) + " px");
        // A widget with a fault is still listed, so it can be found by Shows and takes part in the
        // overlap check.
        seen.targets.push_back(box);
    }
    // `j` starts after `i`, so a pair is compared once and nothing with itself: three targets give
    // 0-1, 0-2 and 1-2.
    for (size_t i = 0; i < seen.targets.size(); ++i) {
        for (size_t j = i + 1; j < seen.targets.size(); ++j) {
            if (Overlap(seen.targets[i], seen.targets[j]))
                seen.faults.push_back(seen.targets[i].name + " overlaps " + seen.targets[j].name);
        }
    }
    return seen;
}

// Finds pressable widgets only, by exact name. Labels, the tray column and anything scrolled
// partly out of view are not in `targets` and count as not shown.
bool Shows(const Seen& seen, const std::string& name) {
    for (const Box& b : seen.targets) {
        if (b.name == name)
            return true;
    }
    return false;
}

struct Size {
    int width, height;
    SafeInsets insets{};
};

// Goes into the trace and the folder name. The suffix keeps 390x844 and 390x844notched apart,
// which would otherwise share a folder.
std::string Name(const Size& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) +
           (s.insets == SafeInsets{} ? "" : "notched");
}

struct Screen {
    const char* what;
    const char* scene;
    const char* script;  // empty: none
    bool autoplay;
    // Names of the objects that hold the widgets, as Look stores them, not the texts on them.
    std::vector<const char*> mustShow;
};

// One run of the game for each pair of screen and size, ten by five, with Look called once as the
// run finishes. The names in `mustShow` prove that the script reached the screen it was meant to.
TEST(PhoneLayout, EveryScreenFitsAPhoneUprightAndSideways) {
    const Screen screens[] = {
        {"menu",
         "MainMenu",
         "",
         false,
         {"LanguageButton", "MusicToggle", "SoundToggle", "Level1", "Level2", "LibraryButton",
          "CreateButton", "QuitButton"}},
        {"level", "Nivel1", "@ 25\nclick SkipButton\n", false, {"BarMenuButton", "PauseButton"}},
        {"level's menu opened",
         "Nivel1",
         "@ 25\nclick SkipButton\n+ 10\nclick BarMenuButton\n",
         false,
         {"HintButton", "GatherButton", "UndoButton", "RedoButton", "EdgesToggle"}},
        {"tour", "Nivel1", "", false, {"SkipButton", "NextButton"}},
        {"paused",
         "Nivel1",
         "@ 25\nclick SkipButton\n+ 10\nkey press Escape\n+ 40\n",
         false,
         {"ResumeButton", "RestartButton", "PlayTogetherButton", "MenuButton", "Capture"}},
        {"library", "Library", "", false, {"BackButton", "AddressField", "AddressOpen"}},
        {"own picture's board", "RuntimeGeneration", "", false, {"BarMenuButton", "PauseButton"}},
        {"own picture's board paused",
         "RuntimeGeneration",
         "@ 60\nkey press Escape\n+ 30\n",
         false,
         {"ResumeButton", "CutAgainButton", "MenuButton", "MusicToggle", "SoundToggle"}},
        {"piece count",
         "Library",
         "wait Picture1\nclick Picture1\n+ 20\n",
         false,
         {"StyleCurves", "StyleWobbly", "Pieces24", "Pieces1000", "ChoiceCancel"}},
        {"won",
         "Nivel1",
         "wait Continue\n+ 40\n",
         true,
         {"Continue", "ReplayButton", "PlayAgainButton", "MenuButton", "SavePicture",
          "SetWallpaper"}},
    };
    // A notch and a home bar upright, the notch at the left sideways.
    for (const Size size : {Size{390, 844}, Size{360, 800}, Size{844, 390},
                            Size{390, 844, {0, 47, 0, 34}}, Size{844, 390, {47, 0, 47, 21}}}) {
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::string(s.what) + " at " + Name(size));
            auto dir = e2e::TempDir("phone", std::string(s.scene) + Name(size));
            // With a script or the built-in player the run needs time to reach its screen, so 1500
            // is a generous limit; a plain scene is looked at after 100 frames.
            AppOptions o = e2e::HeadlessRun(s.scene, dir, s.autoplay || *s.script ? 1500 : 100, 7);
            o.width = size.width;
            o.height = size.height;
            o.safeInsets = size.insets;
            o.autoplay = s.autoplay;
            // The library shows the game's own pictures alone, the same on every machine.
            std::filesystem::create_directories(dir / "pictures");
            o.picturesDir = (dir / "pictures").string();
            // The "quit" is added here, so a script in the table ends with the wait its screen
            // needs to settle. Without a script the frame limit ends the run.
            if (*s.script) {
                std::ofstream(dir / "script.txt") << s.script << "quit\n";
                o.script = (dir / "script.txt").string();
            }
            Seen seen;
            game::GameRunHooks hooks;
            hooks.onFinish = [&](Engine& e) { seen = Look(e); };
            // A failed assertion leaves the whole test, skipping the remaining screens and sizes;
            // the checks below only record their failures and let the loops go on.
            ASSERT_EQ(game::RunGame(o, hooks), 0);
            for (const char* name : s.mustShow)
                EXPECT_TRUE(Shows(seen, name)) << name << " is not shown";
            // A blank screen would have no faults at all, so a few drawn labels are demanded as
            // well.
            EXPECT_GT(seen.labels, 2);
            for (const std::string& fault : seen.faults)
                ADD_FAILURE() << fault;
            // HasFailure speaks for the whole test so far: after the first failure, the folders of
            // later runs are kept too.
            if (!HasFailure())
                std::filesystem::remove_all(dir);
        }
    }
}

// One run per scene, looked at twice: at frame 50, just before the window is turned, and at the
// end of its 90 frames.
TEST(PhoneLayout, ATurnedPhoneIsLaidOutAgainAtOnce) {
    for (const char* scene : {"MainMenu", "Nivel1"}) {
        SCOPED_TRACE(scene);
        auto dir = e2e::TempDir("phone", std::string("turned") + scene);
        AppOptions o = e2e::HeadlessRun(scene, dir, 90, 7);
        o.width = 390;
        o.height = 844;
        // The tour would otherwise still cover the level when it is looked at. The script has no
        // "quit", so the run goes on to its last frame.
        std::ofstream(dir / "skip.txt") << "@ 25\nclick SkipButton\n";
        if (std::string(scene) == "Nivel1")
            o.script = (dir / "skip.txt").string();
        Seen upright, sideways;
        float level2Upright = 0.0f, level2Sideways = 0.0f;
        // Gives 0 when there is no such button, as on the level. On the menu, a button missing
        // both times would give 0 twice and fail the comparison below.
        auto level2Y = [](Engine& e) {
            GameObject* go = e.Find("Level2");
            auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
            return rt ? rt->ScreenCorners()[0].y : 0.0f;
        };
        game::GameRunHooks hooks;
        hooks.onBeforeStep = [&](Engine& e, long long frame) {
            if (frame == 50) {
                // The upright look has to come before SetScreenSize, which changes the size that
                // Look measures against.
                upright = Look(e);
                level2Upright = level2Y(e);
                e.SetScreenSize(844, 390);
            }
        };
        hooks.onFinish = [&](Engine& e) {
            sideways = Look(e);
            level2Sideways = level2Y(e);
        };
        ASSERT_EQ(game::RunGame(o, hooks), 0);
        // Keeps the upright check from passing on a screen with nothing to press.
        EXPECT_GE(upright.targets.size(), 2u);
        for (const std::string& fault : upright.faults)
            ADD_FAILURE() << "upright: " << fault;
        for (const std::string& fault : sideways.faults)
            ADD_FAILURE() << "turned sideways: " << fault;
        if (std::string(scene) == "MainMenu") {
            // Upright the second level stands beside the first; sideways a third joins them
            // in the row, which now starts higher up a lower screen.
            EXPECT_TRUE(Shows(sideways, "Level3"));
            EXPECT_NE(level2Upright, level2Sideways);
        } else {
            // Sideways there is room for more of the bar.
            EXPECT_FALSE(Shows(upright, "HintButton"));
            EXPECT_TRUE(Shows(sideways, "HintButton"));
        }
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }
}

TEST(PhoneLayout, ADragScrollsTheLevelsAndPressesNoneOfThem) {
    auto dir = e2e::TempDir("phone", "scroll");
    AppOptions o = e2e::HeadlessRun("MainMenu", dir, 200, 7);
    o.width = 390;
    o.height = 844;
    float scrolled = 0.0f, most = 0.0f;
    // Starts as true, so the test fails if frame 80 is never reached.
    bool loadingAfterDrag = true;
    Vector2 start{0.0f};
    game::GameRunHooks hooks;
    // A finger on the first level, drawn 240 pixels up over twenty frames, lifted; then a
    // tap on the first level, which opens it.
    hooks.onBeforeStep = [&](Engine& e, long long frame) {
        if (frame == 40) {
            auto* rt = e.Find("Level1")->GetComponent<RectTransform>();
            const auto c = rt->ScreenCorners();
            // Corners 0 and 2 lie opposite each other, so their mean is the centre of the button.
            start = 0.5f * (c[0] + c[2]);
            e.input().TouchDown(0, start);
        } else if (frame > 40 && frame <= 60) {
            // Counted from the starting point, not from the last position: frame 41 is 12 pixels
            // up, frame 60 is 240.
            e.input().TouchMove(0, start + Vector2(0.0f, 12.0f * static_cast<float>(frame - 40)));
        } else if (frame == 61) {
            e.input().TouchUp(0);
        } else if (frame == 80) {
            // Read 19 frames after the finger is lifted, so a press caused by the drag would have
            // had time to show.
            auto* layout = e.FindObjectOfType<game::MenuScreenLayout>();
            scrolled = layout ? layout->scroll() : 0.0f;
            // The loading screen shows from the press of a level on.
            loadingAfterDrag = e.Find("LoadingScreen") != nullptr;
            most = layout ? layout->maxScroll() : 0.0f;
            // Back to the top, so the first level is in view again for the tap at frame 90.
            layout->ScrollTo(0.0f);
        } else if (frame == 90) {
            // The corners are read afresh, since the list has moved since the drag began.
            auto* rt = e.Find("Level1")->GetComponent<RectTransform>();
            const auto c = rt->ScreenCorners();
            e.input().TouchDown(0, 0.5f * (c[0] + c[2]));
        } else if (frame == 91) {
            e.input().TouchUp(0);
        }
    };
    LogCapture log;
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    EXPECT_GT(most, 0.0f) << "eight levels do not fit a phone's screen";
    // One step of 12 pixels may be lost before the drag takes hold. If the list can scroll far
    // enough, 228 is expected and 215 to 241 accepted; a shorter list must have stopped at its
    // end.
    EXPECT_NEAR(scrolled, std::min(most, 240.0f - 12.0f), 13.0f)
        << "the levels follow the finger, beyond the first moment's slack";
    EXPECT_FALSE(loadingAfterDrag) << "the drag pressed the level it started on";
    EXPECT_TRUE(log.ContainsText("Scene opened: Nivel1")) << "a tap still opens a level";
    std::filesystem::remove_all(dir);
}

TEST(PhoneLayout, AFinishedLevelsMarkStaysOnItsButton) {
    auto dir = e2e::TempDir("phone", "mark");
    // Level 1 solved, back to the menu held upright.
    std::ofstream(dir / "flow.txt") << "wait Continue\nclick Continue\nwait AdClose\n"
                                       "click AdClose\nwait Level1\n+ 10\nquit\n";
    AppOptions o = e2e::HeadlessRun("Nivel1", dir, 2000, 7);
    o.width = 390;
    o.height = 844;
    o.autoplay = true;
    o.script = (dir / "flow.txt").string();
    // An ASSERT inside the hook returns from the hook alone. This flag, set on its last line,
    // shows that the checks there ran to the end.
    bool checked = false;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        GameObject* button = e.Find("Level1");
        Transform* mark = button ? button->transform().Find("FinishedMark") : nullptr;
        ASSERT_NE(mark, nullptr) << "the finished level has its mark";
        // Called for the layout it does, its result dropped, so that the corners read next are up
        // to date.
        LayoutCanvases(e);
        const auto outer = button->GetComponent<RectTransform>()->ScreenCorners();
        const auto inner = mark->gameObject().GetComponent<RectTransform>()->ScreenCorners();
        // Corner 0 gives the left edge, corner 2 the right and the top.
        EXPECT_GE(inner[0].x, outer[0].x - 0.5f);
        EXPECT_LE(inner[2].x, outer[2].x + 0.5f) << "inside the button's right edge";
        EXPECT_LE(inner[2].y, outer[2].y + 0.5f);
        checked = true;
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    EXPECT_TRUE(checked);
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

TEST(PhoneLayout, TheWholeFlowPlaysOnAPhoneFromItsFirstFrame) {
    // The README's flow, upright and sideways: the menu's buttons stand where they are pressed
    // from the first frame on, the win panel's and the advert's too.
    for (const Size size : {Size{390, 844}, Size{844, 390}}) {
        SCOPED_TRACE(Name(size));
        auto dir = e2e::TempDir("phone", "flow" + Name(size));
        // Each click waits for its button by name instead of a frame number, so the same script
        // serves both sizes. The last wait shows that the flow came back to the menu.
        std::ofstream(dir / "flow.txt") << "wait Level1\nclick Level1\nwait Continue\n"
                                           "click Continue\nwait AdClose\nclick AdClose\n"
                                           "wait Level2\nquit\n";
        AppOptions o = e2e::HeadlessRun("MainMenu", dir, 3000, 7);
        o.width = size.width;
        o.height = size.height;
        o.autoplay = true;
        o.script = (dir / "flow.txt").string();
        LogCapture log;
        ASSERT_EQ(game::RunGame(o, {}), 0);
        // Only finishing the first level opens the second, so this line in the log shows that the
        // level was really won and recorded.
        EXPECT_TRUE(log.ContainsText("Levels open: 2 of 8"));
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }
}

}  // namespace
