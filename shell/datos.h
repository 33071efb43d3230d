#pragma once
// The one scene object that outlives scene loads: the first datos created keeps its object
// (and everything under it) for the rest of the run; any later one, such as the copy in a
// scene that is opened again, removes its own object.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
struct ComponentType;
}

namespace game {

class datos : public platform::ComponentBase<datos> {
  public:
    static constexpr const char* kTypeName = "datos";
    static void Bind(platform::ComponentType& t);

    datos() = default;
    datos(const datos& other) : ComponentBase(other) {}
    ~datos() override;

    // The surviving instance; empty until the first one is created.
    static inline platform::Ref<datos> Datos;

    void Nivel(int nivel);

  protected:
    void OnCreate() override;
};

}  // namespace game
