// The fields and operations scene files and bindings reach on the user-interface components,
// bound once per class.
#include "platform/ui/ui_components.h"

#include "platform/files.h"
#include "platform/scene/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/demo_panel.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/window_animation.h"

namespace platform {

namespace {

// Image and Text both call this, so their scene files share these names, and a name changed here
// changes for both.
void AddGraphicFields(ComponentType& t) {
    AddField(t, "color", &Graphic::color);
    AddField(t, "raycastTarget", &Graphic::raycastTarget);
}

// Shared by the three pointer widgets. The pressed and focused flags are not bound, so a scene
// file cannot set them. The colours are read again at each layout, when CurrentTint picks one for
// the target graphic.
void AddSelectableFields(ComponentType& t) {
    AddField(t, "interactable", &Selectable::interactable);
    AddField(t, "targetGraphic", &Selectable::targetGraphic);
    AddField(t, "normalColor", &Selectable::normalColor);
    AddField(t, "pressedColor", &Selectable::pressedColor);
    AddField(t, "disabledColor", &Selectable::disabledColor);
}

}  // namespace

void RectTransform::Bind(ComponentType& t) {
    AddField(t, "anchorMin", &RectTransform::anchorMin);
    AddField(t, "anchorMax", &RectTransform::anchorMax);
    AddField(t, "pivot", &RectTransform::pivot);
    AddField(t, "anchoredPosition", &RectTransform::anchoredPosition);
    AddField(t, "sizeDelta", &RectTransform::sizeDelta);
    // Offsets are worked out from the pivot and size, so they come last.
    AddField(t, "offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin).order = 1;
    AddField(t, "offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax).order = 1;
}

void Canvas::Bind(ComponentType& t) {
    AddField(t, "scaleMode", &Canvas::scaleMode);
    AddField(t, "referenceResolution", &Canvas::referenceResolution);
    AddField(t, "screenMatchMode", &Canvas::screenMatchMode);
    AddField(t, "matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    AddField(t, "scaleFactor", &Canvas::scaleFactor);
    AddField(t, "sortingOrder", &Canvas::sortingOrder);
}

// There is nothing to set: the layout looks at whether the mask is enabled and clips the children
// to the object's own rectangle.
void RectMask::Bind(ComponentType&) {}

// The layout multiplies alpha down the tree, each factor clamped to 0..1, so a group of 0.5 inside
// another of 0.5 shows at 0.25. One false blocksRaycasts turns it off for everything below.
// interactable is not part of that walk: Selectable::IsInteractable looks it up from the widget
// upwards.
void CanvasGroup::Bind(ComponentType& t) {
    AddField(t, "alpha", &CanvasGroup::alpha);
    AddField(t, "interactable", &CanvasGroup::interactable);
    AddField(t, "blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void Image::Bind(ComponentType& t) {
    AddGraphicFields(t);
    AddField(t, "sprite", &Image::sprite);
    AddField(t, "preserveAspect", &Image::preserveAspect);
}

void Text::Bind(ComponentType& t) {
    AddGraphicFields(t);
    AddField(t, "text", &Text::text);
    AddField(t, "fontSize", &Text::fontSize);
    AddField(t, "alignment", &Text::alignment);
    AddField(t, "wrap", &Text::wrap);
    // An event binding is checked against the type's operations, not its fields, so the text needs
    // this entry as well to be set by an event.
    AddOperation(t, "SetText", &Text::SetText);
}

void Button::Bind(ComponentType& t) {
    AddSelectableFields(t);
    AddField(t, "onClick", &Button::onClick);
    // Press makes the same checks as a pointer click, so a binding cannot click a button that is
    // inactive or not interactable.
    AddOperation(t, "Press", &Button::Press);
}

void Toggle::Bind(ComponentType& t) {
    AddSelectableFields(t);
    AddField(t, "graphic", &Toggle::graphic);
    // A scene sets the authored state without notifying anybody.
    AddField(t, "isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
    AddField(t, "onValueChanged", &Toggle::onValueChanged);
    // Unlike the field, this operation notifies, so a change can pass from one toggle to the next.
    // Two toggles bound to each other still settle: the first turns on and sets the second, whose
    // event sets the first to the value it already has, and set_isOn returns there.
    AddOperation(t, "SetIsOn", &Toggle::set_isOn);
    AddOperation(t, "SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

void Slider::Bind(ComponentType& t) {
    AddSelectableFields(t);
    AddField(t, "minValue", &Slider::minValue);
    AddField(t, "maxValue", &Slider::maxValue);
    AddField(t, "wholeNumbers", &Slider::wholeNumbers);
    AddField(t, "direction", &Slider::direction);
    AddField(t, "fillRect", &Slider::fillRect);
    AddField(t, "handleRect", &Slider::handleRect);
    // The setter constrains at once, so the range and wholeNumbers must be in place before it
    // runs, hence the later order. Read ahead of a maxValue of 10, a value of 7 would be cut to
    // the default maximum of 1 and stay there.
    AddField(t, "value", &Slider::value, &Slider::SetValueWithoutNotify).order = 1;
    AddField(t, "onValueChanged", &Slider::onValueChanged);
    AddOperation(t, "SetValue", &Slider::set_value);
    AddOperation(t, "SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

void WindowAnimation::Bind(ComponentType& t) {
    AddField(t, "duration", &WindowAnimation::duration);
    AddField(t, "fromScale", &WindowAnimation::fromScale);
    AddField(t, "fromAlpha", &WindowAnimation::fromAlpha);
    AddField(t, "clip", &WindowAnimation::clip);
}

// Nothing of the event system is set from a scene file.
void EventSystem::Bind(ComponentType&) {}

void DemoPanel::Bind(ComponentType& t) {
    AddField(t, "clickLabel", &DemoPanel::clickLabel);
    AddField(t, "valueLabel", &DemoPanel::valueLabel);
    AddField(t, "toggleLabel", &DemoPanel::toggleLabel);
    AddField(t, "shownWhenOn", &DemoPanel::shownWhenOn);
    AddOperation(t, "CountClick", &DemoPanel::CountClick);
    AddOperation(t, "ShowValue", &DemoPanel::ShowValue);
    AddOperation(t, "ShowToggle", &DemoPanel::ShowToggle);
}

// Must run before scene files with event bindings are read: ValidateBinding refuses a component
// type that the registry does not know.
void RegisterUiComponents() {
    RegisterComponent<RectTransform>();
    RegisterComponent<Canvas>();
    RegisterComponent<CanvasGroup>();
    RegisterComponent<RectMask>();
    RegisterComponent<Image>();
    RegisterComponent<Text>();
    RegisterComponent<Button>();
    RegisterComponent<Toggle>();
    RegisterComponent<Slider>();
    RegisterComponent<WindowAnimation>();
    RegisterComponent<EventSystem>();
    RegisterComponent<DemoPanel>();
    ComponentRegistry::Instance().RegisterAssetType<WindowAnimationClip>(
        [](const std::string& path, FieldContext&,
           std::string& error) -> std::shared_ptr<WindowAnimationClip> {
            // Both the reading and the parsing report their cause here, so that error can name the
            // clip first. error is left alone on success.
            std::string why;
            auto text = ReadTextFile(DataPath() / path, &why);
            if (!text) {
                error = "animation clip '" + path + "': " + why;
                return nullptr;
            }
            auto clip = ParseWindowAnimationClip(*text, why);
            if (!clip) {
                error = "animation clip '" + path + "': " + why;
                return nullptr;
            }
            // Named by the path that was asked for, without the data directory, so the name is the
            // same wherever the data lies.
            clip->name = path;
            return std::make_shared<WindowAnimationClip>(std::move(*clip));
        });
}

}  // namespace platform
