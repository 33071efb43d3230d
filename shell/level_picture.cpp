/*
 * Sends a level's picture to the gallery or to the wallpaper service and tells the player the
 * outcome in toasts. Saving has two stages: the local file is written first and alone decides the
 * return value, then the gallery copy is made from that file and reports through a callback. The
 * wallpaper request also answers through a callback, so true there means only that it was asked
 * for.
 */
#include "shell/level_picture.h"

#include "core/log.h"
#include "platform/scene/engine.h"
#include "services/device_services.h"
#include "shell/picture_files.h"

namespace game {

bool SaveLevelPicture(platform::Engine& engine, const platform::Texture* picture,
                      std::string& imagePath) {
    // Stands as the reason when picture is null; otherwise WritePictureFile is given the string
    // for its own reason.
    std::string error = "there is no picture for this level";
    std::filesystem::path attempted;
    std::optional<std::filesystem::path> file;
    if (picture)
        file = WritePictureFile(*picture, kLevelPicturePrefix, error, &attempted);
    if (!file) {
        platform::Log::Error("The level picture couldn't be written to " + attempted.string() +
                             ": " + error);
        platform::Devices(engine).toasts().Show(kToastNotWritten);
        return false;
    }
    // Set on success only; after a failure the caller's path is left as it was.
    imagePath = file->string();
    // The callback holds this pointer, so the engine must still exist when the gallery answers.
    platform::Engine* e = &engine;
    CopyIntoGallery(engine, *file, kLevelPictureAlbum, [e](GalleryOutcome outcome) {
        if (outcome == GalleryOutcome::Saved)
            platform::Devices(*e).toasts().Show(kToastSaving);
    });
    return true;
}

bool SetLevelPictureAsWallpaper(platform::Engine& engine, const platform::Texture* picture) {
    if (!picture) {
        platform::Log::Error("The wallpaper couldn't be set: there is no picture for this level");
        platform::Devices(engine).toasts().Show(kToastWallpaperFailed);
        return false;
    }
    platform::Engine* e = &engine;
    platform::Devices(engine).wallpaper().SetFromTexture(
        *picture, [e](const platform::WallpaperResult& result) {
            using Status = platform::WallpaperResult::Status;
            switch (result.status) {
                case Status::Set:
                    platform::Devices(*e).toasts().Show(kToastWallpaperSet);
                    break;
                case Status::NotAvailable:
                    platform::Log::Warning("The wallpaper can't be set here: " + result.error);
                    platform::Devices(*e).toasts().Show(kToastWallpaperUnavailable);
                    break;
                case Status::Failed:
                    platform::Log::Error("The wallpaper couldn't be set: " + result.error);
                    platform::Devices(*e).toasts().Show(kToastWallpaperFailed);
                    break;
            }
        });
    return true;
}

}  // namespace game
