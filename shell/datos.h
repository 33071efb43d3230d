#pragma once
// The one scene object that outlives scene loads: the first datos created keeps its object
// (and everything under it) for the rest of the run; any later one, such as the copy in a
// scene that is opened again, removes its own object.

#include "platform/scene/component.h"

namespace platform {
class Engine;
struct ComponentType;
}  // namespace platform

namespace game {

class datos : public platform::ComponentBase<datos> {
  public:
    static constexpr const char* kTypeName = "datos";
    static void Bind(platform::ComponentType& t);

    // The run's surviving instance (shell/run_state.h); null until the first one is created
    // and after it has gone.
    static datos* Datos(platform::Engine& engine);

    void Nivel(int nivel);

  protected:
    void OnCreate() override;
};

}  // namespace game
