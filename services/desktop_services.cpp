/*
 * Fills an engine's device services with back ends for this desktop, replacing those installed
 * before. Gallery, wallpaper and printer go in at once, while the capturer waits for the opened
 * callback because it needs the application's view.
 */
#include "services/desktop_services.h"

#include <memory>
#include <utility>

#include "platform/files.h"
#include "platform/runtime/application.h"
#include "services/capture/scene_view_capturer.h"
#include "services/device_services.h"
#include "services/gallery/folder_gallery.h"
#include "services/printing/cups_printer.h"
#include "services/user_folders/pictures_folder.h"
#include "services/wallpaper/portal_wallpaper.h"

namespace platform {

void InstallDesktopServices(Application& app, const std::string& picturesDir) {
    DeviceServices& devices = Devices(app.engine());
    devices.set_gallery(std::make_unique<FolderGallery>(PicturesFolder(picturesDir)));
    devices.set_wallpaper(std::make_unique<PortalWallpaper>(PersistentDataPath() / "wallpapers"));
    devices.set_printer(std::make_unique<CupsPrinter>());
    // The size is asked for at each call, so it follows window changes; the callback keeps a
    // reference to the application.
    app.set_onOpened([](Application& opened) {
        Devices(opened.engine())
            .set_capturer(std::make_unique<SceneViewCapturer>(
                *opened.view(), [&opened] { return opened.pixelSize(); }));
    });
}

}  // namespace platform
