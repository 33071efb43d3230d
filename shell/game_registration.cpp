/*
 * Brings together the registration of component types for scene files and UI bindings, the
 * platform's groups first and then the game's.
 */
#include "shell/game_registration.h"

#include "board/puzzle_controller.h"
#include "generation/puzzle_generator_runtime.h"
#include "platform/scenefile/asset_cache.h"
#include "platform/scenefile/engine_components.h"
#include "platform/ui/ui_components.h"
#include "play/game_controller.h"
#include "shell/dialog_registration.h"
#include "shell/generation_screen.h"
#include "shell/level_store_registration.h"
#include "shell/library_registration.h"
#include "shell/menu_registration.h"
#include "shell/picture_export_registration.h"

namespace game {

// Each call has to bear being repeated: RegisterShellComponents registers the generation
// components again itself, after the direct call here has already done so.
void RegisterGameComponents() {
    platform::RegisterEngineAssetTypes();
    platform::RegisterEngineComponents();
    platform::RegisterUiComponents();
    RegisterBoardComponents();
    RegisterPlayComponents();
    RegisterGenerationComponents();
    RegisterShellComponents();
    RegisterPictureExportComponents();
    RegisterDialogComponents();
    RegisterLevelStoreComponents();
    RegisterMenuComponents();
    RegisterLibraryComponents();
}

}  // namespace game
