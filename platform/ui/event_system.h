#pragma once
// Routes the pointer to the user interface. Each frame it hit-tests the pointer (the first
// touch, or the mouse when no finger is down) against the raycast-target graphics of every
// active canvas, top-most first, tells the input state whether the pointer is over the UI,
// and delivers press, drag, release and click to the selectable above the graphic hit.
//
// The keyboard works the same widgets: Tab and Shift+Tab move a focus over the buttons and
// toggles shown (in reading order), Return or Space presses the focused one. While a game
// step claims the keys (InputState::ClaimKeys) the focus stands aside.
//
// It works in its OnFrame step, so it must come before the components that read
// pointerOverUI in theirs: create its object first in the scene (the frame walks components
// in creation order).

#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_layout.h"

namespace platform {

struct ComponentType;
struct UiGraphicEntry;

class EventSystem : public ComponentBase<EventSystem> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "EventSystem";
    static void Bind(ComponentType& t);

    // The selectable being pressed, if any.
    Selectable* pressedSelectable() const { return pressed_.get(); }
    // The top-most graphic under the pointer in the latest frame, if any.
    Graphic* hovered() const { return hovered_.get(); }
    // The widget the keyboard has chosen, if any.
    Selectable* focused() const { return focused_.get(); }

  protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

  private:
    // Tab, Shift+Tab, Return and Space over the widgets listed in this frame's layout.
    void StepKeyboardFocus(const std::vector<UiGraphicEntry>& entries);
    void Focus(Selectable* s);
    Ref<Selectable> pressed_;
    Ref<Selectable> focused_;
    Ref<Graphic> hovered_;
    Vector2 lastPosition_{0.0f};
    // This frame's layout, in lists kept from frame to frame.
    UiLayout layout_;
};

}  // namespace platform
