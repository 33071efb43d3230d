/*
 * Hands the four picture export components to the registry; it keeps no flag of its own, so a
 * repeated call reaches RegisterComponent again.
 */
#include "shell/picture_export_registration.h"

#include "platform/scene/registry.h"
#include "shell/print_test.h"
#include "shell/screen_capture.h"
#include "shell/shown_where_supported.h"

namespace game {

void RegisterPictureExportComponents() {
    platform::RegisterComponent<ScreenCapture>();
    platform::RegisterComponent<CaptureHotkey>();
    platform::RegisterComponent<PrintTest>();
    platform::RegisterComponent<ShownWhereSupported>();
}

}  // namespace game
