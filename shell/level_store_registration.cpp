#include "shell/level_store_registration.h"

#include "platform/scene/registry.h"
#include "shell/cargar_guardar.h"
#include "shell/datos.h"

namespace game {

void RegisterLevelStoreComponents() {
    static const bool registered = [] {
        auto& registry = platform::ComponentRegistry::Instance();
        auto& store = registry.Register<CargarGuardar>("CargarGuardar");
        platform::AddOperation(store, "Cargar", &CargarGuardar::Cargar);
        platform::AddOperation(store, "Guardar", &CargarGuardar::Guardar);
        auto& kept = registry.Register<datos>("datos");
        platform::AddOperation(kept, "Nivel", &datos::Nivel);
        return true;
    }();
    (void)registered;
}

}  // namespace game
