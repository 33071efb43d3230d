// The browser's back ends of the device's services, under the desktop's name so the game's run
// installs them the same way: the saves are kept in the browser's storage; the gallery hands
// pictures to the player (the share sheet, or a download); the page's file chooser and drops
// add pictures; printing opens the browser's print dialog; a page cannot set a wallpaper (the
// engine's "not available" back end, so the game offers none); screen capture goes through
// the scene view as on the desktop.
#include <memory>

#include "platform/runtime/application.h"
#include "services/capture/scene_view_capturer.h"
#include "services/desktop_services.h"
#include "services/device_services.h"
#include "services/gallery/download_gallery.h"
#include "services/picker/browser_picker.h"
#include "services/printing/browser_printer.h"
#include "services/storage/browser_storage.h"

namespace platform {

void InstallDesktopServices(Application& app, const std::string&) {
    Devices(app.engine()).set_gallery(std::make_unique<DownloadGallery>());
    Devices(app.engine()).set_picker(std::make_unique<BrowserPicturePicker>());
    Devices(app.engine()).set_printer(std::make_unique<BrowserPrinter>());
    KeepSavesInBrowser(app.engine());
    app.set_onOpened([](Application& opened) {
        Devices(opened.engine())
            .set_capturer(std::make_unique<SceneViewCapturer>(
                *opened.view(), [&opened] { return opened.pixelSize(); }));
    });
}

}  // namespace platform
