#pragma once
// The game's own store of the pictures the player added through the device's picker or by a
// drop: a folder of the player's data ("added"), each picture under the name it came with.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "formats/picture_problem.h"

namespace platform {

// <data folder>/added
std::filesystem::path AddedPicturesFolder();

// A name for the store made of the one the device gave: its last part only, characters a
// file name should not hold replaced by '_', at most 80 bytes (the extension kept), never
// empty, "." or "..".
std::string AddedPictureName(const std::string& given);

struct KeptPicture {
    std::filesystem::path file;  // empty when refused
    PictureProblem problem = PictureProblem::None;
    std::string error;
    explicit operator bool() const { return !file.empty(); }
};

// Checks the bytes as any picture file is checked (at most kMaxPictureFileBytes; a known
// format whose header states a size within the decoder's limits) and writes them into folder
// under AddedPictureName(name), numbered "-1", "-2", ... when a different picture has the
// name already; the same bytes again are the file already there.
KeptPicture KeepAddedPicture(std::span<const uint8_t> bytes, const std::string& name,
                             const std::filesystem::path& folder = AddedPicturesFolder());

}  // namespace platform
