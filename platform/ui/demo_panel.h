#pragma once
// The demo scene's controller: the button, toggle and slider are bound to it in the scene
// file, and it shows what they did on labels, so a person (or a test) can check the widgets.

#include <string>

#include "platform/scene/component.h"
#include "platform/ui/graphic.h"

namespace platform {

struct ComponentType;

class DemoPanel : public ComponentBase<DemoPanel> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "DemoPanel";
    static void Bind(ComponentType& t);

    Ref<Text> clickLabel;
    Ref<Text> valueLabel;
    Ref<Text> toggleLabel;
    // Shown while the toggle is on.
    Ref<GameObject> shownWhenOn;

    int clicks() const { return clicks_; }
    void CountClick();
    void ShowValue(float value);
    void ShowToggle(bool on);

  private:
    int clicks_ = 0;
};

}  // namespace platform
