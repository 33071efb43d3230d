#pragma once
// A button for something the device may not do (set the wallpaper, print, pick a picture of
// its own) is offered only where it can: its object steps out of the scene when the device's
// service says it cannot.

#include <string>

#include "platform/scene/component.h"

namespace platform {
struct ComponentType;
}

namespace game {

class ShownWhereSupported : public platform::ComponentBase<ShownWhereSupported> {
  public:
    static constexpr const char* kTypeName = "ShownWhereSupported";
    static void Bind(platform::ComponentType& t);

    // "wallpaper", "printer" or "picker".
    std::string service;

    // Whether the engine's device can do what service names; an unknown name can (with a
    // warning), so a mistyped scene hides nothing.
    bool Supported();

  protected:
    void OnCreate() override;
};

}  // namespace game
