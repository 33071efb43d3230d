/*
 * Saves a picture by reading the whole file and writing its bytes as a new file in the album's
 * folder; each failure returns early with its reason, and the callback gets the outcome before
 * SaveImageFile returns.
 */
#include "services/gallery/folder_gallery.h"

#include "platform/files.h"
#include "platform/new_file.h"

namespace fs = std::filesystem;

namespace platform {

void FolderGallery::SaveImageFile(const fs::path& file, const std::string& album,
                                  const std::string& name,
                                  std::function<void(const GalleryResult&)> done) {
    GalleryResult result = Copy(file, album, name);
    if (done)
        done(result);
}

GalleryResult FolderGallery::Copy(const fs::path& file, const std::string& album,
                                  const std::string& name) const {
    GalleryResult result;
    // Both names become parts of a path, so they are checked before anything is read or written.
    if (!IsPlainFileName(album)) {
        result.error = "'" + album + "' is not a usable album name";
        return result;
    }
    if (!IsPlainFileName(name)) {
        result.error = "'" + name + "' is not a usable picture name";
        return result;
    }
    std::string error;
    auto bytes = ReadFile(file, &error);
    if (!bytes) {
        result.error = "cannot read " + file.string() + ": " + error;
        return result;
    }
    const fs::path folder = root_ / album;
    const fs::path n(name);
    // Stem and extension go separately: "a.b.png" is passed as "a.b" and ".png".
    auto written = WriteNewFile(folder, n.stem().string(), n.extension().string(), *bytes, &error);
    if (!written) {
        result.error = error;
        return result;
    }
    result.ok = true;
    // The path comes from the writer, as the final name can differ from the one asked for.
    result.savedPath = *written;
    return result;
}

}  // namespace platform
