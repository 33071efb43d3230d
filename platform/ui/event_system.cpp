#include "platform/ui/event_system.h"

#include "platform/scene/engine.h"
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
        p.down = t.phase == TouchPhase::Began;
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
    if (Selectable* s = pressed_.get())
        s->OnPointerUp({lastPosition_});
    pressed_.reset();
    hovered_.reset();
    engine().input().set_pointerOverUI(false);
    engine().input().set_hasEventSystem(false);
}

void EventSystem::OnFrame() {
    InputState& input = engine().input();
    input.set_hasEventSystem(true);
    PointerState pointer = ReadPointer(input);

    std::vector<UiGraphicEntry> entries = LayoutCanvases(engine());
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
}

}  // namespace platform
