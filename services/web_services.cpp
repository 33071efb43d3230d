// The browser's back ends of the device's services, under the desktop's name so the game's run
// installs them the same way: the gallery hands pictures over as downloads; the page cannot
// set a wallpaper or print through the game (both keep the engine's "not available" back
// ends); screen capture goes through the scene view as on the desktop.
#include <memory>

#include "platform/runtime/application.h"
#include "services/capture/scene_view_capturer.h"
#include "services/desktop_services.h"
#include "services/device_services.h"
#include "services/gallery/download_gallery.h"

namespace platform {

void InstallDesktopServices(Application& app, const std::string&) {
    Devices(app.engine()).set_gallery(std::make_unique<DownloadGallery>());
    app.set_onOpened([](Application& opened) {
        Devices(opened.engine())
            .set_capturer(std::make_unique<SceneViewCapturer>(
                *opened.view(), [&opened] { return opened.pixelSize(); }));
    });
}

}  // namespace platform
