#pragma once
// The picture files the game hands to the gallery: named from the local date and time
// ("MMddyyyyHHmmss", e.g. 07032024140509 for 14:05:09 on 3 July 2024) after a prefix, written
// into the persistent data folder and copied into an album from there.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/texture.h"
#include "core/translatable.h"

namespace platform {
class Engine;
}

namespace game {

// Prefixes of the local files and the albums they are copied into.
inline constexpr const char* kLevelPicturePrefix = "Quillmere";
inline constexpr const char* kLevelPictureAlbum = "Quillmere";
inline constexpr const char* kCapturePrefix = "Tamberlode";
inline constexpr const char* kCaptureAlbum = "Brindlewick";

// "MMddyyyyHHmmss" of that moment.
std::string PictureDate(const platform::LocalDateTime& time);
// The picture's name in an album: the date now + ".png".
std::string GalleryPictureName();

// Encodes the picture as PNG and writes it into the persistent data folder as prefix +
// date + ".png"; when a picture of that name is already there (two within one second) the
// new one is numbered instead of replacing it. The path written, or nullopt with the reason
// in error (the path it would have had in *attempted).
std::optional<std::filesystem::path> WritePictureFile(const platform::Texture& picture,
                                                      const std::string& prefix, std::string& error,
                                                      std::filesystem::path* attempted = nullptr);

// What became of a picture handed to the gallery.
enum class GalleryOutcome { Saved, FileNotWritten, GalleryFailed };

// Asks the engine's gallery to copy the file into the album under GalleryPictureName().
// A refusal is logged as an error and toasted ("The picture couldn't be added to the
// gallery"); done (optional) hears the outcome.
void CopyIntoGallery(platform::Engine& engine, const std::filesystem::path& file,
                     const std::string& album, std::function<void(GalleryOutcome)> done = {});

// Toast texts of the failures.
inline constexpr const char* kToastNotWritten =
    platform::TextToTranslate("The picture couldn't be saved");
inline constexpr const char* kToastGalleryFailed =
    platform::TextToTranslate("The picture couldn't be added to the gallery");

}  // namespace game
