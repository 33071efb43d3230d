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

void AddGraphicFields(ComponentType& t) {
    AddField(t, "color", &Graphic::color);
    AddField(t, "raycastTarget", &Graphic::raycastTarget);
}

void AddSelectableFields(ComponentType& t) {
    AddField(t, "interactable", &Selectable::interactable);
    AddField(t, "targetGraphic", &Selectable::targetGraphic);
    AddField(t, "normalColor", &Selectable::normalColor);
    AddField(t, "pressedColor", &Selectable::pressedColor);
    AddField(t, "disabledColor", &Selectable::disabledColor);
}

}  // namespace

void RegisterUiComponents() {
    ComponentRegistry& reg = ComponentRegistry::Instance();

    auto& rect = reg.Register<RectTransform>("RectTransform");
    AddField(rect, "anchorMin", &RectTransform::anchorMin);
    AddField(rect, "anchorMax", &RectTransform::anchorMax);
    AddField(rect, "pivot", &RectTransform::pivot);
    AddField(rect, "anchoredPosition", &RectTransform::anchoredPosition);
    AddField(rect, "sizeDelta", &RectTransform::sizeDelta);
    // Offsets are worked out from the pivot and size, so they come last.
    AddField(rect, "offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin).order = 1;
    AddField(rect, "offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax).order = 1;

    auto& canvas = reg.Register<Canvas>("Canvas");
    AddField(canvas, "scaleMode", &Canvas::scaleMode);
    AddField(canvas, "referenceResolution", &Canvas::referenceResolution);
    AddField(canvas, "screenMatchMode", &Canvas::screenMatchMode);
    AddField(canvas, "matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    AddField(canvas, "scaleFactor", &Canvas::scaleFactor);
    AddField(canvas, "sortingOrder", &Canvas::sortingOrder);

    auto& group = reg.Register<CanvasGroup>("CanvasGroup");
    AddField(group, "alpha", &CanvasGroup::alpha);
    AddField(group, "interactable", &CanvasGroup::interactable);
    AddField(group, "blocksRaycasts", &CanvasGroup::blocksRaycasts);

    auto& image = reg.Register<Image>("Image");
    AddGraphicFields(image);
    AddField(image, "sprite", &Image::sprite);
    AddField(image, "preserveAspect", &Image::preserveAspect);

    auto& text = reg.Register<Text>("Text");
    AddGraphicFields(text);
    AddField(text, "text", &Text::text);
    AddField(text, "fontSize", &Text::fontSize);
    AddField(text, "alignment", &Text::alignment);
    AddField(text, "wrap", &Text::wrap);
    AddOperation(text, "SetText", &Text::SetText);

    auto& button = reg.Register<Button>("Button");
    AddSelectableFields(button);
    AddField(button, "onClick", &Button::onClick);
    AddOperation(button, "Press", &Button::Press);

    auto& toggle = reg.Register<Toggle>("Toggle");
    AddSelectableFields(toggle);
    AddField(toggle, "graphic", &Toggle::graphic);
    // A scene sets the authored state without notifying anybody.
    AddField(toggle, "isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
    AddField(toggle, "onValueChanged", &Toggle::onValueChanged);
    AddOperation(toggle, "SetIsOn", &Toggle::set_isOn);
    AddOperation(toggle, "SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);

    auto& slider = reg.Register<Slider>("Slider");
    AddSelectableFields(slider);
    AddField(slider, "minValue", &Slider::minValue);
    AddField(slider, "maxValue", &Slider::maxValue);
    AddField(slider, "wholeNumbers", &Slider::wholeNumbers);
    AddField(slider, "direction", &Slider::direction);
    AddField(slider, "fillRect", &Slider::fillRect);
    AddField(slider, "handleRect", &Slider::handleRect);
    AddField(slider, "value", &Slider::value, &Slider::SetValueWithoutNotify).order = 1;
    AddField(slider, "onValueChanged", &Slider::onValueChanged);
    AddOperation(slider, "SetValue", &Slider::set_value);
    AddOperation(slider, "SetValueWithoutNotify", &Slider::SetValueWithoutNotify);

    auto& anim = reg.Register<WindowAnimation>("WindowAnimation");
    AddField(anim, "duration", &WindowAnimation::duration);
    AddField(anim, "fromScale", &WindowAnimation::fromScale);
    AddField(anim, "fromAlpha", &WindowAnimation::fromAlpha);
    AddField(anim, "clip", &WindowAnimation::clip);
    reg.RegisterAssetType<WindowAnimationClip>(
        [](const std::string& path, FieldContext&,
           std::string& error) -> std::shared_ptr<WindowAnimationClip> {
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
            clip->name = path;
            return std::make_shared<WindowAnimationClip>(std::move(*clip));
        });

    reg.Register<EventSystem>("EventSystem");

    auto& demo = reg.Register<DemoPanel>("DemoPanel");
    AddField(demo, "clickLabel", &DemoPanel::clickLabel);
    AddField(demo, "valueLabel", &DemoPanel::valueLabel);
    AddField(demo, "toggleLabel", &DemoPanel::toggleLabel);
    AddField(demo, "shownWhenOn", &DemoPanel::shownWhenOn);
    AddOperation(demo, "CountClick", &DemoPanel::CountClick);
    AddOperation(demo, "ShowValue", &DemoPanel::ShowValue);
    AddOperation(demo, "ShowToggle", &DemoPanel::ShowToggle);
}

}  // namespace platform
