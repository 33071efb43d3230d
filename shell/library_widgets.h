#pragma once
// Small builders for the widgets the picture library makes in code: a rectangle, a coloured
// panel, a label and a button with a listener. Each returns the new object.

#include <functional>
#include <string>

#include "core/math.h"
#include "platform/ui/graphic.h"

namespace platform {
class Engine;
class GameObject;
class Button;
}  // namespace platform

namespace game::library_widgets {

// A rectangle anchored at the parent's top-left: x to the right, y downwards from the top.
platform::GameObject* Box(platform::Engine& engine, platform::GameObject* parent,
                          const std::string& name, float x, float y, float w, float h);
platform::Image* Fill(platform::GameObject* object, const platform::Color& color,
                      bool raycast = true);
platform::Text* Label(platform::Engine& engine, platform::GameObject* parent,
                      const std::string& name, float x, float y, float w, float h,
                      const std::string& text, int fontSize,
                      platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                      const platform::Color& color = platform::Color::White());
// The name cut to at most maxChars characters (UTF-8), its end replaced by an ellipsis, so a
// long file name keeps to one line of its tile instead of breaking mid-word.
std::string ElideName(const std::string& name, size_t maxChars);

platform::Button* MakeButton(platform::GameObject* object, std::function<void()> onClick);

}  // namespace game::library_widgets
