#pragma once
// The device's picture gallery: copies a picture file that is already written into a named
// album. A phone build plugs in its own gallery; the desktop keeps albums as folders of the
// user's Pictures folder.

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

struct GalleryResult {
    bool ok = false;
    // Where the copy ended up (desktop: the file in the album folder), when ok.
    std::filesystem::path savedPath;
    // Why it failed, when not ok.
    std::string error;
};

class Gallery {
  public:
    virtual ~Gallery() = default;
    // Copies the file into the album under that file name; an album or name that is already
    // taken never loses the picture there. done runs once, possibly before this returns.
    virtual void SaveImageFile(const std::filesystem::path& file, const std::string& album,
                               const std::string& name,
                               std::function<void(const GalleryResult&)> done) = 0;
};

// For tests and machines with no gallery: every request fails, saying so.
class NullGallery : public Gallery {
  public:
    void SaveImageFile(const std::filesystem::path&, const std::string&, const std::string&,
                       std::function<void(const GalleryResult&)> done) override {
        if (done)
            done({false, {}, "there is no picture gallery here"});
    }
};

}  // namespace platform
