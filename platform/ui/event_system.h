#pragma once
// Routes the pointer to the user interface. Each frame it hit-tests the pointer (the first
// touch, or the mouse when no finger is down) against the raycast-target graphics of every
// active canvas, top-most first, tells the input state whether the pointer is over the UI,
// and delivers press, drag, release and click to the selectable above the graphic hit.
//
// It works in its OnFrame step, so it must come before the components that read
// pointerOverUI in theirs: create its object first in the scene (the frame walks components
// in creation order).

#include "platform/scene/component.h"
#include "platform/ui/selectable.h"

namespace platform {

struct ComponentType;

class EventSystem : public ComponentBase<EventSystem> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "EventSystem";
    static void Bind(ComponentType& t);

    // The selectable being pressed, if any.
    Selectable* pressedSelectable() const { return pressed_.get(); }
    // The top-most graphic under the pointer in the latest frame, if any.
    Graphic* hovered() const { return hovered_.get(); }

  protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

  private:
    Ref<Selectable> pressed_;
    Ref<Graphic> hovered_;
    Vector2 lastPosition_{0.0f};
};

}  // namespace platform
