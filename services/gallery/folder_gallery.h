#pragma once
// The desktop gallery: an album is a folder of that name in the Pictures folder, and a
// picture is a copy of the file in it. A name already taken there gets a number
// ("07032024140509-2.png") instead of replacing the older picture.

#include "services/gallery/gallery.h"

namespace platform {

class FolderGallery : public Gallery {
  public:
    explicit FolderGallery(std::filesystem::path picturesFolder)
        : root_(std::move(picturesFolder)) {}

    const std::filesystem::path& picturesFolder() const { return root_; }

    void SaveImageFile(const std::filesystem::path& file, const std::string& album,
                       const std::string& name,
                       std::function<void(const GalleryResult&)> done) override;

    // The copy itself, synchronously.
    GalleryResult Copy(const std::filesystem::path& file, const std::string& album,
                       const std::string& name) const;

  private:
    std::filesystem::path root_;
};

}  // namespace platform
