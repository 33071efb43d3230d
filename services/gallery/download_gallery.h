#pragma once
// The browser's gallery: a page cannot reach the device's albums, so a picture "saved to the
// gallery" is handed to the player under its name: through the share sheet where the browser
// shares files (a phone's, which offers its gallery), else as a download (the browser asks
// where to keep it, or puts it in the downloads).

#include "services/gallery/gallery.h"

namespace platform {

class DownloadGallery : public Gallery {
  public:
    void SaveImageFile(const std::filesystem::path& file, const std::string& album,
                       const std::string& name,
                       std::function<void(const GalleryResult&)> done) override;
};

}  // namespace platform
