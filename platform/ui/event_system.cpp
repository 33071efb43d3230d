#include "platform/ui/event_system.h"

#include "platform/scene/engine.h"
#include "platform/ui/focus_order.h"
#include "platform/ui/ui_layout.h"

namespace platform {

namespace {

struct PointerState {
    Vector2 position{0.0f};
    bool down = false;  // went down this frame
    bool up = false;    // went up this frame
    bool held = false;
};

PointerState ReadPointer(const InputState& input) {
    PointerState p;
    const auto& touches = input.touches();
    // The wheel's stand-in fingers are gestures for the board, never presses of a widget.
    if (!touches.empty() && !touches.front().fromWheel) {
        const Touch& t = touches.front();
        p.position = t.position;
        // A touch that went down and up within one frame is a tap: down and up at once.
        p.down = t.began;
        p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        p.held = !p.up;
        return p;
    }
    p.position = input.mousePosition();
    p.down = input.primaryPressed();
    p.up = input.primaryReleased();
    p.held = input.primaryHeld();
    return p;
}

bool Contains(const UiGraphicEntry& e, const Vector2& screen) {
    // A scale of zero cannot be inverted, and a graphic squeezed flat has no area to hit.
    if (e.toScreen.scale.x == 0.0f || e.toScreen.scale.y == 0.0f)
        return false;
    Vector2 p = e.toScreen.Invert(screen);
    return p.x >= e.rect.x && p.x <= e.rect.xMax() && p.y >= e.rect.y && p.y <= e.rect.yMax();
}

}  // namespace

void EventSystem::OnActivate() {
    engine().input().set_hasEventSystem(true);
}

void EventSystem::OnDeactivate() {
    if (Selectable* s = pressed_.get()) {
        s->OnPointerUp({lastPosition_});
        // Still held: the next user interface finishes the press if the widget outlives this one.
        engine().input().CarryPress(Ref<GameObject>(&s->gameObject()));
    }
    pressed_.reset();
    hovered_.reset();
    Focus(nullptr);
    engine().input().set_pointerOverUI(false);
    engine().input().set_hasEventSystem(false);
}

void EventSystem::OnFrame() {
    InputState& input = engine().input();
    input.set_hasEventSystem(true);
    PointerState pointer = ReadPointer(input);

    LayoutCanvases(engine(), layout_);
    const std::vector<UiGraphicEntry>& entries = layout_.entries;
    Graphic* hit = nullptr;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->graphic->raycastTarget && it->blocksRaycasts && Contains(*it, pointer.position)) {
            hit = it->graphic;
            break;
        }
    }
    hovered_ = Ref<Graphic>(hit);
    input.set_pointerOverUI(hit != nullptr);
    Selectable* under = hit ? hit->gameObject().GetComponentInParent<Selectable>() : nullptr;
    if (under && !under->isActiveAndEnabled())
        under = nullptr;

    PointerEvent event{pointer.position};
    // A press that went down under the user interface before this one (a scene change came
    // between press and release) goes on when the pointer is still over its widget.
    Ref<GameObject> carried = input.TakeCarriedPress();
    if (!pointer.down && !pressed_ && (pointer.held || pointer.up) && under &&
        under->IsInteractable() && carried.get() == &under->gameObject()) {
        pressed_ = Ref<Selectable>(under);
        under->OnPointerDown(event);
    }
    if (pointer.down && !pressed_) {
        if (under && under->IsInteractable()) {
            pressed_ = Ref<Selectable>(under);
            under->OnPointerDown(event);
        }
    } else if (Selectable* s = pressed_.get();
               s && pointer.held && pointer.position != lastPosition_) {
        s->OnDrag(event);
    }
    if (pointer.up) {
        if (Selectable* s = pressed_.get()) {
            // Up first, so the click sees the widget released.
            s->OnPointerUp(event);
            if (s == under)
                s->OnPointerClick(event);
        }
        pressed_.reset();
    }
    if (input.wheel() != 0.0f && under && under->IsInteractable() && !pressed_)
        under->OnScroll(input.wheel());
    lastPosition_ = pointer.position;
    // The pointer takes over from the keyboard.
    if (pointer.down)
        Focus(nullptr);
    StepKeyboardFocus(entries);
}

void EventSystem::Focus(Selectable* s) {
    // Focusing the same widget again skips the switch-off, so it never sees a false in between.
    if (Selectable* old = focused_.get(); old && old != s)
        old->set_focused(false);
    focused_ = Ref<Selectable>(s);
    if (s)
        s->set_focused(true);
}

void EventSystem::StepKeyboardFocus(const std::vector<UiGraphicEntry>& entries) {
    const InputState& input = engine().input();
    if (input.keysClaimed()) {
        Focus(nullptr);
        return;
    }
    const bool tab = input.GetKeyDown(Key::Tab);
    if (!tab && !focused_.get())
        return;
    // The widgets shown: each by its target graphic (its own graphic when it names none),
    // visible, one the pointer could press too, and interactable.
    std::vector<Selectable*> shown;
    std::vector<FocusBox> boxes;
    for (const UiGraphicEntry& e : entries) {
        if (e.alpha <= 0.0f || !e.blocksRaycasts || !e.graphic->raycastTarget)
            continue;
        Selectable* s = e.graphic->gameObject().GetComponentInParent<Selectable>();
        if (!s || !s->isActiveAndEnabled() || !s->IsInteractable())
            continue;
        const Graphic* target = s->targetGraphic.get();
        // Lists a widget once, by one graphic: a button's label also leads to the button, but is
        // not its target and is skipped.
        if (target ? target != e.graphic : &e.graphic->gameObject() != &s->gameObject())
            continue;
        const Vector2 lo = e.toScreen.Apply({e.rect.x, e.rect.y});
        const Vector2 hi = e.toScreen.Apply({e.rect.xMax(), e.rect.yMax()});
        shown.push_back(s);
        // The absolute value keeps the size positive when a scale is negative.
        boxes.push_back({0.5f * (lo + hi), glm::abs(hi - lo)});
    }
    // An index into both shown and boxes, which grow together; -1 means the focused widget is no
    // longer listed.
    int current = -1;
    for (size_t k = 0; k < shown.size(); ++k) {
        if (shown[k] == focused_.get())
            current = static_cast<int>(k);
    }
    // A closed panel takes its focus with it.
    if (current < 0)
        Focus(nullptr);
    if (tab) {
        const bool back = input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift);
        const int next = NextFocus(boxes, current, back);
        Focus(next >= 0 ? shown[static_cast<size_t>(next)] : nullptr);
        return;
    }
    // A focus that survives to here was found in the list, so current is a valid index for boxes.
    Selectable* s = focused_.get();
    if (s && (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Space)))
        s->OnPointerClick({boxes[static_cast<size_t>(current)].center});
}

}  // namespace platform
