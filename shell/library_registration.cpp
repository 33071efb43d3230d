/*
 * Registers the four component types the picture library needs. The registration runs inside the
 * initialiser of a function-local static, so it happens on the first call and later calls fall
 * straight through.
 */
#include "shell/library_registration.h"

#include "platform/scene/registry.h"
#include "shell/library_choice.h"
#include "shell/library_play_recorder.h"
#include "shell/picture_library.h"
#include "shell/screen_layout.h"

namespace game {

void RegisterLibraryComponents() {
    static const bool registered = [] {
        platform::RegisterComponent<PictureLibrary>();
        platform::RegisterComponent<PendingLibraryChoice>();
        platform::RegisterComponent<LibraryPlayRecorder>();
        platform::RegisterComponent<LibraryScreenLayout>();
        return true;
    }();
    (void)registered;
}

}  // namespace game
