#pragma once
// Answers a running input script from the engine: a UI element is shown when the layout
// draws at least one visible graphic of that object or of its children (the test a click
// makes, so a wait for an element ends when it can be clicked); any other object is shown
// when it is active in the hierarchy.

#include "platform/input/input_script.h"

namespace platform {

class Engine;

class EngineScriptWorld : public ScriptWorld {
  public:
    explicit EngineScriptWorld(Engine& engine) : engine_(engine) {}
    std::optional<Vector2> ElementCentre(const std::string& name, std::string& why) override;
    bool IsShown(const std::string& name) override;

  private:
    Engine& engine_;
};

}  // namespace platform
