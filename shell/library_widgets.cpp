/*
 * Builds the plain interface pieces that the library's screens are assembled from, with each
 * builder adding one component to an object. Box makes the positioned object, Fill gives it a
 * coloured image, and MakeButton makes it clickable, in that order, because the button looks for
 * the image. Label does its own Box and needs no Fill.
 */
#include "shell/library_widgets.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace game::library_widgets {

platform::GameObject* Box(platform::Engine& engine, platform::GameObject* parent,
                          const std::string& name, float x, float y, float w, float h) {
    platform::GameObject* object = engine.CreateObject(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {0.0f, 1.0f};
    rect->pivot = {0.0f, 1.0f};
    // Anchors and pivot sit at the top-left while the canvas counts y upwards, so y is negated: a
    // y of 40 lands 40 units below the parent's top.
    rect->anchoredPosition = {x, -y};
    rect->sizeDelta = {w, h};
    return object;
}

platform::Image* Fill(platform::GameObject* object, const platform::Color& color, bool raycast) {
    auto* image = object->AddComponent<platform::Image>();
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

platform::Text* Label(platform::Engine& engine, platform::GameObject* parent,
                      const std::string& name, float x, float y, float w, float h,
                      const std::string& text, int fontSize, platform::TextAnchor alignment,
                      const platform::Color& color) {
    platform::GameObject* object = Box(engine, parent, name, x, y, w, h);
    auto* label = object->AddComponent<platform::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    return label;
}

// Counts UTF-8 lead bytes, so a character is never split. With a limit of 4, "abcd" comes back
// whole; "abcdef" sets cut at "d" and returns "abc" plus the ellipsis once "e" proves the name too
// long.
std::string ElideName(const std::string& name, size_t maxChars) {
    auto starts = [&](size_t i) { return (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80; };
    size_t count = 0, cut = name.size();
    for (size_t i = 0; i < name.size(); ++i) {
        if (!starts(i))
            continue;
        if (count + 1 == maxChars && cut == name.size())
            cut = i;
        if (++count > maxChars)
            return maxChars == 0 ? std::string() : name.substr(0, cut) + "\u2026";
    }
    return name;
}

platform::Button* MakeButton(platform::GameObject* object, std::function<void()> onClick) {
    auto* button = object->AddComponent<platform::Button>();
    // The object's own image becomes the button's graphic, so Fill has to come before this call.
    button->targetGraphic =
        platform::Ref<platform::Graphic>(object->GetComponent<platform::Image>());
    button->onClick.AddListener(std::move(onClick));
    return button;
}

}  // namespace game::library_widgets
