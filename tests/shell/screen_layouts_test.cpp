// The phone layouts as plain functions: at each phone size, upright and sideways, with and
// without a notch, every target is a finger wide, inside the safe area and clear of the
// banner, and nothing overlaps anything else.
#include "shell/screen_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/adverts/advert_service.h"

namespace {

using game::LayoutFrame;
using platform::Rect;
using platform::SafeInsets;
using platform::ScreenForm;

// Slack in canvas units for float rounding, so that rectangles sharing an edge count neither as
// overlapping nor as sticking out.
constexpr float kTolerance = 0.01f;

// Two rectangles overlap only if they do so on both axes by more than the tolerance. With one
// ending at x 44 and the next starting there, 44 < 43.99 is false and they are apart.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() - kTolerance && b.x < a.xMax() - kTolerance &&
           a.y < b.yMax() - kTolerance && b.y < a.yMax() - kTolerance;
}

// The tolerance widens the box here, so a rectangle flush with an edge is inside. Both rectangles
// must be measured from the same origin, which is why some tests below build a box at 0, 0.
bool Inside(const Rect& r, const Rect& box) {
    return r.x >= box.x - kTolerance && r.y >= box.y - kTolerance &&
           r.xMax() <= box.xMax() + kTolerance && r.yMax() <= box.yMax() + kTolerance;
}

std::string Show(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

// The name is only for failure messages, to say which widget broke the rule on which screen.
struct Named {
    std::string name;
    Rect rect;
};

// No two of them overlap.
void ExpectApart(const std::vector<Named>& all) {
    for (size_t i = 0; i < all.size(); ++i) {
        // Starting after i compares each pair once and never a rectangle with itself.
        for (size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_FALSE(Overlap(all[i].rect, all[j].rect))
                << all[i].name << " " << Show(all[i].rect) << " overlaps " << all[j].name << " "
                << Show(all[j].rect);
        }
    }
}

// A finger wide and high (canvas units are points on a phone).
void ExpectTouchable(const Named& n) {
    EXPECT_GE(n.rect.width, platform::kMinTouchPoints - kTolerance) << n.name;
    EXPECT_GE(n.rect.height, platform::kMinTouchPoints - kTolerance) << n.name;
}

struct Screen {
    const char* what;
    int width, height;
    // Pixels to a point. Width, height and insets are in pixels, while the layouts work in canvas
    // units.
    float ratio;
    SafeInsets insets;  // pixels
};

// The last screen is the upright one with a notch at three pixels a point: 1170 / 3 = 390, 2532 /
// 3 = 844, and its insets 141 and 102 give 47 and 34. It catches a layout that takes pixels for
// points.
const Screen kScreens[] = {
    {"upright 390x844", 390, 844, 1.0f, {}},
    {"upright 360x800", 360, 800, 1.0f, {}},
    {"sideways 844x390", 844, 390, 1.0f, {}},
    {"upright with a notch", 390, 844, 1.0f, {0, 47, 0, 34}},
    {"sideways with a notch", 844, 390, 1.0f, {47, 0, 47, 21}},
    {"upright, three pixels a point", 1170, 2532, 3.0f, {0, 141, 0, 102}},
};

// Strip and banner width are worked out in pixels, like the screen itself, and FrameFor gets the
// ratio along with them. The banner is 320 units wide before scaling, so a scale of 1.5 makes it
// 480 pixels. Without a banner both are 0, and the tests tell this by the banner's height in the
// frame.
LayoutFrame FrameOf(const Screen& s, bool banner) {
    const float strip =
        banner ? platform::BannerStripPixels(s.width, s.height, s.insets.bottom, s.ratio) : 0.0f;
    const float bannerWidth =
        banner ? platform::BannerPixelScale(s.width, s.height, s.ratio) * 320.0f : 0.0f;
    return game::FrameFor(s.width, s.height, s.ratio, s.insets, strip, bannerWidth);
}

// Runs the check on each screen with the banner and then without it, twelve frames in all. The
// checks are lambdas, so a failed ASSERT inside one leaves only that frame and the others are
// still tried. The trace adds the screen's name to each failure.
template <class Check>
void ForEachScreen(Check check) {
    for (const Screen& s : kScreens) {
        for (bool banner : {true, false}) {
            SCOPED_TRACE(std::string(s.what) + (banner ? " with the banner" : ""));
            check(FrameOf(s, banner));
        }
    }
}

TEST(PhoneFrame, TheBannerFitsTheScreenAndTheSafeAreaKeepsTheInsetsFree) {
    ForEachScreen([](const LayoutFrame& f) {
        // The phone layouts are meant for compact frames, so each screen in the list must count as
        // one.
        EXPECT_TRUE(f.compact());
        EXPECT_TRUE(Inside(f.safe, {0, 0, f.canvas.x, f.canvas.y}));
        if (f.banner.height > 0.0f) {
            // As wide as the screen at most, standing on the bottom inset.
            EXPECT_LE(f.banner.width, f.canvas.x + kTolerance);
            EXPECT_TRUE(Inside(f.banner, {0, 0, f.canvas.x, f.canvas.y})) << Show(f.banner);
            // Heights grow upwards from the bottom of the canvas, so this keeps the banner's lower
            // edge from sinking under the bottom inset.
            EXPECT_GE(f.banner.y, f.safe.y - kTolerance);
            EXPECT_GE(f.banner.height, 40.0f) << "the standard banner's height, near enough";
        }
    });
    // The desktop keeps its banner: 1.5 units a pixel at 720 high, whatever the width.
    EXPECT_NEAR(platform::BannerPixelScale(1280, 720), 1.5f, 1e-5);
    // 600 / 720 of the 1.5 above is 1.25; the width of 800 plays no part. By the same rule a
    // height of 844 would give about 1.76, or the 563 pixels mentioned below.
    EXPECT_NEAR(platform::BannerPixelScale(800, 600), 1.25f, 1e-5);
    // Upright it used to be 563 pixels wide on a 390-pixel screen.
    EXPECT_LE(platform::BannerPixelScale(390, 844) * 320.0f, 390.0f + kTolerance);
}

TEST(PhoneMenu, ButtonsAreFingerSizedInsideTheSafeAreaAndApart) {
    ForEachScreen([](const LayoutFrame& f) {
        const game::MenuLayout m = game::LayOutMenu(f, 8);
        const Rect free = game::FreeArea(f);
        // Each switch is its box with its label at its right.
        const Rect musicUnit{m.music.x, m.music.y, 44.0f + 68.0f, 44.0f};
        // Box and label together are 112 wide. Taking the whole unit lets the overlap check notice
        // something lying on the label, which the box alone would miss.
        const Rect soundUnit{m.sound.x, m.sound.y, 44.0f + 68.0f, 44.0f};
        const std::vector<Named> targets = {{"language", m.language}, {"music", m.music},
                                            {"sound", m.sound},       {"library", m.library},
                                            {"create", m.create},     {"quit", m.quit}};
        // Only what is pressed needs a finger's size, so the title and subtitle are left out here.
        // The switches count by their box alone, without the label.
        for (const Named& t : targets) {
            ExpectTouchable(t);
            EXPECT_TRUE(Inside(t.rect, free)) << t.name << " " << Show(t.rect);
        }
        std::vector<Named> all = {
            {"language", m.language}, {"music", musicUnit},     {"sound", soundUnit},
            {"title", m.title},       {"subtitle", m.subtitle}, {"levels", m.levels},
            {"library", m.library},   {"create", m.create},     {"quit", m.quit}};
        if (f.banner.height > 0.0f)
            all.push_back({"banner", f.banner});
        ExpectApart(all);
        for (const Named& n : all) {
            // The banner is held to the canvas in the frame test above, so the safe area is asked
            // only of the menu's own parts.
            if (n.name != "banner") {
                EXPECT_TRUE(Inside(n.rect, f.safe)) << n.name;
            }
        }
        // The levels: two columns upright, more sideways; rows that scroll in their box.
        EXPECT_EQ(m.columns, f.form == ScreenForm::Upright ? 2 : 3);
        ASSERT_EQ(m.levelButtons.size(), 8u);
        std::vector<Named> levels;
        for (size_t i = 0; i < m.levelButtons.size(); ++i) {
            const Rect& b = m.levelButtons[i];
            levels.push_back({"level " + std::to_string(i + 1), b});
            ExpectTouchable(levels.back());
            // Level buttons are placed relative to the box of levels, so x runs from 0 to its
            // width. Their height isn't held to the box, since the rows scroll.
            EXPECT_GE(b.x, -kTolerance);
            EXPECT_LE(b.xMax(), m.levels.width + kTolerance);
        }
        ExpectApart(levels);
        EXPECT_GT(m.contentHeight, m.levels.height) << "eight levels scroll on a phone";
        EXPECT_GE(m.levels.height, m.levelSize.y) << "a whole row is in view at once";
        // Inside a level button, the picture, caption and notes stand apart.
        const game::LevelButtonLayout b = game::LayOutLevelButton(m.levelSize);
        const Rect button{0, 0, m.levelSize.x, m.levelSize.y};
        ExpectApart({{"picture", b.picture}, {"caption", b.caption}, {"notes", b.notes}});
        for (const Rect& r : {b.picture, b.caption, b.notes})
            EXPECT_TRUE(Inside(r, button)) << Show(r);
    });
}

TEST(PhoneBar, TheBarFoldsWhatDoesNotFitIntoItsMenu) {
    // The level's widgets, and the generation screen's before and after a board is cut.
    const std::vector<std::vector<std::string>> screens = {
        {"PauseButton", "HintButton", "GatherButton", "FindButton", "UndoButton", "RedoButton",
         "Progress", "Timer", "EdgesToggle", "MusicToggle", "SoundToggle"},
        {"PauseButton", "ColumnsLabel", "ColumnsSlider", "ColumnsValue", "RowsLabel", "RowsSlider",
         "RowsValue", "CutButton"},
        {"PauseButton", "HintButton", "CutButton", "GatherButton", "FindButton", "UndoButton",
         "RedoButton", "Played", "Progress", "EdgesToggle"},
    };
    for (const auto& names : screens) {
        SCOPED_TRACE(names[1]);
        std::vector<game::BarItem> items;
        std::vector<std::string> itemNames;
        // The items follow the order of LevelBarEntries, not that of the lists above. The names
        // are collected beside them, so that index i means the same widget in both.
        for (const game::LevelBarEntry& e : game::LevelBarEntries()) {
            if (std::find(names.begin(), names.end(), e.name) != names.end()) {
                items.push_back({e.width, e.keep});
                itemNames.push_back(e.name);
            }
        }
        // A widget without an entry would be dropped silently by the search above; the sizes then
        // differ.
        ASSERT_EQ(items.size(), names.size()) << "every widget has its entry";
        ForEachScreen([&](const LayoutFrame& f) {
            const game::BarLayout b = game::LayOutBar(f, 64.0f, items);
            ASSERT_TRUE(b.folded) << "more widgets than a phone's width";
            EXPECT_TRUE(Inside(b.bar, {0, 0, f.canvas.x, f.canvas.y}));
            // The part of the bar where widgets may stand: from the bar's lower edge up to the top
            // of the safe area, and between its sides. The bar itself is held only to the canvas
            // and may run on under a notch.
            const Rect barSafe{f.safe.x, b.bar.y, f.safe.width, f.safe.yMax() - b.bar.y};
            // The menu button goes in first, because the touch check after the loop takes it from
            // the front of this list.
            std::vector<Named> inBar = {{"menu button", b.menuButton}};
            std::vector<Named> inMenu;
            for (size_t i = 0; i < items.size(); ++i) {
                const Named n{itemNames[i], b.items[i]};
                ExpectTouchable(n);
                // The layout gives each item a rectangle and a flag at the same index. The flag
                // says whether to hold it to the menu panel or to the bar.
                if (b.inMenu[i]) {
                    inMenu.push_back(n);
                    EXPECT_TRUE(Inside(n.rect, b.menuPanel)) << n.name;
                } else {
                    inBar.push_back(n);
                    EXPECT_TRUE(Inside(n.rect, barSafe)) << n.name << " " << Show(n.rect);
                }
            }
            EXPECT_FALSE(b.inMenu[0]) << "Pause stays in the bar";
            ExpectTouchable(inBar.front());
            EXPECT_TRUE(Inside(b.menuButton, barSafe));
            ExpectApart(inBar);
            ExpectApart(inMenu);
            // A folded bar with nothing in its menu would show a menu button that opens an empty
            // panel.
            EXPECT_FALSE(inMenu.empty());
            // The opened menu hangs below the bar, clear of the banner, in more columns
            // where the screen is low.
            EXPECT_TRUE(Inside(b.menuPanel, game::FreeArea(f, 64.0f))) << Show(b.menuPanel);
        });
        // On the desktop's 1280 units the level's widgets stand in one row.
        if (names.size() == 11) {
            // The size 11 picks out the level's list, so it has to follow when a widget is added
            // there. This frame has no insets and no banner.
            const LayoutFrame wide = game::FrameFor(1280, 720, 1.0f, {}, 0.0f, 0.0f);
            EXPECT_FALSE(game::LayOutBar(wide, 64.0f, items).folded);
        }
    }
}

TEST(PhonePanels, PauseLossAndWinPanelsFitBelowTheBarWithFingerSizedButtons) {
    ForEachScreen([](const LayoutFrame& f) {
        // 64 is the height of the bar. The free area and the panels must be given the same value,
        // or they are checked against a different space from the one they were laid out for.
        const Rect free = game::FreeArea(f, 64.0f);
        // The braced list takes one element type from all its pairs, so the three layout functions
        // must return the same type.
        for (const auto& [what, layout] : {std::pair{"pause", game::LayOutPausePanel(f, 64.0f)},
                                           std::pair{"loss", game::LayOutLosePanel(f, 64.0f)},
                                           std::pair{"win", game::LayOutWinPanel(f, 64.0f)}}) {
            SCOPED_TRACE(what);
            EXPECT_TRUE(Inside(layout.panel, free)) << Show(layout.panel) << " in " << Show(free);
            // The parts are placed from the panel's own corner, not the canvas's.
            const Rect inside{0, 0, layout.panel.width, layout.panel.height};
            std::vector<Named> parts;
            for (const game::PanelPart& p : layout.parts) {
                parts.push_back({p.path, p.rect});
                EXPECT_TRUE(Inside(p.rect, inside)) << p.path << " " << Show(p.rect);
                // Labels and other parts that aren't pressed may be smaller than a finger.
                if (p.button)
                    ExpectTouchable(parts.back());
            }
            ExpectApart(parts);
        }
        // The finished picture keeps most of the screen beside or above the win panel.
        const Rect win = game::LayOutWinPanel(f, 64.0f).panel;
        // Upright the room is measured above the panel, sideways at its left. With a free area 700
        // high, at least 210 must stay clear above it.
        if (f.form == ScreenForm::Upright) {
            EXPECT_GE(free.yMax() - win.yMax(), 0.3f * free.height);
        } else {
            EXPECT_GE(win.x - free.x, 0.3f * free.width);
        }
    });
}

TEST(PhoneDialog, TheTourWindowFitsAboveTheBannerWithReadableWords) {
    ForEachScreen([](const LayoutFrame& f) {
        const game::DialogLayout d = game::LayOutDialog(f);
        EXPECT_TRUE(Inside(d.window, game::FreeArea(f))) << Show(d.window);
        EXPECT_GE(static_cast<float>(d.fontSize), platform::kMinTextPoints);
        const Rect inside{0, 0, d.window.width, d.window.height};
        const std::vector<Named> parts = {
            {"speaker", d.speaker}, {"message", d.message}, {"skip", d.skip}, {"next", d.next}};
        for (const Named& p : parts)
            EXPECT_TRUE(Inside(p.rect, inside)) << p.name;
        // Indexes 2 and 3 are skip and next, by their order in the list above; the speaker and the
        // message aren't pressed.
        ExpectTouchable(parts[2]);
        ExpectTouchable(parts[3]);
        ExpectApart(parts);
    });
}

TEST(PhoneLibrary, TheBarTheTilesAndThePieceCountPanelFit) {
    ForEachScreen([](const LayoutFrame& f) {
        // The bar has two forms: with pictures to add it shows the add button, otherwise the
        // title. Only the rectangle of the form in use is checked.
        for (bool add : {false, true}) {
            SCOPED_TRACE(add ? "with Add a picture" : "without");
            const game::LibraryBar b = game::LayOutLibraryBar(f, add);
            std::vector<Named> targets = {
                {"back", b.back}, {"address", b.address}, {"open", b.open}};
            targets.push_back(add ? Named{"add", b.add} : Named{"title", b.title});
            for (const Named& t : targets) {
                ExpectTouchable(t);
                EXPECT_TRUE(Inside(t.rect, f.safe)) << t.name;
                // Both checks are needed: one keeps the targets off the notch, the other keeps
                // them from hanging out of the bar.
                EXPECT_TRUE(Inside(t.rect, b.bar)) << t.name;
            }
            ExpectApart(targets);
        }
        // Tiles: at least two to a row, each inside the list and a finger wide.
        const float listWidth = f.safe.width;
        // 230 stands for the height of the list, and the row check below uses the same number.
        const game::LibraryGrid g = game::LayOutLibraryGrid(listWidth, f.form, 230.0f);
        EXPECT_GE(g.columns, 2);
        // A row is a margin at each side, the tiles, and one gap fewer than there are tiles: three
        // columns have two gaps.
        EXPECT_LE(2.0f * g.margin + g.columns * g.tileWidth + (g.columns - 1) * g.gap,
                  listWidth + kTolerance);
        EXPECT_GE(g.deleteSide, platform::kMinTouchPoints);
        // Half a margin and 88 for the two headings come off the 230. With a margin of 16 a tile
        // could be 134 high at most.
        EXPECT_LE(0.5f * g.margin + 88.0f + g.tileHeight, 230.0f + kTolerance)
            << "a row under two headings in view";
        // The piece-count panel: seven choices, three shapes, all apart and finger sized.
        const float w = std::min(940.0f, game::FreeArea(f).width - 24.0f);
        const game::PieceChoiceLayout c = game::LayOutPieceChoice(w, 7, f.form);
        EXPECT_LE(c.height, game::FreeArea(f).height + kTolerance);
        std::vector<Named> parts = {{"cancel", c.cancel}, {"play together", c.together}};
        // Shapes and choices are placed inside their own holders, cancel and play together in the
        // panel. Adding the holder's corner brings them all to the panel's origin, without which
        // the overlap check would compare unlike positions: a choice at x 10 in a holder at x 20
        // is at 30.
        auto inPanel = [&](const Rect& r, const Rect& holder) {
            return Rect{holder.x + r.x, holder.y + r.y, r.width, r.height};
        };
        for (size_t k = 0; k < c.styles.size(); ++k)
            parts.push_back({"style " + std::to_string(k), inPanel(c.styles[k], c.styleRow)});
        for (size_t k = 0; k < c.choices.size(); ++k)
            parts.push_back({"choice " + std::to_string(k), inPanel(c.choices[k], c.holder)});
        for (const Named& p : parts) {
            ExpectTouchable(p);
            EXPECT_TRUE(Inside(p.rect, {0, 0, w, c.height})) << p.name;
        }
        ExpectApart(parts);
    });
}

TEST(PictureFit, TheSplashCoversTheScreenUnlessThatCutsIntoItsMiddle) {
    // The middle to keep is 420 by 640 of the picture's 1280 by 720. On the 1400 by 720 screen,
    // covering needs 1400 / 1280, about 1.09, and the middle allows 720 / 640, or 1.125, so the
    // picture covers. At 2400 wide covering would need 1.875, so the middle's 1.125 is the answer.
    const platform::Vector2 picture{1280, 720}, keep{420, 640};
    // The desktop's own shape: exactly covered.
    EXPECT_NEAR(game::CoverKeeping(picture, {1280, 720}, keep), 1.0f, 1e-5);
    // A little wider than the picture: covered, its top and bottom cut a little.
    EXPECT_NEAR(game::CoverKeeping(picture, {1400, 720}, keep), 1400.0f / 1280.0f, 1e-5);
    // Far wider: as large as its middle allows, never stretched.
    EXPECT_NEAR(game::CoverKeeping(picture, {2400, 720}, keep), 720.0f / 640.0f, 1e-5);
    // These screens bring out both results. At 390 by 844 covering needs 844 / 720, about 1.17,
    // but the middle allows only 390 / 420, about 0.93, so it fills the width. At 800 by 600
    // covering needs about 0.83 and the middle allows about 0.94, so the picture covers.
    for (platform::Vector2 screen :
         {platform::Vector2{390, 844}, {360, 800}, {844, 390}, {800, 600}, {1920, 900}}) {
        const float s = game::CoverKeeping(picture, screen, keep);
        EXPECT_LE(keep.x * s, screen.x + kTolerance);
        EXPECT_LE(keep.y * s, screen.y + kTolerance);
        // It covers the screen, or its middle fills the screen one way.
        const bool covers =
            picture.x * s >= screen.x - kTolerance && picture.y * s >= screen.y - kTolerance;
        const bool filled =
            keep.x * s >= screen.x - kTolerance || keep.y * s >= screen.y - kTolerance;
        // Together with the two limits above, this rules out a picture smaller than it has to be:
        // it may leave a border only when its middle already reaches an edge of the screen.
        EXPECT_TRUE(covers || filled) << screen.x << "x" << screen.y;
    }
}

}  // namespace
