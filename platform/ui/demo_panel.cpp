/*
 * Turns widget events into label text, skipping any reference that resolves to null.
 */
#include "platform/ui/demo_panel.h"

#include "formats/format.h"
#include "platform/scene/engine.h"

namespace platform {

void DemoPanel::CountClick() {
    // Counted before the label check, so clicks() advances even without a label.
    ++clicks_;
    if (Text* t = clickLabel.get())
        t->text = "Clicks: " + std::to_string(clicks_);
}

void DemoPanel::ShowValue(float value) {
    if (Text* t = valueLabel.get())
        t->text = "Value: " + FormatFloat(value);
}

void DemoPanel::ShowToggle(bool on) {
    if (Text* t = toggleLabel.get())
        t->text = on ? "Toggle: on" : "Toggle: off";
    if (GameObject* go = shownWhenOn.get())
        go->SetActive(on);
}

}  // namespace platform
