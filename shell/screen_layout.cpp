/*
 * Rearranges the widgets of a scene for compact screens and puts back the scene's own placing when
 * the screen is no longer compact. Each screen's layout component asks CurrentFrame whether
 * anything that shapes the layout has changed; if so it restores what it placed before and, in a
 * compact frame, places the widgets afresh. PlacedWidgets keeps the values a widget had before its
 * first placing, so the restore has to come before a new layout. The level screen also moves
 * widgets between its bar and a menu, and the menu screen scrolls its list of levels. PictureFit
 * stands apart: it resizes one picture to the screen.
 */
#include "shell/screen_layout.h"

#include <algorithm>
#include <cmath>

#include "core/translatable.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "services/adverts/advert_service.h"
#include "services/device_services.h"
#include "shell/banner_clearance.h"

namespace game {

using platform::GameObject;
using platform::RectTransform;
using platform::Vector2;

// Pins a widget to a rectangle measured from its parent's bottom-left corner. Its former values
// are saved only the first time after a RestoreAll: PlaceLevels places the same buttons at each
// scroll step, and a second save would keep a scrolled position as the original one.
void PlacedWidgets::Place(RectTransform* rt, const Rect& r) {
    if (!rt)
        return;
    const bool known =
        std::any_of(saved_.begin(), saved_.end(), [&](const Saved& s) { return s.rt.get() == rt; });
    if (!known)
        saved_.push_back({platform::Ref<RectTransform>(rt), rt->anchorMin, rt->anchorMax, rt->pivot,
                          rt->anchoredPosition, rt->sizeDelta});
    // With anchors and pivot at zero, the position is the bottom-left corner and sizeDelta the
    // whole size: {10, 20, 100, 50} covers x 10 to 110 and y 20 to 70.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f);
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
}

void PlacedWidgets::Show(GameObject* go, bool shown) {
    if (!go)
        return;
    const bool known = std::any_of(shown_.begin(), shown_.end(),
                                   [&](const auto& s) { return s.first.get() == go; });
    // The object's own flag is saved, not whether its parents let it show, so a widget under a
    // hidden parent isn't switched off by the restore.
    if (!known)
        shown_.emplace_back(platform::Ref<GameObject>(go), go->activeSelf());
    go->SetActive(shown);
}

// An object that is null or has no Text is passed over, so a lookup's result can be handed in
// unchecked.
void PlacedWidgets::SetFontSize(GameObject* go, int size) {
    auto* text = go ? go->GetComponent<platform::Text>() : nullptr;
    if (!text)
        return;
    const bool known = std::any_of(fonts_.begin(), fonts_.end(),
                                   [&](const auto& f) { return f.first.get() == go; });
    if (!known)
        fonts_.emplace_back(platform::Ref<GameObject>(go), text->fontSize);
    text->fontSize = size;
}

void PlacedWidgets::RestoreAll() {
    for (const Saved& s : saved_) {
        // A widget destroyed since it was placed gives null here and is skipped.
        if (RectTransform* rt = s.rt.get()) {
            rt->anchorMin = s.anchorMin;
            rt->anchorMax = s.anchorMax;
            rt->pivot = s.pivot;
            rt->anchoredPosition = s.anchoredPosition;
            rt->sizeDelta = s.sizeDelta;
        }
    }
    for (const auto& [go, active] : shown_) {
        if (GameObject* g = go.get())
            g->SetActive(active);
    }
    for (const auto& [go, size] : fonts_) {
        if (auto* text = go.get() ? go.get()->GetComponent<platform::Text>() : nullptr)
            text->fontSize = size;
    }
    // Emptied so that the next placing saves afresh, with whatever the scene has changed in the
    // meantime.
    saved_.clear();
    shown_.clear();
    fonts_.clear();
}

// Compares the screen's present state with the caller's last key and then overwrites that key, so
// a change is reported once: a caller that ignores it isn't told again. Each layout component
// keeps a key of its own.
LayoutFrame CurrentFrame(platform::Component& c, LayoutKey& last, bool* changed) {
    platform::Engine& e = c.engine();
    const platform::AdvertService* ads = platform::Devices(e).adverts();
    // Insets and banner are part of the key because they can change the room for widgets while the
    // screen's size stays the same.
    LayoutKey key{e.screenWidth(), e.screenHeight(), e.pixelRatio(), e.safeInsets(),
                  ads && ads->ShowsBanners()};
    *changed = !(key == last);
    last = key;
    const float strip = key.banner ? platform::BannerStripPixels(key.width, key.height,
                                                                 key.insets.bottom, key.ratio)
                                   : 0.0f;
    // The default advert's width times the banner's scale: a width of 300 at scale 2 would be 600
    // pixels. Without banners both measures are zero.
    const float bannerWidth = key.banner
                                  ? platform::BannerPixelScale(key.width, key.height, key.ratio) *
                                        static_cast<float>(platform::AdSize{}.width)
                                  : 0.0f;
    return FrameFor(key.width, key.height, key.ratio, key.insets, strip, bannerWidth);
}

namespace {

// Searches depth first in child order, so of two objects with the same name the one in the earlier
// branch is found, even if the other lies nearer the top. The starting object itself isn't tested.
GameObject* FindUnder(GameObject& go, const std::string& name) {
    for (platform::Transform* child : go.transform().children()) {
        if (child->gameObject().name() == name)
            return &child->gameObject();
        if (GameObject* found = FindUnder(child->gameObject(), name))
            return found;
    }
    return nullptr;
}

// Looks at direct children only, so names used in several places, such as Caption and Label, are
// found under the right parent. A null parent gives null, which lets calls be nested without
// checks.
GameObject* Child(GameObject* parent, const std::string& name) {
    if (!parent)
        return nullptr;
    for (platform::Transform* child : parent->transform().children()) {
        if (child->gameObject().name() == name)
            return &child->gameObject();
    }
    return nullptr;
}

RectTransform* RectOf(GameObject* go) {
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

// A rectangle on the canvas measured from another's bottom-left corner.
Rect Within(const Rect& r, const Rect& parent) {
    // A button at (110, 620) in a bar at (10, 600) gets (100, 20); its size stays.
    return {r.x - parent.x, r.y - parent.y, r.width, r.height};
}

}  // namespace

// The cast lets const methods such as ShownWidgets search the tree, while other callers change the
// object they get.
GameObject* NamedUnder(const platform::Component& c, const std::string& name) {
    return FindUnder(const_cast<GameObject&>(c.gameObject()), name);
}

RectTransform* RectUnder(const platform::Component& c, const std::string& name) {
    return RectOf(NamedUnder(c, name));
}

// Callers pass false for a compact frame, whose measures already include the banner's strip.
void SetClearancesEnabled(const platform::Component& c, bool on) {
    for (BannerClearance* b :
         const_cast<GameObject&>(c.gameObject()).GetComponentsInChildren<BannerClearance>(true))
        b->set_enabled(on);
}

// --- the menu

void MenuScreenLayout::OnActivate() {
    bool changed = false;
    // Shares last_ with OnFrame, so the next frame doesn't lay out again unless something has
    // changed since.
    const LayoutFrame frame = CurrentFrame(*this, last_, &changed);
    if (changed)
        Apply(frame);
}

void MenuScreenLayout::OnFrame() {
    bool changed = false;
    const LayoutFrame frame = CurrentFrame(*this, last_, &changed);
    if (changed)
        Apply(frame);
    // Comes after Apply, so the pointer is followed against the rectangles of this frame's layout.
    if (compact_)
        FollowPointer(frame);
}

void MenuScreenLayout::Apply(const LayoutFrame& frame) {
    // Undone first, so that one compact layout doesn't build on another and the full layout is
    // simply the scene's own.
    placed_.RestoreAll();
    GameObject* levels = NamedUnder(*this, "Levels");
    // The mask hides level buttons scrolled out of the list; the full layout doesn't scroll and
    // goes without it.
    if (platform::RectMask* mask = levels ? levels->GetComponent<platform::RectMask>() : nullptr)
        mask->set_enabled(frame.compact());
    compact_ = frame.compact();
    SetClearancesEnabled(*this, !compact_);
    if (!compact_) {
        scroll_ = maxScroll_ = 0.0f;
        return;
    }
    std::vector<GameObject*> buttons;
    if (levels) {
        for (platform::Transform* t : levels->transform().children())
            buttons.push_back(&t->gameObject());
    }
    // Kept as a member because PlaceLevels and FollowPointer read its rectangles in later frames.
    layout_ = LayOutMenu(frame, static_cast<int>(buttons.size()));
    placed_.Place(RectUnder(*this, "Title"), layout_.title);
    placed_.SetFontSize(NamedUnder(*this, "Title"), frame.form == ScreenForm::Upright ? 64 : 44);
    placed_.Place(RectUnder(*this, "Subtitle"), layout_.subtitle);
    placed_.Place(RectUnder(*this, "LanguageButton"), layout_.language);
    // The switches stand on the canvas itself, their box alone measured, the label beside.
    GameObject* topRight = NamedUnder(*this, "TopRight");
    // With its corner at the canvas's corner, places inside it equal canvas places, so the
    // switches need no conversion through Within.
    placed_.Place(RectOf(topRight), {0.0f, 0.0f, frame.canvas.x, frame.canvas.y});
    for (auto [name, r] :
         {std::pair{"MusicToggle", layout_.music}, {"SoundToggle", layout_.sound}}) {
        GameObject* toggle = Child(topRight, name);
        placed_.Place(RectOf(toggle), r);
        // Measured from the toggle's own corner: the mark runs from 4 to 40 across and the label
        // from 48 to 112.
        placed_.Place(RectOf(Child(toggle, "Checkmark")), {4.0f, 4.0f, 36.0f, 36.0f});
        placed_.Place(RectOf(Child(toggle, "Label")), {48.0f, 0.0f, 64.0f, 44.0f});
    }
    placed_.Place(RectOf(levels), layout_.levels);
    placed_.Place(RectUnder(*this, "LibraryButton"), layout_.library);
    placed_.Place(RectUnder(*this, "CreateButton"), layout_.create);
    placed_.Place(RectUnder(*this, "QuitButton"), layout_.quit);
    placed_.Place(RectUnder(*this, "JoinButton"), layout_.join);
    // The loading screen's caption and bar across the screen's width.
    if (GameObject* loading = NamedUnder(*this, "LoadingScreen")) {
        const Rect free = FreeArea(frame);
        // Two edges stay free on either side, four in all; a screen narrower than that gives zero
        // and not a negative width.
        const float w = std::max(0.0f, free.width - 4.0f * kEdge);
        placed_.Place(RectOf(Child(loading, "Caption")),
                      {free.x + 2.0f * kEdge, free.y + 0.35f * free.height, w, 60.0f});
        // Starts 40 units below the caption's lower edge and is 28 high, which leaves a gap of 12
        // between them.
        placed_.Place(RectOf(Child(loading, "Bar")),
                      {free.x + 2.0f * kEdge, free.y + 0.35f * free.height - 40.0f, w, 28.0f});
    }
    // Content 900 high in a list of 600 can scroll by 300; content that fits gives 0.
    maxScroll_ = std::max(0.0f, layout_.contentHeight - layout_.levels.height);
    // The position is kept across a new layout, but has to be brought into the new range before
    // PlaceLevels uses it.
    scroll_ = std::clamp(scroll_, 0.0f, maxScroll_);
    PlaceLevels();
}

// Matches children to rectangles by their order. Apply calls it for a new layout and ScrollTo for
// a new position, so it depends only on layout_ and scroll_.
void MenuScreenLayout::PlaceLevels() {
    GameObject* levels = NamedUnder(*this, "Levels");
    if (!levels)
        return;
    const LevelButtonLayout inside = LayOutLevelButton(layout_.levelSize);
    size_t i = 0;
    for (platform::Transform* t : levels->transform().children()) {
        // Children beyond the number the last Apply counted have no rectangle and are left as they
        // are.
        if (i >= layout_.levelButtons.size())
            break;
        const Rect& b = layout_.levelButtons[i++];
        GameObject* button = &t->gameObject();
        // The layout counts y down from the list's top, the widget up from its bottom. In a list
        // 600 high, a button 80 high at y 100 sits at 600 - 100 - 80 = 420; scrolled by 50, it
        // rises to 470.
        placed_.Place(RectOf(button),
                      {b.x, layout_.levels.height - b.y - b.height + scroll_, b.width, b.height});
        placed_.Place(RectOf(Child(button, "Picture")), inside.picture);
        placed_.Place(RectOf(Child(button, "Lock")), inside.picture);
        placed_.Place(RectOf(Child(button, "Caption")), inside.caption);
        placed_.Place(RectOf(Child(button, "Notes")), inside.notes);
    }
    engine().frames().MarkChanged();
}

// Clamps for its callers, which may ask for places past either end. An unchanged position returns
// early, so FollowPointer can call it in frame after frame without placing all the buttons again.
void MenuScreenLayout::ScrollTo(float units) {
    const float s = std::clamp(units, 0.0f, maxScroll_);
    if (s == scroll_)
        return;
    scroll_ = s;
    PlaceLevels();
}

// Drag, wheel and keyboard focus are handled in that order, and each moves the list through
// ScrollTo. What a drag needs from one frame to the next is kept in dragging_, scrolled_ and the
// two start values.
void MenuScreenLayout::FollowPointer(const LayoutFrame& frame) {
    platform::Engine& e = engine();
    const platform::InputState& input = e.input();
    RectTransform* box = RectUnder(*this, "Levels");
    if (!box)
        return;
    // Screen pixels per canvas unit; the floor of 0.001 keeps the division further down from
    // dividing by zero.
    const float scale = std::max(box->toScreen().scale.y, 1e-3f);
    Vector2 position = input.mousePosition();
    bool down = input.primaryPressed(), held = input.primaryHeld();
    const auto& touches = input.touches();
    // The first touch takes the place of the mouse, unless it is marked as coming from the wheel,
    // which has its own branch below.
    if (!touches.empty() && !touches.front().fromWheel) {
        position = touches.front().position;
        down = touches.front().began;
        held = touches.front().phase != platform::TouchPhase::Ended &&
               touches.front().phase != platform::TouchPhase::Canceled;
    }
    const bool over = box->ContainsScreenPoint(position);
    // A drag has to start over the list but may leave it: while the press is held, the position
    // isn't tested again.
    if (down && over) {
        dragging_ = true;
        scrolled_ = false;
        dragStartY_ = position.y;
        dragStartScroll_ = scroll_;
    }
    if (dragging_ && held) {
        const float moved = position.y - dragStartY_;
        // A finger that travels is scrolling, not pressing the level it started on.
        if (!scrolled_ && std::abs(moved) > 10.0f) {
            // Stays set until the next press, so the press is cancelled once, and a finger that
            // comes back within 10 pixels goes on scrolling.
            scrolled_ = true;
            if (auto* events = e.FindObjectOfType<platform::EventSystem>())
                events->CancelPress();
        }
        // Reckoned from the start of the drag and not from the last frame, so rounding doesn't add
        // up: 60 pixels at scale 2 are 30 units on top of the starting scroll.
        if (scrolled_)
            ScrollTo(dragStartScroll_ + moved / scale);
    } else {
        // Runs in each frame without a held press, so a canceled touch ends the drag just as a
        // release does.
        dragging_ = false;
    }
    // A wheel value of 1 takes 60 units off the scroll, towards the first level; the pointer has
    // to be over the list.
    if (input.wheel() != 0.0f && over)
        ScrollTo(scroll_ - input.wheel() * 60.0f);
    // A level chosen with the keyboard is scrolled into view.
    if (auto* events = e.FindObjectOfType<platform::EventSystem>()) {
        GameObject* levels = NamedUnder(*this, "Levels");
        platform::Selectable* focused = events->focused();
        // Only a direct child of the list counts, because its sibling index then serves as its
        // index in levelButtons.
        if (levels && focused && focused->transform().parent() == &levels->transform()) {
            const int index = focused->transform().GetSiblingIndex();
            if (index >= 0 && index < static_cast<int>(layout_.levelButtons.size())) {
                const Rect& b = layout_.levelButtons[static_cast<size_t>(index)];
                // Scrolls just far enough: in a list 600 high at scroll 0, a button from 650 to
                // 730 asks for 730 - 600 = 130, which brings its lower edge to the list's. A
                // button already in full view moves nothing.
                if (b.y < scroll_)
                    ScrollTo(b.y);
                else if (b.y + b.height > scroll_ + layout_.levels.height)
                    ScrollTo(b.y + b.height - layout_.levels.height);
            }
        }
    }
    (void)frame;
}

void MenuScreenLayout::Bind(platform::ComponentType&) {}

// --- the level

void LevelScreenLayout::OnActivate() {
    bool changed = false;
    const LayoutFrame frame = CurrentFrame(*this, last_, &changed);
    // Apply stores the new set in shown_, so one swap of widgets leads to one layout.
    if (changed || ShownWidgets() != shown_)
        Apply(frame);
}

void LevelScreenLayout::OnFrame() {
    bool changed = false;
    const LayoutFrame frame = CurrentFrame(*this, last_, &changed);
    if (changed || ShownWidgets() != shown_)
        Apply(frame);
    if (!folded_ || !menuOpen_)
        return;
    // A press anywhere but on the opened menu (or its button) closes it.
    const platform::InputState& input = engine().input();
    if (input.primaryPressed() || (!input.touches().empty() && input.touches().front().began)) {
        Vector2 p = input.mousePosition();
        if (!input.touches().empty())
            p = input.touches().front().position;
        // A hidden widget counts as outside, even when the point lies within its rectangle.
        auto inside = [&](GameObject* go) {
            RectTransform* rt = RectOf(go);
            return rt && go->activeInHierarchy() && rt->ContainsScreenPoint(p);
        };
        // The button is left out because its own click toggles the menu: closed here first, the
        // menu would be opened again by that same click.
        if (!inside(menuPanel_.get()) && !inside(menuButton_.get()))
            SetMenuOpen(false);
    }
}

// Builds the panel and its button and leaves both hidden; PlaceBar shows the button when something
// is folded, and SetMenuOpen shows the panel. While the button exists, further calls return at
// once.
void LevelScreenLayout::MakeMenu() {
    GameObject* bar = NamedUnder(*this, "TopBar");
    if (!bar || menuButton_.get())
        return;
    platform::Engine& e = engine();
    GameObject* panel = e.CreateObject("BarMenu", bar);
    panel->AddComponent<RectTransform>();
    auto* shade = panel->AddComponent<platform::Image>();
    shade->color = platform::Color{0.08f, 0.10f, 0.13f, 0.96f};
    // Drawn under the items folded into it.
    panel->transform().SetSiblingIndex(0);
    panel->SetActive(false);
    menuPanel_ = platform::Ref<GameObject>(panel);

    GameObject* button = e.CreateObject("BarMenuButton", bar);
    button->AddComponent<RectTransform>();
    auto* image = button->AddComponent<platform::Image>();
    image->color = platform::Color{0.20f, 0.32f, 0.48f, 1.0f};
    auto* press = button->AddComponent<platform::Button>();
    press->targetGraphic = platform::Ref<platform::Graphic>(image);
    GameObject* caption = e.CreateObject("Caption", button);
    caption->AddComponent<RectTransform>()->Stretch();
    auto* text = caption->AddComponent<platform::Text>();
    text->text = platform::TextToTranslate("More");
    text->fontSize = 20;
    // The listener holds a Ref and not a bare pointer, so a click after this component has gone
    // does nothing.
    platform::Ref<LevelScreenLayout> self(this);
    press->onClick.AddListener([self] {
        if (LevelScreenLayout* l = self.get())
            l->SetMenuOpen(!l->menuOpen());
    });
    button->SetActive(false);
    menuButton_ = platform::Ref<GameObject>(button);
}

// Opening takes effect only while widgets are folded; otherwise the menu stays closed whatever is
// asked.
void LevelScreenLayout::SetMenuOpen(bool open) {
    menuOpen_ = folded_ && open;
    if (GameObject* panel = menuPanel_.get())
        panel->SetActive(menuOpen_);
    engine().frames().MarkChanged();
}

// Looks in the bar and then in the menu, so a widget that has merely been folded isn't taken for a
// missing one.
GameObject* LevelScreenLayout::BarWidget(const std::string& name) const {
    if (GameObject* go = Child(NamedUnder(*this, "TopBar"), name))
        return go;
    return Child(menuPanel_.get(), name);
}

unsigned LevelScreenLayout::ShownWidgets() const {
    // Which of the bar's widgets the screen shows now (the generation screen swaps its tools
    // when a board is cut): a change is laid out again.
    unsigned shown = 0, bit = 1;
    // One bit for each entry, in the order of LevelBarEntries: with only the first and third
    // shown, the result is 1 + 4 = 5.
    for (const LevelBarEntry& entry : LevelBarEntries()) {
        // The widget's own flag is asked, because a closed menu makes its items inactive in the
        // hierarchy; going by that, opening or closing the menu would call for a new layout.
        if (GameObject* go = BarWidget(entry.name); go && go->activeSelf())
            shown |= bit;
        // Moves on for a missing widget too, so each entry keeps its own bit.
        bit <<= 1;
    }
    return shown;
}

// Undoes the last layout whole, then builds a new one only for a compact frame.
void LevelScreenLayout::Apply(const LayoutFrame& frame) {
    // Folded widgets go back into the bar, where the scene had them, before its placing is
    // restored.
    SetMenuOpen(false);
    if (GameObject* bar = NamedUnder(*this, "TopBar")) {
        for (const auto& [item, index] : foldedItems_) {
            if (GameObject* go = item.get()) {
                go->transform().SetParent(&bar->transform(), false);
                go->transform().SetSiblingIndex(index);
            }
        }
    }
    foldedItems_.clear();
    placed_.RestoreAll();
    folded_ = false;
    SetClearancesEnabled(*this, !frame.compact());
    if (GameObject* b = menuButton_.get())
        b->SetActive(false);
    // Stored before the early return as well, or the full layout would be applied again in each
    // frame after a swap of widgets.
    shown_ = ShownWidgets();
    if (!frame.compact())
        return;
    // Has to come before PlaceBar, which folds widgets into the panel made here.
    MakeMenu();
    PlaceBar(frame);
    PlacePanels(frame);
}

void LevelScreenLayout::PlaceBar(const LayoutFrame& frame) {
    GameObject* bar = NamedUnder(*this, "TopBar");
    GameObject* panel = menuPanel_.get();
    if (!bar)
        return;
    // Filled in step, so one index serves both lists and the layout's items and inMenu as well.
    // Hidden widgets are left out and take no room on the bar.
    std::vector<BarItem> items;
    std::vector<GameObject*> objects;
    for (const LevelBarEntry& entry : LevelBarEntries()) {
        GameObject* go = Child(bar, entry.name);
        if (!go || !go->activeSelf())
            continue;
        items.push_back({entry.width, entry.keep});
        objects.push_back(go);
    }
    const BarLayout layout = LayOutBar(frame, barHeight, items);
    placed_.Place(RectOf(bar), layout.bar);
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i];
        // A folded widget lives in the menu's column, shown and hidden with it.
        const bool folded = layout.inMenu[i] && panel;
        // The layout is in canvas units, a widget's place counts from its parent; a folded widget
        // is about to get the menu's panel as its parent, so that corner is taken off instead of
        // the bar's.
        const Rect r = Within(layout.items[i], folded ? layout.menuPanel : layout.bar);
        if (folded) {
            foldedItems_.emplace_back(platform::Ref<GameObject>(go),
                                      go->transform().GetSiblingIndex());
            go->transform().SetParent(&panel->transform(), false);
        }
        // A toggle's own rectangle is just its box, 44 wide, and the label lies beside it in what
        // is left: of an item 120 wide, the label gets 72, starting at 48.
        if (go->GetComponent<platform::Toggle>()) {
            placed_.Place(RectOf(go), {r.x, r.y, 44.0f, r.height});
            // Centred in the height: in a row 44 high, 22 - 18 leaves 4 units under the mark.
            placed_.Place(RectOf(Child(go, "Checkmark")),
                          {4.0f, 0.5f * r.height - 18.0f, 36.0f, 36.0f});
            placed_.Place(RectOf(Child(go, "Label")), {48.0f, 0.0f, r.width - 48.0f, r.height});
        } else {
            placed_.Place(RectOf(go), r);
        }
    }
    folded_ = layout.folded;
    if (layout.folded) {
        // The button and the panel are both children of the bar, so both count from its corner; a
        // panel that starts below the bar gets a negative y.
        placed_.Place(RectOf(menuButton_.get()), Within(layout.menuButton, layout.bar));
        placed_.Place(RectOf(panel), Within(layout.menuPanel, layout.bar));
        if (GameObject* b = menuButton_.get())
            b->SetActive(true);
    }
}

namespace {

// The panel's parts as the scene drew them, for a layout of its own.
std::vector<DrawnPart> DrawnParts(GameObject& panel) {
    // Reads the current placing, so it has to run after RestoreAll and before the panel's parts
    // are placed; otherwise it would take a compact layout for the scene's drawing.
    std::vector<DrawnPart> parts;
    for (platform::Transform* t : panel.transform().children()) {
        GameObject& go = t->gameObject();
        const RectTransform* rt = go.GetComponent<RectTransform>();
        if (!rt)
            continue;
        parts.push_back(
            {go.name().c_str(),
             {rt->anchoredPosition.x, rt->anchoredPosition.y, rt->sizeDelta.x, rt->sizeDelta.y},
             go.GetComponent<platform::Button>() != nullptr,
             go.GetComponent<platform::Toggle>() != nullptr});
    }
    return parts;
}

// Whether a layout made for a panel of the level places every one of this panel's parts.
bool PlacesAll(const PanelLayout& layout, GameObject& panel) {
    // One child without a place is enough for false. An empty layout, as CutConfirm has, therefore
    // fails at the panel's first child, which sends the panel to LayOutDrawnPanel.
    for (platform::Transform* t : panel.transform().children()) {
        const std::string& name = t->gameObject().name();
        const bool placed =
            std::any_of(layout.parts.begin(), layout.parts.end(), [&](const PanelPart& p) {
                const std::string path = p.path;
                // A path such as "Row/Yes" also covers the child "Row". The slash is part of the
                // comparison, so a child named "Ro" isn't matched by it.
                return path == name || path.rfind(name + "/", 0) == 0;
            });
        if (!placed)
            return false;
    }
    return true;
}

}  // namespace

void LevelScreenLayout::PlacePanels(const LayoutFrame& frame) {
    // Below the bar, which stays in sight (and in reach) around a panel.
    const float topBar = barHeight;
    struct Known {
        const char* name;
        PanelLayout layout;
        bool beside;
    };
    // Only the first three bring a layout; the empty ones are filled from the scene. The last
    // value matters only in that second case, where it is passed on.
    const Known panels[] = {
        {"PausePanel", LayOutPausePanel(frame, topBar), false},
        {"LosePanel", LayOutLosePanel(frame, topBar), false},
        {"WinPanel", LayOutWinPanel(frame, topBar), true},
        {"CutConfirm", {}, false},
        {"FailedPanel", {}, false},
        {"DownloadPanel", {}, false},
    };
    for (const Known& known : panels) {
        GameObject* panel = NamedUnder(*this, known.name);
        if (!panel)
            continue;
        // The level's own panels have layouts drawn for them; another screen's panel of the
        // same name (the generation screen's) is laid out from its scene.
        PanelLayout layout = known.layout;
        if (!PlacesAll(layout, *panel)) {
            // The size the scene gave the panel, read before the placing below overwrites it;
            // without a RectTransform, 460 by 300 is used.
            const RectTransform* rt = RectOf(panel);
            layout = LayOutDrawnPanel(frame, topBar, rt ? rt->sizeDelta : Vector2(460.0f, 300.0f),
                                      DrawnParts(*panel), known.beside);
        }
        placed_.Place(RectOf(panel), layout.panel);
        for (const PanelPart& part : layout.parts) {
            const std::string path = part.path;
            // A path is a child's name or "holder/child", split at the first slash: "Row/Yes"
            // gives "Row" and "Yes".
            const size_t slash = path.find('/');
            if (slash == std::string::npos) {
                GameObject* go = Child(panel, path);
                if (go && go->GetComponent<platform::Toggle>()) {
                    const Rect& r = part.rect;
                    // The box is centred in the part's height: in a part 60 high it is raised by
                    // (60 - 44) / 2 = 8.
                    placed_.Place(RectOf(go), {r.x, r.y + 0.5f * (r.height - 44.0f), 44.0f, 44.0f});
                    placed_.Place(RectOf(Child(go, "Checkmark")), {4.0f, 4.0f, 36.0f, 36.0f});
                    placed_.Place(RectOf(Child(go, "Label")),
                                  {48.0f, 0.0f, r.width - 48.0f, 44.0f});
                } else {
                    placed_.Place(RectOf(go), part.rect);
                }
                continue;
            }
            // A part inside a holder (the picture buttons): the holder spans the panel.
            GameObject* holder = Child(panel, path.substr(0, slash));
            // Spanning the panel gives the holder the same corner, so the part's rectangle holds
            // inside it unchanged. Further parts of the same holder place it again with equal
            // values.
            placed_.Place(RectOf(holder), {0.0f, 0.0f, layout.panel.width, layout.panel.height});
            placed_.Place(RectOf(Child(holder, path.substr(slash + 1))), part.rect);
        }
    }
    if (GameObject* loading = NamedUnder(*this, "LoadingScreen")) {
        const Rect free = FreeArea(frame);
        // Same measures as the loading screen in MenuScreenLayout::Apply, so a change to one
        // concerns the other.
        const float w = std::max(0.0f, free.width - 4.0f * kEdge);
        placed_.Place(RectOf(Child(loading, "Caption")),
                      {free.x + 2.0f * kEdge, free.y + 0.35f * free.height, w, 60.0f});
        placed_.Place(RectOf(Child(loading, "Bar")),
                      {free.x + 2.0f * kEdge, free.y + 0.35f * free.height - 40.0f, w, 28.0f});
    }
    // The generation screen's hint along the bottom, above the banner, in two lines if need be.
    if (RectTransform* hint = RectUnder(*this, "DropHint")) {
        const Rect free = FreeArea(frame);
        placed_.Place(hint, {free.x + kEdge, free.y + 2.0f,
                             std::max(0.0f, free.width - 2.0f * kEdge), 44.0f});
    }
}

void LibraryScreenLayout::OnActivate() {
    // OnFrame does nothing when the key is unchanged, so activation can share it.
    OnFrame();
}

void LibraryScreenLayout::OnFrame() {
    bool changed = false;
    const LayoutFrame frame = CurrentFrame(*this, last_, &changed);
    if (!changed)
        return;
    placed_.RestoreAll();
    // The clearances of the panel's own Cancel stay with the library's panel.
    for (const char* name : {"Viewport", "Status"}) {
        // Named one by one because SetClearancesEnabled would reach the others under this object
        // too.
        if (GameObject* go = NamedUnder(*this, name)) {
            if (auto* b = go->GetComponent<BannerClearance>())
                b->set_enabled(!frame.compact());
        }
    }
    if (!frame.compact())
        return;
    GameObject* bar = NamedUnder(*this, "TopBar");
    GameObject* add = Child(bar, "AddPicture");
    const LibraryBar b = LayOutLibraryBar(frame, add && add->activeSelf());
    placed_.Place(RectOf(bar), b.bar);
    placed_.Place(RectOf(Child(bar, "BackButton")), Within(b.back, b.bar));
    // The button takes the title's room. The title is hidden through placed_, so the next
    // RestoreAll brings it back as it was.
    if (add && add->activeSelf()) {
        placed_.Place(RectOf(add), Within(b.add, b.bar));
        placed_.Show(Child(bar, "Title"), false);
    } else {
        placed_.Place(RectOf(Child(bar, "Title")), Within(b.title, b.bar));
    }
    placed_.Place(RectOf(Child(bar, "AddressField")), Within(b.address, b.bar));
    placed_.Place(RectOf(Child(bar, "AddressOpen")), Within(b.open, b.bar));
    const Rect free = FreeArea(frame);
    const float status = 26.0f;
    placed_.Place(RectUnder(*this, "Status"), {free.x + kEdge, free.y + 2.0f,
                                               std::max(0.0f, free.width - 2.0f * kEdge), status});
    // The list fills the room between the status line and the bar: with free.y at 0 and the bar at
    // 700 it runs from 30 to 700. A bar lower than its start gives it no height.
    const float bottom = free.y + status + 4.0f;
    placed_.Place(RectUnder(*this, "Viewport"),
                  {free.x, bottom, free.width, std::max(0.0f, b.bar.y - bottom)});
}

void LibraryScreenLayout::Bind(platform::ComponentType&) {}

void DialogScreenLayout::OnActivate() {
    OnFrame();
}

void DialogScreenLayout::OnFrame() {
    bool changed = false;
    const LayoutFrame frame = CurrentFrame(*this, last_, &changed);
    if (!changed)
        return;
    placed_.RestoreAll();
    // The restore has already brought back the scene's own window, so nothing else is needed here.
    if (!frame.compact())
        return;
    const DialogLayout d = LayOutDialog(frame);
    GameObject* window = NamedUnder(*this, "MessageWindow");
    placed_.Place(RectOf(window), d.window);
    // Unlike the library's bar parts, these rectangles count from the window's corner already and
    // go in without Within.
    placed_.Place(RectOf(Child(window, "Speaker")), d.speaker);
    placed_.Place(RectOf(Child(window, "Message")), d.message);
    placed_.SetFontSize(Child(window, "Message"), d.fontSize);
    placed_.Place(RectOf(Child(window, "SkipButton")), d.skip);
    placed_.Place(RectOf(Child(window, "NextButton")), d.next);
}

// Watches the screen's size alone, so a new pictureSize or keep shows only after the next change
// of size.
void PictureFit::OnLateFrame() {
    platform::Engine& e = engine();
    if (e.screenWidth() == width_ && e.screenHeight() == height_)
        return;
    // Stored before the lookup, so an object without a RectTransform isn't tried again in each
    // frame.
    width_ = e.screenWidth();
    height_ = e.screenHeight();
    if (RectTransform* rt = GetComponent<RectTransform>()) {
        const Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
        // Starts from pictureSize and not from the present sizeDelta, so repeated changes of the
        // screen don't build on each other.
        rt->sizeDelta = pictureSize * CoverKeeping(pictureSize, screen, keep);
        e.frames().MarkChanged();
    }
}

void PictureFit::Bind(platform::ComponentType& t) {
    platform::AddField(t, "pictureSize", &PictureFit::pictureSize);
    platform::AddField(t, "keep", &PictureFit::keep);
}

void DialogScreenLayout::Bind(platform::ComponentType&) {}

void LevelScreenLayout::Bind(platform::ComponentType& t) {
    // PlaceBar and PlacePanels both use this height, which keeps the panels below the bar when a
    // scene sets another value.
    platform::AddField(t, "barHeight", &LevelScreenLayout::barHeight);
}

}  // namespace game
