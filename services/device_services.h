#pragma once
// The device's services the game reaches through the engine: gallery, wallpaper, printing,
// toasts and off-screen capture. Each is an interface with its back ends beside it in its
// folder. An engine's services start with back ends that need nothing (toasts queue up for
// drawing; the rest answer that they are not available); the game installs the desktop's
// (services/desktop_services.h), tests install their own. A picker of pictures is one too.

#include <functional>
#include <memory>

#include "platform/scene/engine.h"
#include "services/adverts/advert_service.h"
#include "services/capture/screen_capturer.h"
#include "services/gallery/gallery.h"
#include "services/picker/picture_picker.h"
#include "services/printing/printer.h"
#include "services/toast/toast_queue.h"
#include "services/wallpaper/wallpaper.h"

namespace platform {

class DeviceServices : public EngineExtension {
  public:
    // realClock: seconds of real time, for how long toasts show.
    explicit DeviceServices(std::function<float()> realClock);

    Gallery& gallery() { return *gallery_; }
    Wallpaper& wallpaper() { return *wallpaper_; }
    Printer& printer() { return *printer_; }
    // The device's own picker of pictures; none on the desktop.
    PicturePicker& picker() { return *picker_; }
    Toasts& toasts() { return *toasts_; }
    // The drawn toasts, when the toasts are ours (null when a test or a phone put in others).
    ToastQueue* toastQueue() { return dynamic_cast<ToastQueue*>(toasts_.get()); }
    ScreenCapturer& capturer() { return *capturer_; }
    // The advert service, owned by the game's run; none: no advert is asked for.
    AdvertService* adverts() const { return adverts_; }

    void set_gallery(std::unique_ptr<Gallery> g) { gallery_ = std::move(g); }
    void set_wallpaper(std::unique_ptr<Wallpaper> w) { wallpaper_ = std::move(w); }
    void set_printer(std::unique_ptr<Printer> p) { printer_ = std::move(p); }
    void set_picker(std::unique_ptr<PicturePicker> p) { picker_ = std::move(p); }
    void set_toasts(std::unique_ptr<Toasts> t) { toasts_ = std::move(t); }
    void set_capturer(std::unique_ptr<ScreenCapturer> c) { capturer_ = std::move(c); }
    void set_adverts(AdvertService* service) { adverts_ = service; }

    // Once a frame: answers that came in run their callbacks.
    void Poll() override;

  private:
    std::unique_ptr<Gallery> gallery_;
    std::unique_ptr<Wallpaper> wallpaper_;
    std::unique_ptr<Printer> printer_;
    std::unique_ptr<PicturePicker> picker_;
    std::unique_ptr<Toasts> toasts_;
    std::unique_ptr<ScreenCapturer> capturer_;
    AdvertService* adverts_ = nullptr;
};

// The engine's services, made with the back ends that need nothing on first use.
DeviceServices& Devices(Engine& engine);

}  // namespace platform
