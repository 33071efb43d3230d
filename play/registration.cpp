// The names by which scene files and UI bindings reach the play components.

#include "platform/scene/registry.h"
#include "play/camera_controller.h"
#include "play/game_controller.h"

namespace game {

void RegisterPlayComponents() {
    platform::RegisterComponent<GameController>();
    platform::RegisterComponent<CameraController>();
}

namespace {
// Scene files may name the types before any play code runs.
const bool kRegisteredAtStart = (RegisterPlayComponents(), true);
}  // namespace

}  // namespace game
