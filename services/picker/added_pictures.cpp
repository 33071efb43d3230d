/*
 * Checks bytes handed over as a picture and keeps them as a file under a cleaned-up name.
 * KeepAddedPicture reads only the header and its size limits before writing, so damage further
 * into the picture is not noticed here. It then looks for a free name, reusing a file that already
 * holds the same bytes.
 */
#include "services/picker/added_pictures.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "core/file_reads.h"
#include "formats/picture.h"
#include "formats/picture_decoders.h"
#include "platform/files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameBytes = 80;

// Compares sizes first, so a file of another length is ruled out without being read.
bool SameBytes(const fs::path& file, std::span<const uint8_t> bytes) {
    std::error_code ec;
    if (fs::file_size(file, ec) != bytes.size() || ec)
        return false;
    std::optional<std::vector<uint8_t>> there = ReadSmallFile(file, bytes.size());
    return there && there->size() == bytes.size() &&
           std::equal(there->begin(), there->end(), bytes.begin());
}

}  // namespace

fs::path AddedPicturesFolder() {
    return PersistentDataPath() / "added";
}

// Reduces a given name to one plain file name: "C:\pics\cat?.png" becomes "cat_.png". Bytes from
// 0x80 up are kept so that UTF-8 names survive.
std::string AddedPictureName(const std::string& given) {
    // Its last part: a device may hand over a whole path, of either kind of slash.
    const size_t slash = given.find_last_of("/\\");
    std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool plain = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
                           (u >= 'A' && u <= 'Z') || c == '.' || c == '-' || c == '_' || c == ' ' ||
                           u >= 0x80;
        if (!plain)
            c = '_';
    }
    if (name.size() > kMaxNameBytes) {
        const size_t dot = name.find_last_of('.');
        std::string extension =
            dot != std::string::npos && name.size() - dot <= 10 ? name.substr(dot) : "";
        // Cuts the stem and keeps the extension: 100 bytes ending in ".jpeg" become 75 plus 5. An
        // ending over 10 bytes, dot included, is not treated as an extension and is cut with the
        // rest.
        name.resize(kMaxNameBytes - extension.size());
        // Never half a character of a name in another script.
        size_t start = name.size();
        while (start > 0 && (static_cast<unsigned char>(name[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(name[start - 1]);
            // The lead byte tells how long the character should be. If a 3-byte character has only
            // 2 bytes left at the end of a 75-byte stem, its lead is at 73, and 73 + 3 exceeds 75,
            // so the stem is cut to 73.
            const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (start - 1 + length > name.size())
                name.resize(start - 1);
        }
        name += extension;
    }
    // A name of dots alone, such as "..", would mean a folder rather than a file.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos)
        name = "picture";
    return name;
}

KeptPicture KeepAddedPicture(std::span<const uint8_t> bytes, const std::string& name,
                             const fs::path& folder) {
    KeptPicture kept;
    if (bytes.size() > kMaxPictureFileBytes) {
        kept.problem = PictureProblem::TooLarge;
        kept.error =
            "the picture is larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB";
        return kept;
    }
    ImageHeader header;
    std::string error;
    if (!ReadImageHeader(bytes, header, error)) {
        // A format that was recognized before the header failed means a broken picture; none means
        // it is no picture at all.
        kept.problem =
            header.format.empty() ? PictureProblem::NotAPicture : PictureProblem::Damaged;
        kept.error = error;
        return kept;
    }
    if (!CheckImageSize(header, DecodeLimits{}, error)) {
        kept.problem = header.width < 1 || header.height < 1 ? PictureProblem::Damaged
                                                             : PictureProblem::TooLarge;
        kept.error = error;
        return kept;
    }
    const std::string safe = AddedPictureName(name);
    const size_t dot = safe.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? safe : safe.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : safe.substr(dot);
    for (int n = 0; n < 1000; ++n) {
        // Tries "cat.png", then "cat-1.png" and so on up to "cat-999.png".
        const fs::path file = folder / (n == 0 ? safe : stem + "-" + std::to_string(n) + extension);
        std::error_code ec;
        // symlink_status does not follow links, so a link that leads nowhere still counts as a
        // taken name.
        if (fs::exists(fs::symlink_status(file, ec))) {
            // Adding the same picture again returns the file already there instead of a numbered
            // copy.
            if (SameBytes(file, bytes)) {
                kept.file = file;
                return kept;
            }
            continue;
        }
        if (!WriteFileAtomic(file, bytes, &error)) {
            kept.problem = PictureProblem::Unreadable;
            kept.error = "the picture could not be kept: " + error;
            return kept;
        }
        kept.file = file;
        return kept;
    }
    // Reached only when all thousand names are taken by something with other contents.
    kept.problem = PictureProblem::Unreadable;
    kept.error = "the store holds too many pictures named " + safe;
    return kept;
}

}  // namespace platform
