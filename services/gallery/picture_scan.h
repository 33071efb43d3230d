#pragma once
// The pictures of a folder the player keeps them in (the Pictures folder): files whose names
// say they are pictures the game can read, in the folder and its albums one level down,
// sorted by name. Hidden files and everything else are left out; whether a file really is a
// readable picture is found out when its thumbnail is made.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// When a picture file was last changed and how large it is: a thumbnail made of it holds
// while both are the same.
struct PictureStamp {
    uintmax_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const PictureStamp&) const = default;
};

// Nullopt-like: size 0 and time 0 when the file cannot be looked at.
PictureStamp StampOf(const std::filesystem::path& file);

// ".png", ".jpg", ".jpeg", ".webp", ".gif", ".bmp", in any case.
bool HasPictureExtension(const std::filesystem::path& file);

// At most maxPictures files: those of the folder first, then each album's, each sorted by
// name. *found, when given, is how many pictures there are in all, so that a caller can say
// how many were left out. A folder that is missing or cannot be read gives none, with the
// reason in *error; an album that cannot be read (or a link that leads nowhere, or round in a
// loop) is passed over.
std::vector<std::filesystem::path> ScanPictureFolder(const std::filesystem::path& folder,
                                                     size_t maxPictures = 500,
                                                     std::string* error = nullptr,
                                                     size_t* found = nullptr);

}  // namespace platform
