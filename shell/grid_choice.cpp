/*
 * Puts a chosen grid into every active front-end of the loaded scene and makes the sliders agree
 * with it. One pass over the objects gathers front-ends and sliders; a second pairs them by the
 * sliders' own bindings, so object names don't matter.
 */
#include "shell/grid_choice.h"

#include <string_view>
#include <vector>

#include "generation/runtime_generation.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

// A slider whose value goes to operation of the front-end on that object.
bool DrivesFrontEnd(const platform::Slider& slider, const platform::GameObject& frontEnd,
                    std::string_view operation) {
    // Target object, component and operation must all match; with two front-ends, a slider bound
    // to the other one is left alone.
    for (const platform::UiBinding& binding : slider.onValueChanged.bindings) {
        if (binding.target.get() == &frontEnd && binding.component == "RuntimeGeneration" &&
            binding.operation == operation)
            return true;
    }
    return false;
}

}  // namespace

int GridChoice::ApplyTo(platform::Engine& engine) const {
    if (!set())
        return 0;
    // Both lists are filled before any pairing, because a slider may come earlier in the object
    // list than its front-end.
    std::vector<RuntimeGeneration*> frontEnds;
    std::vector<platform::Slider*> sliders;
    for (const auto& object : engine.objects()) {
        if (object->destroyed() || !object->activeInHierarchy())
            continue;
        if (auto* frontEnd = object->GetComponent<RuntimeGeneration>())
            frontEnds.push_back(frontEnd);
        for (platform::Slider* slider : object->GetComponents<platform::Slider>())
            sliders.push_back(slider);
    }
    for (RuntimeGeneration* frontEnd : frontEnds) {
        frontEnd->SetCols(static_cast<float>(columns_));
        frontEnd->SetRows(static_cast<float>(rows_));
        for (platform::Slider* slider : sliders) {
            // The front-end has the value already, so the slider moves without sending it again.
            if (DrivesFrontEnd(*slider, frontEnd->gameObject(), "SetCols"))
                slider->SetValueWithoutNotify(static_cast<float>(columns_));
            if (DrivesFrontEnd(*slider, frontEnd->gameObject(), "SetRows"))
                slider->SetValueWithoutNotify(static_cast<float>(rows_));
        }
    }
    return static_cast<int>(frontEnds.size());
}

}  // namespace game
