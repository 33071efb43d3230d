#pragma once
// Makes the level store's components known by name ("CargarGuardar", "datos") for scene
// files and UI bindings. Calling again changes nothing.

namespace game {

void RegisterLevelStoreComponents();

}  // namespace game
