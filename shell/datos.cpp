/*
 * Keeps one datos object alive across scene loads: OnCreate records the first instance in the
 * RunState of its engine, and Datos() reads it back from there.
 */
#include "shell/datos.h"

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "shell/run_state.h"

namespace game {

datos* datos::Datos(platform::Engine& engine) {
    return RunState::Of(engine).Datos.get();
}

void datos::Nivel(int /*nivel*/) {}

void datos::OnCreate() {
    platform::Ref<datos>& kept = RunState::Of(engine()).Datos;
    // An empty reference lets the next instance created take the place.
    if (!kept) {
        kept = this;
        engine().DontDestroyOnLoad(&gameObject());
    } else if (kept.get() != this) {
        engine().Destroy(&gameObject());
    }
}

void datos::Bind(platform::ComponentType& t) {
    platform::AddOperation(t, "Nivel", &datos::Nivel);
}

}  // namespace game
