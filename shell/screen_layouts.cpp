/*
 * Turns a screen's size, insets and banner into the rectangles where widgets stand, as plain
 * arithmetic that touches no scene object. FrameFor first converts pixels to canvas units; the
 * layouts that depend on the frame then take their room from its safe area, usually through
 * FreeArea, which cuts off the top bar and the banner. Panels are sized by StackHeight and filled
 * by StackRows, with their parts measured from the panel's own bottom-left corner. Screen
 * rectangles count y upward from the bottom, while the menu's level buttons and the piece-choice
 * panel count it downward from the top. Nothing is remembered between calls, so the same input
 * gives the same layout.
 */
#include "shell/screen_layouts.h"

#include <algorithm>

namespace game {

using platform::Vector2;

// Sizes, insets and banner come in as pixels and leave as canvas units, divided by one scale. With
// a scale of 2, a bottom inset of 40 pixels and a banner strip of 120, the inset is 20 units and
// the banner runs from y 20 to 60, 40 units high.
LayoutFrame FrameFor(int width, int height, float pixelRatio, const platform::SafeInsets& insets,
                     float bannerStripPixels, float bannerWidthPixels) {
    LayoutFrame f;
    f.form = platform::FormOf(width, height, pixelRatio);
    // The floor keeps the divisions below finite when the UI scale comes out as zero.
    const float scale = std::max(platform::UiScale(width, height, pixelRatio), 1e-3f);
    // A side reported as zero or less counts as one pixel, so the canvas keeps a positive size.
    f.canvas = {static_cast<float>(std::max(1, width)) / scale,
                static_cast<float>(std::max(1, height)) / scale};
    const float l = insets.left / scale, r = insets.right / scale;
    const float t = insets.top / scale, b = insets.bottom / scale;
    // Insets that together exceed the canvas leave a safe area of zero size, not a negative one.
    f.safe = {l, b, std::max(0.0f, f.canvas.x - l - r), std::max(0.0f, f.canvas.y - t - b)};
    if (bannerStripPixels > 0.0f) {
        // Capping the width at the canvas keeps the centred x from going below zero.
        const float w = std::min(bannerWidthPixels / scale, f.canvas.x);
        // The strip counts from the screen's bottom edge and holds the bottom inset.
        f.banner = {0.5f * (f.canvas.x - w), b, w, std::max(0.0f, bannerStripPixels / scale - b)};
    }
    return f;
}

// The gap is counted between rows, not after the last one, and an empty list still has its two
// pads. Rows of 56, 54 and 54 with a pad of 14 and a gap of 8 need 28 + 164 + 16 = 208.
float StackHeight(const std::vector<StackRow>& rows, float pad, float gap) {
    float h = 2.0f * pad;
    for (size_t i = 0; i < rows.size(); ++i)
        h += rows[i].height + (i ? gap : 0.0f);
    return h;
}

// Lays rows from the box's top edge downward and returns their cells in the box's own coordinates,
// indexed by row and then column. Rows are not shrunk when the box is lower than they need;
// `needed` reports the full height so that a caller can compare.
Stack StackRows(const Rect& box, const std::vector<StackRow>& rows, float pad, float gap) {
    Stack s;
    s.needed = StackHeight(rows, pad, gap);
    int flexible = 0;
    for (const StackRow& r : rows)
        flexible += r.flexible ? 1 : 0;
    // Spare height is split evenly among the flexible rows. A box 200 high whose rows need 150,
    // two of them flexible, gives each of those 25 more; with no flexible row the spare stays
    // empty at the bottom.
    const float extra = flexible ? std::max(0.0f, box.height - s.needed) / flexible : 0.0f;
    float top = box.yMax() - pad;
    const float inner = std::max(0.0f, box.width - 2.0f * pad);
    for (const StackRow& r : rows) {
        const float h = r.height + (r.flexible ? extra : 0.0f);
        // A row asking for zero cells still gets one, which also keeps the next line from dividing
        // by zero.
        const int n = std::max(1, r.cells);
        // The gaps come off before the width is shared. In a box 348 wide with a pad of 14 and a
        // gap of 10, three cells get (320 - 20) / 3 = 100 each.
        const float w = (inner - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
        std::vector<Rect> row;
        for (int c = 0; c < n; ++c)
            row.push_back({box.x + pad + static_cast<float>(c) * (w + gap), top - h, w, h});
        s.cells.push_back(std::move(row));
        top -= h + gap;
    }
    return s;
}

// What is left of the safe area under a top bar and above the banner. The banner's top already
// includes the bottom inset, because its rectangle starts above that inset. If bar and banner
// meet, the height becomes zero while y stays at the lower limit.
Rect FreeArea(const LayoutFrame& frame, float topBar) {
    Rect r = frame.safe;
    const float top = r.yMax() - topBar;
    const float bottom = std::max(r.y, frame.banner.height > 0.0f ? frame.banner.yMax() : r.y);
    return {r.x, bottom, r.width, std::max(0.0f, top - bottom)};
}

// Works down from the button's top edge, the picture keeping a 224 to 136 shape. For a button 240
// by 204 the picture is 224 by 136 at y 60, the caption stands at y 28 and the notes at y 6.
LevelButtonLayout LayOutLevelButton(Vector2 size) {
    LevelButtonLayout b;
    const float pw = std::max(0.0f, size.x - 16.0f);
    const float ph = pw * 136.0f / 224.0f;
    b.picture = {8.0f, size.y - 8.0f - ph, pw, ph};
    b.caption = {4.0f, b.picture.y - 4.0f - 28.0f, size.x - 8.0f, 28.0f};
    b.notes = {4.0f, b.caption.y - 22.0f, size.x - 8.0f, 22.0f};
    return b;
}

namespace {

// Must add up the same parts as LayOutLevelButton: the margin above, the picture, the space under
// it, the caption, the notes and 6 units left below. A width of 240 gives 8 + 136 + 4 + 28 + 22 +
// 6 = 204. Changing one function alone would leave the notes off the button's foot.
float LevelButtonHeight(float width) {
    return 8.0f + (width - 16.0f) * 136.0f / 224.0f + 4.0f + 28.0f + 22.0f + 6.0f;
}

}  // namespace

// Places the fixed widgets first and gives the scrolling list of levels whatever lies between
// them. Upright, the buttons stand in two rows above the banner and bound the list from below;
// otherwise they hang in a column at the right and the list reaches down to the banner.
MenuLayout LayOutMenu(const LayoutFrame& frame, int levelCount) {
    MenuLayout m;
    const Rect& safe = frame.safe;
    const float x0 = safe.x + kEdge, width = std::max(0.0f, safe.width - 2.0f * kEdge);
    const float top = safe.yMax() - kGap;
    const float bannerTop = frame.banner.height > 0.0f ? frame.banner.yMax() : safe.y;
    // The switches, each its box and the label at its right.
    const float toggleUnit = 44.0f + 68.0f;
    float levelsTop = 0.0f, levelsLeft = x0, levelsRight = x0 + width, levelsBottom = 0.0f;
    if (frame.form == ScreenForm::Upright) {
        const float switches = 2.0f * toggleUnit + kGap;
        // The switches are placed from the right edge, so on a narrow screen it is the language
        // button that gives way, down to 44 units.
        m.language = {x0, top - 44.0f, std::max(44.0f, width - switches - kGap), 44.0f};
        m.music = {x0 + width - switches, top - 44.0f, 44.0f, 44.0f};
        m.sound = {m.music.x + toggleUnit + kGap, top - 44.0f, 44.0f, 44.0f};
        m.title = {x0, m.language.y - kGap - 80.0f, width, 80.0f};
        m.subtitle = {x0, m.title.y - 60.0f, width, 60.0f};
        levelsTop = m.subtitle.y - kGap;
        m.library = {x0, bannerTop + kGap, 0.5f * (width - kGap), kTouchRow};
        // Library and Quit are halves of the width with one gap between: each is (width - gap) /
        // 2, so Quit starts at (width + gap) / 2.
        m.quit = {x0 + 0.5f * (width + kGap), m.library.y, 0.5f * (width - kGap), kTouchRow};
        // Joining a room shares the row of cutting one's own picture.
        const float joinWidth = std::min(120.0f, 0.4f * (width - kGap));
        m.create = {x0, m.library.yMax() + kGap, width - joinWidth - kGap, kTouchRow};
        // Starts from the right edge of Create, which was narrowed by the join width and a gap, so
        // this button ends at the margin. Its width is 40 percent of the row less the gap, and
        // stops at 120 once that room reaches 300.
        m.join = {m.create.xMax() + kGap, m.create.y, joinWidth, kTouchRow};
        levelsBottom = m.create.yMax() + kGap;
        m.columns = 2;
    } else {
        m.language = {x0, top - 52.0f, 180.0f, 44.0f};
        // The position is set back by the box and its label together, 112 units, so that the label
        // and not the box ends at the right margin.
        m.sound = {x0 + width - toggleUnit, m.language.y, 44.0f, 44.0f};
        m.music = {m.sound.x - kGap - toggleUnit, m.language.y, 44.0f, 44.0f};
        const float titleLeft = m.language.xMax() + kGap, titleRight = m.music.x - kGap;
        m.title = {titleLeft, top - 60.0f, std::max(0.0f, titleRight - titleLeft), 60.0f};
        m.subtitle = {x0, m.title.y - 32.0f, width, 32.0f};
        levelsTop = m.subtitle.y - kGap;
        // The other screens' buttons stand in a column at the right, clear of the banner.
        const float column = 220.0f;
        const float cx = x0 + width - column;
        // The column hangs from the same height as the list's top, each button placed from the one
        // above it, so moving Create moves the other three.
        m.create = {cx, levelsTop - kTouchRow, column, kTouchRow};
        m.library = {cx, m.create.y - kGap - kTouchRow, column, kTouchRow};
        const float half = 0.5f * (column - kGap);
        m.join = {cx, m.library.y - kGap - kTouchRow, half, kTouchRow};
        m.quit = {m.join.xMax() + kGap, m.join.y, half, kTouchRow};
        levelsRight = cx - kEdge;
        levelsBottom = bannerTop + kGap;
        m.columns = 3;
    }
    m.levels = {levelsLeft, levelsBottom, std::max(0.0f, levelsRight - levelsLeft),
                std::max(0.0f, levelsTop - levelsBottom)};
    const float gap = 10.0f;
    const float bw =
        (m.levels.width - gap * static_cast<float>(m.columns - 1)) / static_cast<float>(m.columns);
    m.levelSize = {bw, LevelButtonHeight(bw)};
    // Rounds up, so a part-filled last row counts: 7 levels in 3 columns make (7 + 2) / 3 = 3
    // rows.
    const int rows = (levelCount + m.columns - 1) / m.columns;
    for (int i = 0; i < levelCount; ++i) {
        // Fills left to right, then down. In 3 columns index 7 lands in row 2, column 1, and its y
        // is twice the button height plus gap, since these rectangles count downward from the top
        // of the scrolled content.
        const int row = i / m.columns, col = i % m.columns;
        m.levelButtons.push_back({static_cast<float>(col) * (bw + gap),
                                  static_cast<float>(row) * (m.levelSize.y + gap), bw,
                                  m.levelSize.y});
    }
    // The last row has no gap after it, and no levels means no height instead of a negative gap.
    m.contentHeight = rows > 0 ? static_cast<float>(rows) * (m.levelSize.y + gap) - gap : 0.0f;
    return m;
}

// Keeps the widgets in one line if their widths and gaps fit; otherwise puts a menu button first
// and moves what does not fit into a panel below the bar. `items` and `inMenu` in the result run
// parallel to the input, so a caller can match them by index.
BarLayout LayOutBar(const LayoutFrame& frame, float barHeight, const std::vector<BarItem>& items) {
    BarLayout b;
    const Rect& safe = frame.safe;
    // The bar's background spans the whole canvas and rises through the top inset to the screen's
    // edge, while its widgets keep within the safe area.
    b.bar = {0.0f, safe.yMax() - barHeight, frame.canvas.x,
             barHeight + (frame.canvas.y - safe.yMax())};
    const float x0 = safe.x + kEdge, avail = std::max(0.0f, safe.width - 2.0f * kEdge);
    const float itemHeight = std::min(44.0f, barHeight);
    // Centres the widgets in the bar's own height, without the inset above. A bar of 64 with
    // widgets of 44 puts their bottom 54 under the safe top, leaving 10 units above and below.
    const float y = safe.yMax() - 0.5f * (barHeight + itemHeight);
    float all = 0.0f;
    for (size_t i = 0; i < items.size(); ++i)
        all += items[i].width + (i ? kGap : 0.0f);
    b.items.assign(items.size(), Rect{});
    b.inMenu.assign(items.size(), false);
    if (all <= avail) {
        float x = x0;
        for (size_t i = 0; i < items.size(); ++i) {
            b.items[i] = {x, y, items[i].width, itemHeight};
            x += items[i].width + kGap;
        }
        return b;
    }
    b.folded = true;
    const float menuWidth = 64.0f;
    b.menuButton = {x0, y, menuWidth, itemHeight};
    // From here `used` is the width taken in the bar, starting with the menu button; a widget adds
    // its own width and the gap before it.
    float used = menuWidth;
    std::vector<bool> keep(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        keep[i] = items[i].keep;
        used += keep[i] ? kGap + items[i].width : 0.0f;
    }
    // Kept ones that do not fit either fold too, the last first.
    for (size_t i = items.size(); i-- > 0 && used > avail;) {
        // Dropping a widget here gives back exactly the gap and width it added above, so `used`
        // stays true for the next pass.
        if (keep[i]) {
            keep[i] = false;
            used -= kGap + items[i].width;
        }
    }
    // The others stay in the bar, in their order, while they fit beside the kept ones.
    std::vector<bool> shown(items.size(), false);
    // Once one widget has gone to the menu, later ones without the keep flag follow it even if
    // they are narrower. With 100 units left, a widget of 120 folds and so does the 50 after it,
    // so the bar does not skip over one to show the next. A kept widget that was dropped above
    // sets this too.
    bool full = false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (keep[i]) {
            shown[i] = true;
        } else if (!full && !items[i].keep && used + kGap + items[i].width <= avail) {
            shown[i] = true;
            used += kGap + items[i].width;
        } else {
            full = true;
        }
    }
    float x = b.menuButton.xMax() + kGap;
    float panelWidth = 0.0f;
    int folded = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (shown[i]) {
            b.items[i] = {x, y, items[i].width, itemHeight};
            x += items[i].width + kGap;
        } else {
            panelWidth = std::max(panelWidth, items[i].width);
            ++folded;
        }
    }
    const float pad = kGap, row = kTouchRow;
    // As many rows as the screen below the bar holds, then another column beside them.
    const Rect below = FreeArea(frame, barHeight);
    // Counts the rows that fit below the bar, after the gap above the panel and its two pads. One
    // gap is added back because n rows have n - 1 gaps between them. At least one row is assumed,
    // which keeps the column count from dividing by zero.
    const int fit =
        std::max(1, static_cast<int>((below.height - kGap - 2.0f * pad + kGap) / (row + kGap)));
    // Both divisions round up. Seven folded widgets with room for 3 rows need 3 columns of 3 rows;
    // five with room for 4 need 2 columns, which then take just 3 rows.
    const int columns = std::max(1, (folded + fit - 1) / fit);
    const int rows = folded > 0 ? (folded + columns - 1) / columns : 0;
    const float column = std::max(panelWidth, 160.0f);
    const float width = std::min(static_cast<float>(columns) * (column + pad) + pad, avail);
    // Reverses the line above to find the column's width, which matters when the panel was capped
    // at the available width: the columns then narrow, and widgets wider than a column are cut to
    // it below.
    const float columnWidth = (width - pad) / static_cast<float>(columns) - pad;
    const float panelHeight = 2.0f * pad + static_cast<float>(rows) * row +
                              static_cast<float>(std::max(0, rows - 1)) * kGap;
    b.menuPanel = {x0, b.bar.y - kGap - panelHeight, width, panelHeight};
    int n = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (shown[i])
            continue;
        b.inMenu[i] = true;
        // Fills a column from top to bottom before starting the next: with 3 rows, the fourth
        // widget (n = 3) heads the second column.
        const int c = n / std::max(rows, 1), r = n % std::max(rows, 1);
        const float top = b.menuPanel.yMax() - pad - static_cast<float>(r) * (row + kGap);
        b.items[i] = {b.menuPanel.x + pad + static_cast<float>(c) * (columnWidth + pad),
                      top - row + 0.5f * (row - itemHeight), std::min(items[i].width, columnWidth),
                      itemHeight};
        ++n;
    }
    return b;
}

// The order matters where these become LayOutBar's items, as that function gives room to earlier
// ones first and folds kept ones from the end. The list is built on the first call and lives until
// the program ends, so the reference stays valid.
const std::vector<LevelBarEntry>& LevelBarEntries() {
    // The generation screen's bar has the same widgets, and before a board is cut the grid's
    // sliders and Cut in their place.
    static const std::vector<LevelBarEntry> entries = {
        {"PauseButton", 90.0f, true, false},   {"HintButton", 120.0f, false, false},
        {"ColumnsLabel", 90.0f, false, false}, {"ColumnsSlider", 160.0f, false, false},
        {"ColumnsValue", 44.0f, false, false}, {"RowsLabel", 90.0f, false, false},
        {"RowsSlider", 160.0f, false, false},  {"RowsValue", 44.0f, false, false},
        {"CutButton", 150.0f, true, false},    {"GatherButton", 96.0f, false, false},
        {"FindButton", 70.0f, false, false},   {"UndoButton", 70.0f, false, false},
        {"RedoButton", 70.0f, false, false},   {"Progress", 72.0f, true, false},
        {"Timer", 84.0f, true, false},         {"Played", 84.0f, true, false},
        {"EdgesToggle", 124.0f, false, true},  {"MusicToggle", 124.0f, false, true},
        {"SoundToggle", 124.0f, false, true},
    };
    return entries;
}

// Centres in the free area and not on the screen, so a bar or banner pushes the panel away from
// itself. A panel too large for that area shrinks to it less the margins.
Rect CentredPanel(const LayoutFrame& frame, float width, float height, float topBar) {
    const Rect free = FreeArea(frame, topBar);
    const float w = std::min(width, std::max(0.0f, free.width - 2.0f * kEdge));
    const float h = std::min(height, std::max(0.0f, free.height - 2.0f * kGap));
    return {free.x + 0.5f * (free.width - w), free.y + 0.5f * (free.height - h), w, h};
}

namespace {

// Pairs names with cells from left to right. Names beyond the row's cell count are dropped
// silently, so the row's count in the stack must match the names given here.
void AddRow(PanelLayout& l, const std::vector<Rect>& cells,
            std::initializer_list<const char*> paths, bool buttons) {
    size_t i = 0;
    for (const char* path : paths) {
        if (i < cells.size())
            l.parts.push_back({path, cells[i++], buttons});
    }
}

}  // namespace

PanelLayout LayOutPausePanel(const LayoutFrame& frame, float topBar) {
    PanelLayout l;
    const bool upright = frame.form == ScreenForm::Upright;
    // Sideways the screen is low: Resume and Start again share a row, as do Play together
    // and Menu.
    std::vector<StackRow> rows = {{56.0f}, {30.0f}, {54.0f, upright ? 1 : 2}};
    // The rows added here are picked by index further down, so both places must change together.
    // Upright there are six rows, 56 + 30 + 4 x 54 = 302 before pads and gaps; otherwise four,
    // 194.
    if (upright) {
        rows.push_back({54.0f});
        rows.push_back({54.0f});
        rows.push_back({54.0f});
    } else {
        rows.push_back({54.0f, 2});
    }
    const float pad = 14.0f;
    l.panel = CentredPanel(frame, 460.0f, StackHeight(rows, pad), topBar);
    // The box starts at zero, which makes the cells relative to the panel and not to the screen.
    const Stack s = StackRows({0.0f, 0.0f, l.panel.width, l.panel.height}, rows, pad);
    Rect title = s.cells[0][0];
    // The title leaves room for the camera button at its right, and as much at its left.
    l.parts.push_back({"Capture", {title.xMax() - 56.0f, title.y, 56.0f, 56.0f}, true});
    // On a panel 460 wide the row is 432 wide from x 14. The camera button takes 390 to 446 and
    // the title 78 to 382, which keeps the title centred on the panel and 8 units clear of the
    // button.
    title.x += 64.0f;
    title.width = std::max(0.0f, title.width - 128.0f);
    l.parts.push_back({"Title", title});
    AddRow(l, s.cells[1], {"Percent"}, false);
    if (upright) {
        AddRow(l, s.cells[2], {"ResumeButton"}, true);
        AddRow(l, s.cells[3], {"RestartButton"}, true);
        AddRow(l, s.cells[4], {"PlayTogetherButton"}, true);
        AddRow(l, s.cells[5], {"MenuButton"}, true);
    } else {
        AddRow(l, s.cells[2], {"ResumeButton", "RestartButton"}, true);
        AddRow(l, s.cells[3], {"PlayTogetherButton", "MenuButton"}, true);
    }
    return l;
}

PanelLayout LayOutLosePanel(const LayoutFrame& frame, float topBar) {
    PanelLayout l;
    const std::vector<StackRow> rows = {{56.0f}, {54.0f}, {54.0f}};
    const float pad = 14.0f;
    l.panel = CentredPanel(frame, 460.0f, StackHeight(rows, pad), topBar);
    const Stack s = StackRows({0.0f, 0.0f, l.panel.width, l.panel.height}, rows, pad);
    AddRow(l, s.cells[0], {"Title"}, false);
    AddRow(l, s.cells[1], {"TryAgainButton"}, true);
    AddRow(l, s.cells[2], {"MenuButton"}, true);
    return l;
}

// Puts a panel where it hides little of the finished picture: upright along the bottom, just above
// the banner; otherwise at the right edge, centred in height and within about two thirds of the
// width. LayOutWinPanel works out the same spot itself, so a change here belongs there too.
Rect WinSpot(const LayoutFrame& frame, const Rect& free, float width, float height) {
    const float h = std::min(height, std::max(0.0f, free.height - 2.0f * kGap));
    if (frame.form == ScreenForm::Upright) {
        const float w = std::min(width, std::max(0.0f, free.width - 2.0f * kEdge));
        return {free.x + 0.5f * (free.width - w), free.y + kGap, w, h};
    }
    const float w = std::min(width, std::max(0.0f, 0.66f * free.width - kEdge));
    return {free.xMax() - kEdge - w, free.y + 0.5f * (free.height - h), w, h};
}

PanelLayout LayOutWinPanel(const LayoutFrame& frame, float topBar) {
    PanelLayout l;
    const Rect free = FreeArea(frame, topBar);
    const float pad = 12.0f;
    if (frame.form == ScreenForm::Upright) {
        const std::vector<StackRow> rows = {{48.0f},        {30.0f},        {96.0f},
                                            {kTouchRow, 2}, {kTouchRow, 2}, {kTouchRow, 2}};
        const float w = std::max(0.0f, free.width - 2.0f * kEdge);
        const float h = std::min(StackHeight(rows, pad), std::max(0.0f, free.height - 2.0f * kGap));
        l.panel = {free.x + kEdge, free.y + kGap, w, h};
        const Stack s = StackRows({0.0f, 0.0f, w, h}, rows, pad);
        AddRow(l, s.cells[0], {"Title"}, false);
        AddRow(l, s.cells[1], {"Line"}, false);
        AddRow(l, s.cells[2], {"Story"}, false);
        AddRow(l, s.cells[3], {"Continue", "ReplayButton"}, true);
        AddRow(l, s.cells[4], {"PlayAgainButton", "MenuButton"}, true);
        AddRow(l, s.cells[5], {"PictureButtons/SavePicture", "PictureButtons/SetWallpaper"}, true);
        return l;
    }
    // Sideways: the title across, then the words at the left and the buttons, two to a row,
    // at the right.
    const float words = 180.0f;
    const std::vector<StackRow> buttons = {{kTouchRow, 2}, {kTouchRow, 2}, {kTouchRow, 2}};
    // No pad, because the panel's own pad already surrounds the buttons; this is the three rows
    // and the two gaps between them.
    const float body = StackHeight(buttons, 0.0f);
    const float h =
        std::min(pad + 48.0f + kGap + body + pad, std::max(0.0f, free.height - 2.0f * kGap));
    // Two thirds of the width at most: the picture keeps the rest.
    const float w = std::min(540.0f, std::max(0.0f, 0.66f * free.width - kEdge));
    l.panel = {free.xMax() - kEdge - w, free.y + 0.5f * (free.height - h), w, h};
    const float bodyTop = h - pad - 48.0f - kGap;
    l.parts.push_back({"Title", {pad, h - pad - 48.0f, w - 2.0f * pad, 48.0f}});
    const float storyTop = bodyTop;
    l.parts.push_back({"Line", {pad, storyTop - 52.0f, words, 52.0f}});
    // The story gets what is left between the line above it and the bottom pad, down to nothing on
    // a low panel.
    l.parts.push_back({"Story", {pad, pad, words, std::max(0.0f, storyTop - 52.0f - kGap - pad)}});
    const float bx = pad + words + kGap;
    // The box is exactly as high as its rows and ends at the body's top, so the first buttons line
    // up with the top of the words.
    const Stack s =
        StackRows({bx, bodyTop - body, std::max(0.0f, w - bx - pad), body}, buttons, 0.0f);
    AddRow(l, s.cells[0], {"Continue", "ReplayButton"}, true);
    AddRow(l, s.cells[1], {"PlayAgainButton", "MenuButton"}, true);
    AddRow(l, s.cells[2], {"PictureButtons/SavePicture", "PictureButtons/SetWallpaper"}, true);
    return l;
}

// Returns one scale for both axes, so the picture is not distorted. The `keep` area wins over
// covering: for a picture of 1280 by 720 that keeps 420 by 640, a 1920 by 1080 screen gives the
// covering scale 1.5, but a 1080 by 2400 one gives 1080 / 420 = 2.57 instead of 3.33. A zero side
// of `keep` sets no limit.
float CoverKeeping(Vector2 picture, Vector2 screen, Vector2 keep) {
    if (picture.x <= 0.0f || picture.y <= 0.0f)
        return 1.0f;
    const float cover = std::max(screen.x / picture.x, screen.y / picture.y);
    const float kept = std::min(keep.x > 0.0f ? screen.x / keep.x : cover,
                                keep.y > 0.0f ? screen.y / keep.y : cover);
    return std::min(cover, kept);
}

LibraryGrid LayOutLibraryGrid(float listWidth, ScreenForm form, float listHeight) {
    LibraryGrid g;
    if (form == ScreenForm::Wide)
        return g;
    g.margin = kEdge;
    g.gap = 10.0f;
    // The widest tile allowed, lowered for a low list. The 50 is the text under the thumbnail and
    // 180 / 120 turns the height left into a width: a list 200 high leaves 62 less half the
    // margin, so under 93 wide. It does not go below 60.
    float widest = form == ScreenForm::Upright ? 180.0f : 150.0f;
    // A row under two headings (44 units each) in view: the thumbnail and its two lines fit.
    if (listHeight > 0.0f)
        widest = std::max(60.0f, std::min(widest, (listHeight - 0.5f * g.margin - 88.0f - 50.0f) *
                                                      180.0f / 120.0f));
    const float inner = std::max(0.0f, listWidth - 2.0f * g.margin);
    // Counts the tiles that fit at their widest, but takes two columns at least and narrows the
    // tiles to suit. An inner width of 310 in an upright form fits one of 180, so two columns of
    // (310 - 10) / 2 = 150 are used, with thumbnails 100 high.
    g.columns = std::max(2, static_cast<int>((inner + g.gap) / (widest + g.gap)));
    g.tileWidth = std::min(widest, (inner - g.gap * static_cast<float>(g.columns - 1)) /
                                       static_cast<float>(g.columns));
    g.thumbHeight = g.tileWidth * 120.0f / 180.0f;
    g.tileHeight = g.thumbHeight + 50.0f;
    g.deleteSide = 44.0f;
    return g;
}

LibraryBar LayOutLibraryBar(const LayoutFrame& frame, bool addButton) {
    LibraryBar b;
    const Rect& safe = frame.safe;
    const float x0 = safe.x + kEdge, width = std::max(0.0f, safe.width - 2.0f * kEdge);
    const float top = safe.yMax() - kGap;
    const float row = 44.0f, open = 80.0f, back = 100.0f, add = 170.0f;
    b.back = {x0, top - row, back, row};
    // A bar with the button that adds a picture gives it the title's place.
    Rect& second = addButton ? b.add : b.title;
    // `second` refers to a field of the result, so writing it fills either the add button or the
    // title, and the other keeps its default. Upright, the address drops to a second row;
    // otherwise it takes what the other three and their gaps leave.
    if (frame.form == ScreenForm::Upright) {
        second = {b.back.xMax() + kGap, b.back.y, std::max(0.0f, width - back - kGap), row};
        b.address = {x0, b.back.y - kGap - row, std::max(0.0f, width - open - kGap), row};
    } else {
        second = {b.back.xMax() + kGap, b.back.y, addButton ? add : 200.0f, row};
        b.address = {second.xMax() + kGap, b.back.y,
                     std::max(0.0f, width - back - second.width - open - 3.0f * kGap), row};
    }
    b.open = {b.address.xMax() + kGap, b.address.y, open, row};
    const float bottom = b.address.y - kGap;
    // Reaches from under the address row to the canvas's top edge, so it covers the inset and
    // grows with the second row when upright.
    b.bar = {0.0f, bottom, frame.canvas.x, frame.canvas.y - bottom};
    return b;
}

// Here y counts downward from the panel's top. The shapes are relative to `styleRow` and the
// choices to `holder`, not to the panel. The height follows the number of choices on phones and is
// not limited to the screen, so the caller must allow for a tall result.
PieceChoiceLayout LayOutPieceChoice(float panelWidth, int choiceCount, ScreenForm form) {
    PieceChoiceLayout l;
    const int n = std::max(0, choiceCount);
    if (form == ScreenForm::Wide) {
        // As the desktop's panel was drawn: one row of shapes, the choices four to a row.
        l.styleRow = {20.0f, 88.0f, 900.0f, 48.0f};
        l.heading = {0.0f, 0.0f, 220.0f, 48.0f};
        for (int k = 0; k < 3; ++k)
            l.styles.push_back({222.0f + static_cast<float>(k) * 222.0f, 0.0f, 206.0f, 48.0f});
        l.holder = {20.0f, 148.0f, 900.0f, 260.0f};
        for (int c = 0; c < n; ++c)
            l.choices.push_back({static_cast<float>(c % 4) * 222.0f,
                                 static_cast<float>(c / 4) * 128.0f, 206.0f, 116.0f});
        l.height = 480.0f;
        l.cancel = {0.5f * (panelWidth - 200.0f), l.height - 16.0f - 44.0f, 200.0f, 44.0f};
        l.together = {20.0f, l.cancel.y, 240.0f, 44.0f};
        return l;
    }
    const bool upright = form == ScreenForm::Upright;
    // Sideways the screen is low: closer rows.
    const float pad = upright ? 14.0f : 10.0f, gap = upright ? kGap : 6.0f;
    const float inner = std::max(0.0f, panelWidth - 2.0f * pad);
    const float titleHeight = upright ? 48.0f : 40.0f;
    float y = pad + titleHeight + gap;
    if (upright) {
        // The heading on a line of its own, the three shapes under it.
        l.styleRow = {pad, y, inner, 28.0f + 4.0f + kTouchRow};
        l.heading = {0.0f, 0.0f, inner, 28.0f};
        const float w = (inner - 2.0f * kGap) / 3.0f;
        for (int k = 0; k < 3; ++k)
            l.styles.push_back({static_cast<float>(k) * (w + kGap), 32.0f, w, kTouchRow});
    } else {
        l.styleRow = {pad, y, inner, kTouchRow};
        l.heading = {0.0f, 0.0f, 160.0f, kTouchRow};
        // Three gaps come off: one after the heading and two between the shapes.
        const float w = (inner - 160.0f - 3.0f * kGap) / 3.0f;
        for (int k = 0; k < 3; ++k)
            l.styles.push_back(
                {160.0f + kGap + static_cast<float>(k) * (w + kGap), 0.0f, w, kTouchRow});
    }
    y = l.styleRow.yMax() + gap;
    const int perRow = upright ? 2 : 4;
    const float cellHeight = 96.0f;
    const float w = (inner - gap * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
    // Rounds up: five choices take three rows upright and two otherwise. With none the holder is
    // zero high, since no gap is taken off.
    const int rows = (n + perRow - 1) / perRow;
    l.holder = {pad, y, inner,
                static_cast<float>(rows) * (cellHeight + gap) - (rows > 0 ? gap : 0.0f)};
    for (int c = 0; c < n; ++c)
        l.choices.push_back({static_cast<float>(c % perRow) * (w + gap),
                             static_cast<float>(c / perRow) * (cellHeight + gap), w, cellHeight});
    if (upright) {
        l.height = l.holder.yMax() + kGap + 44.0f + pad;
        // "Play together" and Cancel share the bottom row.
        const float half = 0.5f * (inner - kGap);
        l.together = {pad, l.height - pad - 44.0f, half, 44.0f};
        l.cancel = {pad + half + kGap, l.together.y, half, 44.0f};
    } else {
        // Low screens: Cancel and "Play together" stand beside the title.
        l.height = l.holder.yMax() + pad;
        // Placed from the right edge leftward, Cancel first and then the other button beside it,
        // at the top pad and so level with the title.
        l.cancel = {panelWidth - pad - 160.0f, pad, 160.0f, 44.0f};
        l.together = {l.cancel.x - kGap - 180.0f, pad, 180.0f, 44.0f};
    }
    return l;
}

// Rebuilds a panel from where its parts were drawn: sorts them into rows, joins rows of buttons if
// the screen is too low, then lays the rows out again in a panel that fits. Rows made up wholly of
// buttons can join; one with a label or a toggle stays as it is.
PanelLayout LayOutDrawnPanel(const LayoutFrame& frame, float topBar, Vector2 drawnSize,
                             const std::vector<DrawnPart>& parts, bool beside) {
    PanelLayout l;
    // Rows: parts whose centres stood within a few units of each other, top first.
    std::vector<const DrawnPart*> order;
    for (const DrawnPart& p : parts)
        order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const DrawnPart* a, const DrawnPart* b) {
        return a->drawn.y > b->drawn.y;
    });
    std::vector<std::vector<const DrawnPart*>> rows;
    for (const DrawnPart* p : order) {
        // Compares with the row's first part, not its latest, so a row cannot drift downward.
        // Centres at 100, 95 and 90 make two rows: 95 is within 6 of 100, but 90 is not.
        if (rows.empty() || std::abs(rows.back().front()->drawn.y - p->drawn.y) > 6.0f)
            rows.emplace_back();
        rows.back().push_back(p);
    }
    const float pad = 14.0f;
    const Rect free = FreeArea(frame, topBar);
    // Also sorts each row from left to right as drawn, so it must run before the cells are handed
    // out. Buttons and toggles count as at least 48 high, to suit a finger.
    auto stackOf = [&] {
        std::vector<StackRow> stack;
        for (auto& row : rows) {
            std::stable_sort(row.begin(), row.end(), [](const DrawnPart* a, const DrawnPart* b) {
                return a->drawn.x < b->drawn.x;
            });
            float h = 0.0f;
            for (const DrawnPart* p : row)
                h = std::max(
                    h, p->button || p->toggle ? std::max(p->drawn.height, 48.0f) : p->drawn.height);
            stack.push_back({h, static_cast<int>(row.size())});
        }
        return stack;
    };
    auto buttonsOnly = [](const std::vector<const DrawnPart*>& row) {
        return std::all_of(row.begin(), row.end(), [](const DrawnPart* p) { return p->button; });
    };
    std::vector<StackRow> stack = stackOf();
    // Too high for a low screen: rows of buttons join up, the lowest first, up to three abreast.
    while (StackHeight(stack, pad) > free.height - 2.0f * kGap) {
        bool joined = false;
        // Joins one pair from the bottom up, then measures again, so no more rows merge than
        // needed. Four single buttons can become 1, 1, 2 and then 1, 3, where the limit of three
        // stops it. Every join removes a row, so the loop ends.
        for (size_t r = rows.size(); r-- > 1;) {
            if (buttonsOnly(rows[r]) && buttonsOnly(rows[r - 1]) &&
                rows[r].size() + rows[r - 1].size() <= 3) {
                rows[r - 1].insert(rows[r - 1].end(), rows[r].begin(), rows[r].end());
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
                joined = true;
                break;
            }
        }
        if (!joined)
            break;
        // Joined rows keep the order they were drawn in, top to bottom.
        for (auto& row : rows)
            std::stable_sort(row.begin(), row.end(), [](const DrawnPart* a, const DrawnPart* b) {
                return a->drawn.y > b->drawn.y;
            });
        // Measured here again and not through stackOf, which would sort the rows by x and undo the
        // top-to-bottom order just set.
        stack.clear();
        for (auto& row : rows) {
            float h = 0.0f;
            for (const DrawnPart* p : row)
                h = std::max(
                    h, p->button || p->toggle ? std::max(p->drawn.height, 48.0f) : p->drawn.height);
            stack.push_back({h, static_cast<int>(row.size())});
        }
    }
    const float height = StackHeight(stack, pad);
    if (beside) {
        l.panel = WinSpot(frame, free, std::max(drawnSize.x, 0.0f), height);
    } else {
        l.panel = CentredPanel(frame, drawnSize.x, height, topBar);
    }
    // The stack has one entry per row, and its cell count is the row's size, so the indexes below
    // match. The rows must not change after the last measuring.
    const Stack s = StackRows({0.0f, 0.0f, l.panel.width, l.panel.height}, stack, pad);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const DrawnPart& p = *rows[r][c];
            Rect cell = s.cells[r][c];
            // A lone part keeps its own width where the panel is wider than that.
            if (rows[r].size() == 1 && !p.toggle && p.drawn.width < cell.width) {
                // Centres the part: one 200 wide in a cell of 300 moves 50 to the right. Toggles
                // and parts sharing a row fill their cells.
                cell.x += 0.5f * (cell.width - p.drawn.width);
                cell.width = p.drawn.width;
            }
            l.parts.push_back({p.path, cell, p.button || p.toggle});
        }
    }
    return l;
}

// The window sits at the bottom of the free area, at most 900 wide, and its height is fixed by the
// text, the buttons and the pads. The other rectangles are relative to the window.
DialogLayout LayOutDialog(const LayoutFrame& frame) {
    DialogLayout d;
    const Rect free = FreeArea(frame);
    const bool upright = frame.form == ScreenForm::Upright;
    const float pad = 12.0f;
    const float w = std::min(900.0f, std::max(0.0f, free.width - 2.0f * kEdge));
    const float speaker = upright ? 64.0f : 120.0f;
    const float text = upright ? 140.0f : 120.0f;
    const float h = pad + text + kGap + 44.0f + pad;
    d.window = {free.x + 0.5f * (free.width - w), free.y + kGap, w, h};
    d.fontSize = upright ? 18 : 20;
    // Placed from the right: in a window 900 wide Next starts at 768, and Skip one gap and 120
    // before it.
    d.skip = {w - pad - 2.0f * 120.0f - kGap, pad, 120.0f, 44.0f};
    d.next = {w - pad - 120.0f, pad, 120.0f, 44.0f};
    const float top = h - pad;
    d.speaker = {pad, top - speaker, speaker, speaker};
    // Takes the width between the speaker's picture and the right pad, with its top level with the
    // picture's; a window too narrow leaves it no width.
    d.message = {d.speaker.xMax() + kGap, top - text,
                 std::max(0.0f, w - d.speaker.xMax() - kGap - pad), text};
    return d;
}

}  // namespace game
