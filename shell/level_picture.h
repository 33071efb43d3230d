#pragma once
// Taking a level's finished picture out of the game: into the gallery, or onto the desktop
// as its wallpaper. The level screen (ControlJuego) calls these with the picture of the level
// being played.

#include <string>

#include "core/texture.h"
#include "core/translatable.h"

namespace platform {
class Engine;
}

namespace game {

// Writes the picture to the data folder as "Quillmere" + date + ".png" (imagePath becomes
// its path) and copies it into the gallery album "Quillmere" as date + ".png"; "Saving..."
// is toasted once the gallery has it. False when the local file couldn't be written: that
// is logged and toasted, and nothing further (gallery, advert) should be asked for.
bool SaveLevelPicture(platform::Engine& engine, const platform::Texture* picture,
                      std::string& imagePath);

// Asks for the picture as the home-screen wallpaper; "Set Wallpapers..." is toasted once the
// desktop took it, and a refusal or a desktop without a wallpaper service is logged and
// toasted instead. False when there was no picture to ask with.
bool SetLevelPictureAsWallpaper(platform::Engine& engine, const platform::Texture* picture);

inline constexpr const char* kToastSaving = platform::TextToTranslate("Saving...");
inline constexpr const char* kToastWallpaperSet = platform::TextToTranslate("Set Wallpapers...");
inline constexpr const char* kToastWallpaperFailed =
    platform::TextToTranslate("The wallpaper couldn't be set");
inline constexpr const char* kToastWallpaperUnavailable =
    platform::TextToTranslate("Setting the wallpaper isn't available here");

}  // namespace game
