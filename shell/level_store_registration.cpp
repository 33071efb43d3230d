/*
 * Registers the level store's two components from a static's initialiser, which runs once however
 * often the function is called.
 */
#include "shell/level_store_registration.h"

#include "platform/scene/registry.h"
#include "shell/cargar_guardar.h"
#include "shell/datos.h"

namespace game {

void RegisterLevelStoreComponents() {
    static const bool registered = [] {
        platform::RegisterComponent<CargarGuardar>();
        platform::RegisterComponent<datos>();
        return true;
    }();
    (void)registered;
}

}  // namespace game
