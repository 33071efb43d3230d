#pragma once
// Where each screen's widgets stand on a phone held upright or sideways: plain functions of
// the canvas's size (in the device's points), the safe insets and the advert banner's strip.
// The components in shell/screen_layout.h only put their results on the scenes' widgets; on a
// desktop-sized screen the scenes keep the layout they were drawn with.

#include <vector>

#include "core/math.h"
#include "platform/ui/screen_form.h"

namespace game {

using platform::Rect;
using platform::ScreenForm;

// The screen as a layout sees it, in canvas units (y up, origin bottom-left).
struct LayoutFrame {
    ScreenForm form = ScreenForm::Wide;
    platform::Vector2 canvas{platform::kDesignWidth, platform::kDesignHeight};
    // Clear of the safe insets.
    Rect safe{0.0f, 0.0f, platform::kDesignWidth, platform::kDesignHeight};
    // The banner's own box (zero size when no banner shows); it stands at the bottom middle.
    Rect banner;
    bool compact() const { return form != ScreenForm::Wide; }
};

// The frame of a screen of that many pixels, its pixels per point, insets (pixels) and
// banner strip (pixels high, its width following from the banner's shape; 0: no banner).
LayoutFrame FrameFor(int width, int height, float pixelRatio, const platform::SafeInsets& insets,
                     float bannerStripPixels, float bannerWidthPixels);

// Canvas units kept between widgets and from the edges.
inline constexpr float kGap = 8.0f;
inline constexpr float kEdge = 12.0f;
// A button's height on a phone: a finger's width and a little.
inline constexpr float kTouchRow = 48.0f;

// Rows stacked from the top of a box: each row `height` high (a flexible one takes what is
// left, at least its height), split into `cells` equal cells side by side.
struct StackRow {
    float height = kTouchRow;
    int cells = 1;
    bool flexible = false;
};
// The cells row by row, and the height the rows need (padding included).
struct Stack {
    std::vector<std::vector<Rect>> cells;
    float needed = 0.0f;
};
Stack StackRows(const Rect& box, const std::vector<StackRow>& rows, float pad = 16.0f,
                float gap = kGap);
// The height rows need inside a box, their flexible ones at their least.
float StackHeight(const std::vector<StackRow>& rows, float pad = 16.0f, float gap = kGap);

// The main menu. Level buttons are placed inside the scrolling box `levels`, measured from
// its top-left corner down (y of each button: its top's distance below the box's top).
struct MenuLayout {
    Rect title, subtitle, language, music, sound;
    Rect levels;
    std::vector<Rect> levelButtons;  // x from the box's left, y = top's depth below its top
    platform::Vector2 levelSize{0.0f};
    float contentHeight = 0.0f;  // of all the rows
    int columns = 4;
    Rect library, create, quit, join;
};
MenuLayout LayOutMenu(const LayoutFrame& frame, int levelCount);

// Inside one level button of that size: the picture (and the lock over it), caption, notes.
struct LevelButtonLayout {
    Rect picture, caption, notes;
};
LevelButtonLayout LayOutLevelButton(platform::Vector2 size);

// A bar along the top of the screen. Its items stand left to right in their order when they
// all fit; otherwise a menu button comes first, the items marked `keep` follow it in the bar,
// and the rest fold into a column that the menu button opens below the bar.
struct BarItem {
    float width = 0.0f;
    bool keep = false;
};
struct BarLayout {
    Rect bar;  // the bar itself, on the canvas
    bool folded = false;
    Rect menuButton;           // on the canvas; empty when not folded
    Rect menuPanel;            // the opened column, on the canvas
    std::vector<Rect> items;   // each item on the canvas (folded ones inside the column)
    std::vector<bool> inMenu;  // which items are folded into the column
};
BarLayout LayOutBar(const LayoutFrame& frame, float barHeight, const std::vector<BarItem>& items);
// The level's bar on a phone, in the order it shows, by the names of the scene's widgets:
// each one's width there, whether it is kept in the bar when the rest fold (what play needs
// most), and whether it is a switch (its box, then its label).
struct LevelBarEntry {
    const char* name;
    float width;
    bool keep;
    bool toggle;
};
const std::vector<LevelBarEntry>& LevelBarEntries();

// A panel over play: centred in the free part of the screen below the top bar, as wide as
// it was drawn or as the screen allows, as high as its rows need.
Rect CentredPanel(const LayoutFrame& frame, float width, float height, float topBar);

// A panel and its parts, each named by its path under the panel as the scene has it
// ("Title", "PictureButtons/SavePicture"), placed from the panel's bottom-left corner.
struct PanelPart {
    const char* path;
    Rect rect;
    bool button = false;
};
struct PanelLayout {
    Rect panel;  // on the canvas
    std::vector<PanelPart> parts;
};
// The pause panel: title with the camera button, the share done, Resume, Start again, Play
// together, Menu.
PanelLayout LayOutPausePanel(const LayoutFrame& frame, float topBar);
// The loss panel: title, Try again, Menu.
PanelLayout LayOutLosePanel(const LayoutFrame& frame, float topBar);
// The win panel beside the finished picture: below it when upright (buttons two to a row),
// at the right sideways (the words at the left, the buttons beside them).
PanelLayout LayOutWinPanel(const LayoutFrame& frame, float topBar);
// Where a panel beside the finished picture stands in the free part of the screen: along the
// bottom upright, at the right (two thirds of the width at most) sideways.
Rect WinSpot(const LayoutFrame& frame, const Rect& free, float width, float height);

// Any other panel, from the places its parts were drawn at (centres from the panel's centre):
// the parts that stood level share a row, top to bottom as drawn, buttons and switches a
// finger high, everything as wide as the panel allows. `beside` places it as the win panel.
struct DrawnPart {
    const char* path;
    Rect drawn;  // x, y: the centre's offset from the panel's centre; width, height
    bool button = false;
    bool toggle = false;
};
PanelLayout LayOutDrawnPanel(const LayoutFrame& frame, float topBar, platform::Vector2 drawnSize,
                             const std::vector<DrawnPart>& parts, bool beside);

// A dialogue's message window at the bottom of the screen, above the banner: the speaker at
// its left, the message beside it, Skip and Next along its bottom right.
struct DialogLayout {
    Rect window;                        // on the canvas
    Rect speaker, message, skip, next;  // inside the window
    int fontSize = 22;
};
DialogLayout LayOutDialog(const LayoutFrame& frame);

// How much a full-screen picture of `picture` size is scaled on a `screen`: enough to cover
// it, unless that would cut into the `keep` box at the picture's middle (its words and its
// emblem), which then just fits.
float CoverKeeping(platform::Vector2 picture, platform::Vector2 screen, platform::Vector2 keep);

// The picture library's tiles, in rows across the list's width: six of the desktop's size on a
// wide screen, as many as fit (at least two, narrowed to fit) on a phone; smaller sideways,
// where a row and its headings must fit the low screen.
struct LibraryGrid {
    int columns = 6;
    float margin = 24.0f, gap = 18.0f;
    float tileWidth = 180.0f, tileHeight = 170.0f, thumbHeight = 120.0f;
    float deleteSide = 30.0f;  // the X that deletes a puzzle in progress
};
// `listHeight` (0: any) is the list's height in view, which a row and two headings fit.
LibraryGrid LayOutLibraryGrid(float listWidth, ScreenForm form, float listHeight = 0.0f);

// The library's bar: Back and the title, then the address field and its Open button (on a
// row of their own when upright). Where the screen offers a button that adds a picture it
// stands in the title's place (`add`; the title is then not shown). Boxes on the canvas.
struct LibraryBar {
    Rect bar, back, title, add, address, open;
};
LibraryBar LayOutLibraryBar(const LayoutFrame& frame, bool addButton = false);

// The piece-count panel, measured from the panel's top-left corner downwards as the library
// builds it: the shape row (its heading and three styles inside it), the choices (inside
// their holder), the panel's height; Cancel stands along its bottom.
struct PieceChoiceLayout {
    Rect styleRow, heading;
    std::vector<Rect> styles;
    Rect holder;
    std::vector<Rect> choices;
    float height = 480.0f;
    Rect cancel;    // from the panel's top-left, y down
    Rect together;  // "Play together", the same way
};
PieceChoiceLayout LayOutPieceChoice(float panelWidth, int choiceCount, ScreenForm form);

// The part of the canvas free for widgets: inside the safe insets and above the banner (a
// box at the bottom middle; where `fullWidth`, above it across the whole width).
Rect FreeArea(const LayoutFrame& frame, float topBar = 0.0f);

}  // namespace game
