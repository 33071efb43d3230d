#pragma once
// Setting the device's wallpaper from a picture. A phone build plugs in its own; the desktop
// asks the desktop portal (portal_wallpaper.h).

#include <functional>
#include <string>

#include "core/texture.h"

namespace platform {

struct WallpaperResult {
    enum class Status {
        Set,           // the desktop took the picture
        NotAvailable,  // nothing here can set a wallpaper
        Failed,        // it was asked and refused, or the picture could not be handed over
    };
    Status status = Status::Failed;
    std::string error;  // why, when not Set
};

class Wallpaper {
  public:
    virtual ~Wallpaper() = default;
    // Whether anything here can set a wallpaper at all (a button for it is offered only then).
    virtual bool Available() { return true; }
    // Asks for the picture to become the home-screen wallpaper. done runs once, on the main
    // thread, possibly before this returns or during a later Poll().
    virtual void SetFromTexture(const Texture& picture,
                                std::function<void(const WallpaperResult&)> done) = 0;
    // Lets answers that arrived since the last call run their done callbacks.
    virtual void Poll() {}
};

class NullWallpaper : public Wallpaper {
  public:
    bool Available() override { return false; }
    void SetFromTexture(const Texture&, std::function<void(const WallpaperResult&)> done) override {
        if (done)
            done({WallpaperResult::Status::NotAvailable, "there is no wallpaper service here"});
    }
};

}  // namespace platform
