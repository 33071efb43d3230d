/*
 * Writes a picture as a PNG file in the persistent data folder and, as a separate step, asks the
 * device's gallery to copy such a file into an album. Both steps take their names from the local
 * clock at their own moment, so the file and its album copy can differ by a second. Failures come
 * back as values: a reason in error, or an outcome passed to done.
 */
#include "shell/picture_files.h"

#include "core/log.h"
#include "formats/format.h"
#include "formats/png_encoder.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/scene/engine.h"
#include "services/device_services.h"

namespace fs = std::filesystem;

namespace game {

std::string PictureDate(const platform::LocalDateTime& time) {
    return platform::FormatDate(time, "MMddyyyyHHmmss");
}

std::string GalleryPictureName() {
    return PictureDate(platform::LocalNow()) + ".png";
}

std::optional<fs::path> WritePictureFile(const platform::Texture& picture,
                                         const std::string& prefix, std::string& error,
                                         fs::path* attempted) {
    const fs::path folder = platform::PersistentDataPath();
    const std::string stem = prefix + PictureDate(platform::LocalNow());
    // Filled in before encoding, so the caller can name the file even when encoding fails. The
    // path returned may differ from it, since a taken name is numbered.
    if (attempted)
        *attempted = folder / (stem + ".png");
    std::vector<uint8_t> png;
    try {
        png = platform::EncodePNG(picture);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    return platform::WriteNewFile(folder, stem, ".png", png, &error);
}

void CopyIntoGallery(platform::Engine& engine, const fs::path& file, const std::string& album,
                     std::function<void(GalleryOutcome)> done) {
    // The callback may run after this function has returned, so it keeps a pointer to the engine
    // and its own copy of album. FileNotWritten is not reported from here; it is left to callers
    // whose writing step failed.
    platform::Engine* e = &engine;
    platform::Devices(engine).gallery().SaveImageFile(
        file, album, GalleryPictureName(),
        [e, album, done = std::move(done)](const platform::GalleryResult& result) {
            if (!result.ok) {
                platform::Log::Error("The picture couldn't be copied into the gallery album " +
                                     album + ": " + result.error);
                platform::Devices(*e).toasts().Show(kToastGalleryFailed);
            }
            if (done)
                done(result.ok ? GalleryOutcome::Saved : GalleryOutcome::GalleryFailed);
        });
}

}  // namespace game
