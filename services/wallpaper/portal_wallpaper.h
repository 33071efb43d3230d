#pragma once
// The desktop's wallpaper: the freedesktop Wallpaper portal on the session bus, reached
// through libportal. The bus is asked first whether a portal is there; only then is the
// picture written as a PNG into a folder of ours and its address handed to the portal (the
// desktop may ask the user first). When no portal answers on the bus the request ends as not
// available and nothing is written; a picture the desktop refused is removed again.

#include <filesystem>
#include <memory>

#include "services/wallpaper/wallpaper.h"

namespace platform {

class PortalWallpaper : public Wallpaper {
  public:
    // pictureFolder: where the pictures handed to the desktop are kept (they must stay, the
    // desktop may read them later).
    explicit PortalWallpaper(std::filesystem::path pictureFolder);
    ~PortalWallpaper() override;

    void SetFromTexture(const Texture& picture,
                        std::function<void(const WallpaperResult&)> done) override;
    void Poll() override;

    // Requests still waiting for an answer.
    int pending() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
