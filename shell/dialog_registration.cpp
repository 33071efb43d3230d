/*
 * Makes the dialogue, the first-play tour and the dialogue's screen layout known to the component
 * registry by type.
 */
#include "shell/dialog_registration.h"

#include "platform/scene/registry.h"
#include "shell/first_play_tour.h"
#include "shell/screen_layout.h"
#include "shell/simple_dialog.h"

namespace game {

void RegisterDialogComponents() {
    platform::RegisterComponent<SimpleDialog>();
    platform::RegisterComponent<FirstPlayTour>();
    platform::RegisterComponent<DialogScreenLayout>();
}

}  // namespace game
