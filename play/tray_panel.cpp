/*
 * Shows the play aids' trays as a column of headers and small pictures and turns presses on it
 * into folding a tray or taking a piece out. Create makes the canvas and column, and Build makes a
 * fixed set of objects for each tray once. From then on OnLateFrame has Layout place and fill
 * those objects from the trays' contents, so a change to the contents or a fold shows up there.
 * OnPointerDown starts handing a piece out, and OnLateFrame carries it under the pointer until the
 * board holds it. OnLateFrame also tells BoardTrays which tray a held piece is over.
 */
#include "play/tray_panel.h"

#include <algorithm>
#include <string>

#include "board/board_trays.h"
#include "board/puzzle_controller.h"
#include "formats/format.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_remap.h"
#include "platform/scene/renderer.h"
#include "platform/text/translator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "play/game_controller.h"
#include "services/adverts/advert_service.h"

namespace game {

namespace {

constexpr float kMargin = 6.0f;
constexpr float kHeaderHeight = 28.0f;
// The step of the picture grid in canvas units. Layout draws each picture 4 units smaller and 2
// units in, which leaves the gaps between neighbours.
constexpr float kSlot = 48.0f;
// Three slots of 48 and two margins of 6 make 156, which is kWidth: a change to one of these has
// to be carried to the others.
constexpr int kPerRow = 3;

// A rectangle placed from its parent's top-left corner, canvas units.
platform::RectTransform* Box(platform::Engine& engine, platform::GameObject* parent,
                             const std::string& name) {
    platform::GameObject* object = engine.CreateObject(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {0.0f, 1.0f};
    rect->pivot = {0.0f, 1.0f};
    return rect;
}

// Takes y as a distance down from the parent's top. Anchored positions count upwards, hence the
// minus sign. It relies on the top-left anchors and pivot that Box sets, because with equal
// anchors sizeDelta is the plain size.
void Place(platform::RectTransform& rect, float x, float y, float w, float h) {
    rect.anchoredPosition = {x, -y};
    rect.sizeDelta = {w, h};
}

}  // namespace

// Upright gives 2 * 48 + 2 * 6 + 4 = 112 units, otherwise 156. Layout compares the result with
// kWidth to choose how many pictures go in a row.
float TrayPanel::ColumnWidth(platform::ScreenForm form) {
    return form == platform::ScreenForm::Upright ? 2.0f * kSlot + 2.0f * kMargin + 4.0f : kWidth;
}

TrayPanel* TrayPanel::Create(GameController& loop) {
    // A play loop cloned with its panel keeps that one.
    if (platform::Transform* made = loop.gameObject().transform().Find("PieceTrays")) {
        if (platform::Transform* column = made->Find("TrayColumn")) {
            if (auto* panel = column->gameObject().GetComponent<TrayPanel>())
                return panel;
        }
    }
    platform::Engine& engine = loop.engine();
    // This name and TrayColumn below are the ones the lookup above searches for, so they have to
    // change together.
    platform::GameObject* root = engine.CreateObject("PieceTrays", &loop.gameObject());
    auto* canvas = root->AddComponent<platform::Canvas>();
    // Beneath the level's own panels (pause, win), which cover it.
    canvas->sortingOrder = -1;
    canvas->scaleMode = platform::Canvas::ScaleMode::FollowScreenForm;
    root->AddComponent<platform::RectTransform>()->Stretch();
    platform::GameObject* column = engine.CreateObject("TrayColumn", root);
    auto* rect = column->AddComponent<platform::RectTransform>();
    // Anchored to the right edge over the full height. The offsets that Layout sets are therefore
    // distances from the parent's right, bottom and top edges.
    rect->anchorMin = {1.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {1.0f, 1.0f};
    auto* background = column->AddComponent<platform::Image>();
    background->color = platform::Color(0.08f, 0.09f, 0.12f, 0.55f);
    auto* panel = column->AddComponent<TrayPanel>();
    panel->targetGraphic = platform::Ref<platform::Graphic>(background);
    // The column has to be set before Build runs, because Build hangs every tray's objects under
    // it.
    panel->column_ = rect;
    panel->background_ = background;
    panel->Build(loop);
    return panel;
}

// Makes the objects of every tray but leaves almost all placing to Layout. TrayAt skips a tray
// whose area has no width yet.
void TrayPanel::Build(GameController& loop) {
    loop_ = &loop;
    platform::Engine& e = engine();
    views_.clear();
    // Fresh views start open, with a shown count of -1. No real count equals that, so the first
    // Layout writes every label.
    views_.resize(PieceTrays::kTrayCount);
    for (int t = 0; t < PieceTrays::kTrayCount; ++t) {
        TrayView& view = views_[static_cast<size_t>(t)];
        const std::string n = std::to_string(t + 1);
        platform::RectTransform* area = Box(e, &column_->gameObject(), "Tray" + n);
        view.area = area;
        // Where a dropped piece lands: a faint well below the header.
        auto* well = area->gameObject().AddComponent<platform::Image>();
        well->color = platform::Color(1.0f, 1.0f, 1.0f, 0.06f);
        well->raycastTarget = false;
        platform::RectTransform* header = Box(e, &area->gameObject(), "Tray" + n + "Header");
        view.header = header;
        auto* fill = header->gameObject().AddComponent<platform::Image>();
        fill->color = platform::Color(0.22f, 0.25f, 0.32f, 0.9f);
        fill->raycastTarget = false;
        platform::RectTransform* labelBox = Box(e, &header->gameObject(), "Label");
        // Only a first placing, for the wide column. Layout fits the box again to the width and
        // header height in use.
        Place(*labelBox, 4.0f, 0.0f, kWidth - 2.0f * kMargin - 8.0f, kHeaderHeight);
        auto* label = labelBox->gameObject().AddComponent<platform::Text>();
        label->fontSize = 16;
        label->alignment = platform::TextAnchor::MiddleLeft;
        label->wrap = false;
        view.label = label;
        // The pictures are made once and reused: Layout switches them on and off and swaps their
        // sprites instead of creating objects as pieces come and go.
        for (int s = 0; s < kSlotsShown; ++s) {
            platform::RectTransform* slot =
                Box(e, &area->gameObject(), "Tray" + n + "Piece" + std::to_string(s + 1));
            auto* image = slot->gameObject().AddComponent<platform::Image>();
            image->preserveAspect = true;
            image->raycastTarget = false;
            view.slots[static_cast<size_t>(s)] = image;
        }
    }
}

// CloneInstance copies the members as they are, so a fresh copy still refers to the original's
// objects. Every reference held here has to be passed on, including those inside views_; a new Ref
// member needs a line here too. Fold states and label records are plain values and simply come
// along.
void TrayPanel::RemapReferences(const platform::ObjectRemap& remap) {
    remap.Remap(targetGraphic);
    remap.Remap(loop_);
    remap.Remap(column_);
    remap.Remap(background_);
    for (TrayView& view : views_) {
        remap.Remap(view.area);
        remap.Remap(view.header);
        remap.Remap(view.label);
        for (platform::Ref<platform::Image>& slot : view.slots)
            remap.Remap(slot);
    }
}

// A tray number outside the views counts as not folded.
bool TrayPanel::folded(int tray) const {
    return tray >= 0 && tray < static_cast<int>(views_.size()) &&
           views_[static_cast<size_t>(tray)].folded;
}

// Only records the state; the next Layout changes the label, the pictures and the heights. A
// number out of range changes no tray.
void TrayPanel::SetFolded(int tray, bool folded) {
    if (tray >= 0 && tray < static_cast<int>(views_.size()))
        views_[static_cast<size_t>(tray)].folded = folded;
    engine().frames().MarkChanged();
}

// Tests the areas in tray order and returns the first hit. An area includes its header, so a
// folded tray, which is only a header high, can still be dropped on.
int TrayPanel::TrayAt(platform::Vector2 screen) const {
    for (size_t t = 0; t < views_.size(); ++t) {
        const platform::RectTransform* area = views_[t].area.get();
        // A tray not laid out yet has no area.
        if (area && area->gameObject().activeInHierarchy() && area->rect().width > 0.0f &&
            area->ContainsScreenPoint(screen))
            return static_cast<int>(t);
    }
    return -1;
}

namespace {
// Averages the four corners. Without a rectangle it gives (-1, -1), which lies off the screen,
// since pixels count up from 0 at the bottom-left.
platform::Vector2 Middle(const platform::RectTransform* rect) {
    if (!rect)
        return platform::Vector2(-1.0f);
    const std::array<platform::Vector2, 4> c = rect->ScreenCorners();
    return 0.25f * (c[0] + c[1] + c[2] + c[3]);
}
}  // namespace

// A tray number out of range gives (-1, -1), as in the two methods below.
platform::Vector2 TrayPanel::AreaCentre(int tray) const {
    if (tray < 0 || tray >= static_cast<int>(views_.size()))
        return platform::Vector2(-1.0f);
    return Middle(views_[static_cast<size_t>(tray)].area.get());
}

platform::Vector2 TrayPanel::HeaderCentre(int tray) const {
    if (tray < 0 || tray >= static_cast<int>(views_.size()))
        return platform::Vector2(-1.0f);
    return Middle(views_[static_cast<size_t>(tray)].header.get());
}

// Checks only that the numbers are in range, not whether the slot shows a piece at the moment.
platform::Vector2 TrayPanel::SlotCentre(int tray, int slot) const {
    if (tray < 0 || tray >= static_cast<int>(views_.size()) || slot < 0 || slot >= kSlotsShown)
        return platform::Vector2(-1.0f);
    const platform::Image* image =
        views_[static_cast<size_t>(tray)].slots[static_cast<size_t>(slot)].get();
    return Middle(image ? image->gameObject().GetComponent<platform::RectTransform>() : nullptr);
}

// Fits the column to the screen, then stacks the trays downwards. It works in canvas units, so
// every length that arrives in pixels is divided by pixelsPerUnit first.
void TrayPanel::Layout(const PieceTrays& trays) {
    // Clear of the top bar and of the banner's strip (with the loop's bottom widgets).
    GameController* loop = loop_.get();
    platform::RectTransform* column = column_.get();
    if (!loop || !column)
        return;
    // The lower limit keeps the divisions below finite when the scale is zero.
    const float pixelsPerUnit = std::max(column->toScreen().scale.y, 1e-3f);
    // On a 1280 x 720 screen with ratio 1 and no inset the banner's scale is 720 / 480 = 1.5, so
    // its strip is 75 pixels high. The bottom inset is already part of that figure and must not be
    // added again.
    const float banner =
        platform::BannerStripPixels(engine().screenWidth(), engine().screenHeight(),
                                    engine().safeInsets().bottom, engine().pixelRatio()) /
        pixelsPerUnit;
    const platform::Engine& e = engine();
    const float width =
        ColumnWidth(platform::FormOf(e.screenWidth(), e.screenHeight(), e.pixelRatio()));
    // The narrow column of 112 units holds two slots of 48, the full one of 156 holds three.
    const int perRow = width < kWidth ? 2 : kPerRow;
    // A header is pressed to fold its tray: a finger's height on a phone.
    const platform::ScreenForm form =
        platform::FormOf(e.screenWidth(), e.screenHeight(), e.pixelRatio());
    const float headerHeight = form == platform::ScreenForm::Wide ? kHeaderHeight : 44.0f;
    // On a phone the finished picture takes the whole width the win panel leaves it.
    if (platform::Transform* root = column->transform().parent()) {
        if (auto* canvas = root->gameObject().GetComponent<platform::Canvas>()) {
            // Outside the wide form the trays vanish once the game is finished. Only the canvas
            // component is switched, and only when its state differs.
            const bool shown = form == platform::ScreenForm::Wide || !loop->isGameFinished();
            if (canvas->enabled() != shown)
                canvas->set_enabled(shown);
        }
    }
    const platform::SafeInsets& insets = e.safeInsets();
    // Both corners are measured from the right edge, so the inset shifts the column without
    // changing its width: with no inset it runs from -156 to 0. At the bottom the larger of banner
    // and bottom bar counts, since the two overlap rather than stack.
    column->set_offsetMin(
        {-width - insets.right / pixelsPerUnit, std::max(banner, loop->bottomBarHeight)});
    // At the top the bar and the inset do add up. Both are negative because they reach down from
    // the parent's top edge.
    column->set_offsetMax(
        {-insets.right / pixelsPerUnit, -loop->topBarHeight - insets.top / pixelsPerUnit});

    const PuzzleController* board = loop->puzzle.get();
    // Runs down the column: the top of the next tray, measured from the column's top.
    float y = kMargin;
    const float inner = width - 2.0f * kMargin;
    for (int t = 0; t < static_cast<int>(views_.size()); ++t) {
        TrayView& view = views_[static_cast<size_t>(t)];
        const std::vector<int>& ids = trays.Contents(t);
        platform::Translator& say = engine().translator();
        const int count = static_cast<int>(ids.size());
        platform::Text* label = view.label.get();
        // Runs every frame: the label is made again only when what it tells changes.
        if (label && (count != view.shownCount || view.folded != view.shownFolded ||
                      say.revision() != view.shownLanguage)) {
            // Trays are numbered from 0 in the code and from 1 on screen. The pattern is
            // translated before the numbers go in, so a language can place them where it needs
            // them.
            label->text = (view.folded ? "+ " : "- ") +
                          platform::Format(say.Translate("Tray {0} ({1})"), t + 1, count);
            view.shownCount = count;
            view.shownFolded = view.folded;
            view.shownLanguage = say.revision();
        }
        if (platform::RectTransform* header = view.header.get())
            Place(*header, 0.0f, 0.0f, inner, headerHeight);
        if (label) {
            if (auto* box = label->gameObject().GetComponent<platform::RectTransform>())
                Place(*box, 4.0f, 0.0f, inner - 8.0f, headerHeight);
        }
        // At most kSlotsShown pictures appear, while the label gives the full count. A folded tray
        // shows none.
        const int shown =
            view.folded ? 0 : std::min<int>(kSlotsShown, static_cast<int>(ids.size()));
        // Rounds up: 7 pieces take (7 + 2) / 3 = 3 rows at three a row and (7 + 1) / 2 = 4 at two.
        // An open tray that is empty keeps one row, which leaves a well to drop into.
        const int rows = view.folded ? 0 : std::max(1, (shown + perRow - 1) / perRow);
        for (int s = 0; s < kSlotsShown; ++s) {
            platform::Image* image = view.slots[static_cast<size_t>(s)].get();
            if (!image)
                continue;
            const bool on = s < shown;
            if (on) {
                // A piece's id is its index in the board's list of pieces. With no board, an id
                // past the end or another kind of renderer, the picture gets no sprite.
                const int id = ids[static_cast<size_t>(s)];
                const platform::SpriteRenderer* sprite =
                    board && id < static_cast<int>(board->pieces.size())
                        ? dynamic_cast<const platform::SpriteRenderer*>(
                              board->pieces[static_cast<size_t>(id)].renderer.get())
                        : nullptr;
                image->sprite = sprite ? sprite->sprite() : nullptr;
                if (auto* rect = image->gameObject().GetComponent<platform::RectTransform>()) {
                    // Slot 4 at three a row is column 1 of row 1. With a header of 28 it lands at
                    // x = 48 + 2 = 50 and y = 28 + 4 + 48 = 80, 44 units square.
                    Place(*rect, static_cast<float>(s % perRow) * kSlot + 2.0f,
                          headerHeight + 4.0f + static_cast<float>(s / perRow) * kSlot,
                          kSlot - 4.0f, kSlot - 4.0f);
                }
            }
            if (image->gameObject().activeSelf() != on)
                image->gameObject().SetActive(on);
        }
        // An open tray with 3 rows under a header of 28 is 28 + 4 + 144 = 176 high, and the next
        // one starts 6 below it. A folded tray is just its header.
        const float height =
            headerHeight + (rows > 0 ? 4.0f + static_cast<float>(rows) * kSlot : 0.0f);
        if (platform::RectTransform* area = view.area.get())
            Place(*area, kMargin, y, inner, height);
        y += height + kMargin;
    }
}

// Layout comes first, so that TrayAt at the end tests the areas as they stand this frame. Without
// trays in the aids nothing is updated.
void TrayPanel::OnLateFrame() {
    GameController* loop = loop_.get();
    BoardTrays* trays = loop && loop->aids().trays ? &*loop->aids().trays : nullptr;
    if (!trays)
        return;
    Layout(trays->trays());
    const PuzzleController* board = loop->puzzle.get();
    // A negative id means the board holds no piece.
    const bool holding = board && board->currentPieceId() >= 0;
    const platform::InputState& input = engine().input();
    // The hand-over ends as soon as the board holds a piece or the pointer is let go. Until then
    // the piece taken out is moved under the pointer each frame.
    if (holding || !input.primaryHeld())
        handingOut_ = false;
    else if (handingOut_ && loop->gameCamera)
        trays->PlaceUnder(handedOut_, GameController::GetPointerPosition(loop->gameCamera.get()));
    // While a piece is held (or handed out) the pointer passes through to the board, so a
    // drag goes on over the trays and ends with a drop there.
    if (platform::Image* background = background_.get())
        background->raycastTarget = !holding && !handingOut_;
    // The pointer as the play loop takes it: the first finger, or the mouse.
    const platform::Vector2 pointer =
        input.touches().empty() ? input.mousePosition() : input.touches().front().position;
    // Set anew each frame, so -1 clears the last tray once nothing is held or the pointer has left
    // the trays.
    trays->set_dropTray(holding ? TrayAt(pointer) : -1);
}

// Looks for the first header or picture under the press and stops there. A press elsewhere on the
// column changes nothing here, and neither does one after the game is finished.
void TrayPanel::OnPointerDown(const platform::PointerEvent& e) {
    Selectable::OnPointerDown(e);
    GameController* loop = loop_.get();
    BoardTrays* trays = loop && loop->aids().trays ? &*loop->aids().trays : nullptr;
    if (!trays || loop->isGameFinished())
        return;
    for (int t = 0; t < static_cast<int>(views_.size()); ++t) {
        TrayView& view = views_[static_cast<size_t>(t)];
        if (view.header && view.header->ContainsScreenPoint(e.position)) {
            SetFolded(t, !view.folded);
            return;
        }
        const std::vector<int>& ids = trays->trays().Contents(t);
        // Picture s stands for entry s of the contents, the same pairing Layout uses. The two
        // loops have to agree, or a press would take out a different piece from the one shown. A
        // folded tray is passed over.
        for (int s = 0; s < kSlotsShown && s < static_cast<int>(ids.size()) && !view.folded; ++s) {
            platform::Image* image = view.slots[static_cast<size_t>(s)].get();
            const platform::RectTransform* rect =
                image ? image->gameObject().GetComponent<platform::RectTransform>() : nullptr;
            if (rect && rect->ContainsScreenPoint(e.position)) {
                const platform::Vector3 at =
                    GameController::GetPointerPosition(loop->gameCamera.get());
                // Copied out before TakeOut, because ids refers to the tray's own list and not to
                // a copy.
                const int id = ids[static_cast<size_t>(s)];
                // Only a piece that really came out starts a hand-over. The press is used up
                // either way, and no later tray is tried.
                if (trays->TakeOut(id, at)) {
                    handingOut_ = true;
                    handedOut_ = id;
                }
                engine().frames().MarkChanged();
                return;
            }
        }
    }
}

}  // namespace game
