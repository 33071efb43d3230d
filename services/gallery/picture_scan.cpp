/*
 * Lists the pictures of a folder and of the albums directly inside it, and takes a size-and-time
 * stamp of a file. ScanPictureFolder reads the folder itself first, then its albums in sorted
 * order, with ListFolder doing each level, and cuts the list at a maximum while still counting
 * everything found. Albums inside albums are not entered.
 */
#include "services/gallery/picture_scan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

// Both values or neither: if the size or the time cannot be read, a default stamp comes back.
PictureStamp StampOf(const fs::path& file) {
    std::error_code ec;
    PictureStamp stamp;
    const uintmax_t size = fs::file_size(file, ec);
    if (ec)
        return {};
    const fs::file_time_type time = fs::last_write_time(file, ec);
    if (ec)
        return {};
    stamp.size = size;
    stamp.modifiedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return stamp;
}

bool HasPictureExtension(const fs::path& file) {
    // Lowered first, so "A.JPG" matches ".jpg". Only the name is judged; the content is not
    // opened.
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<const char*, 6> kExtensions = {".png",  ".jpg", ".jpeg",
                                                               ".webp", ".gif", ".bmp"};
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

namespace {

bool Hidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return !name.empty() && name[0] == '.';
}

// The pictures directly in folder, sorted by name; the albums (subfolders) into *albums.
void ListFolder(const fs::path& folder, std::vector<fs::path>& pictures,
                std::vector<fs::path>* albums, std::error_code& ec) {
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return;
    std::vector<fs::path> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        const fs::path& p = it->path();
        if (Hidden(p))
            continue;
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            // A null albums pointer is how the scan of an album ignores its subfolders.
            if (albums)
                albums->push_back(p);
        } else if (it->is_regular_file(typeError) && HasPictureExtension(p)) {
            found.push_back(p);
        }
    }
    std::sort(found.begin(), found.end());
    pictures.insert(pictures.end(), found.begin(), found.end());
}

}  // namespace

std::vector<fs::path> ScanPictureFolder(const fs::path& folder, size_t maxPictures,
                                        std::string* error, size_t* found) {
    std::vector<fs::path> pictures;
    std::vector<fs::path> albums;
    std::error_code ec;
    if (found)
        *found = 0;
    ListFolder(folder, pictures, &albums, ec);
    // Failure to list the main folder ends the scan, whereas an album's error is left unreported
    // and the scan moves on.
    if (ec) {
        if (error)
            *error = "can't read the folder " + folder.string() + ": " + ec.message();
        return {};
    }
    size_t total = pictures.size();
    if (pictures.size() > maxPictures)
        pictures.resize(maxPictures);
    std::sort(albums.begin(), albums.end());
    for (const fs::path& album : albums) {
        std::vector<fs::path> inAlbum;
        std::error_code albumError;
        ListFolder(album, inAlbum, nullptr, albumError);
        total += inAlbum.size();
        // Never negative, as pictures is kept at maxPictures or below. With a maximum of 10, 8
        // pictures in the folder and 5 in an album, room is 2: the album adds 2, and total becomes
        // 13.
        const size_t room = maxPictures - pictures.size();
        pictures.insert(pictures.end(), inAlbum.begin(),
                        inAlbum.begin() + static_cast<long>(std::min(room, inAlbum.size())));
    }
    if (found)
        *found = total;
    return pictures;
}

}  // namespace platform
