#include "shell/datos.h"

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace game {

datos::~datos() {
    // The handle must not outlive the engine whose table it points into (tests make one
    // engine after another). Our own handle is already released here, so the kept instance
    // reads as gone exactly when it was this one (or another that has gone before).
    if (!Datos)
        Datos.reset();
}

void datos::Nivel(int /*nivel*/) {}

void datos::OnCreate() {
    if (!Datos) {
        Datos = this;
        engine().DontDestroyOnLoad(&gameObject());
    } else if (Datos.get() != this) {
        engine().Destroy(&gameObject());
    }
}

void datos::Bind(platform::ComponentType& t) {
    platform::AddOperation(t, "Nivel", &datos::Nivel);
}

}  // namespace game
