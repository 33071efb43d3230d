/*
 * Holds the device back ends of an engine, starting with null ones and a toast queue, and creates
 * them the first time Devices is called for that engine.
 */
#include "services/device_services.h"

#include "platform/save_failures.h"

namespace platform {

DeviceServices::DeviceServices(std::function<float()> realClock)
    : gallery_(std::make_unique<NullGallery>()),
      wallpaper_(std::make_unique<NullWallpaper>()),
      printer_(std::make_unique<NullPrinter>()),
      picker_(std::make_unique<NullPicturePicker>()),
      toasts_(std::make_unique<ToastQueue>(std::move(realClock))),
      capturer_(std::make_unique<NullScreenCapturer>()) {}

void DeviceServices::Poll() {
    wallpaper_->Poll();
}

DeviceServices& Devices(Engine& engine) {
    if (auto* services = dynamic_cast<DeviceServices*>(engine.extension()))
        return *services;
    auto services =
        std::make_unique<DeviceServices>([&engine] { return engine.time().unscaledTime; });
    // Taken before the move below, which leaves the local pointer empty.
    DeviceServices& installed = *services;
    engine.set_extension(std::move(services));
    // Saves that fail are told as toasts from now on.
    engine.saveFailures().set_tell([&engine](const char* text, bool longer) {
        // Looks the services up at each failure, so toasts replaced later through set_toasts still
        // get the message.
        Devices(engine).toasts().Show(text, longer ? ToastLength::Long : ToastLength::Short);
    });
    return installed;
}

}  // namespace platform
