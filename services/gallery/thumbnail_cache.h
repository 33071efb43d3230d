#pragma once
// Small pictures of the player's pictures for the library screen, kept in a folder of the
// data folder so that each is decoded and shrunk once: an entry is a PNG named after the
// picture's path with a note of the picture's size, change time and full size beside it,
// and is made again when the picture's size or change time differs from the note.
// Safe to use from a worker thread: it touches only files and the textures it returns.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "services/gallery/picture_scan.h"
#include "formats/picture_problem.h"
#include "core/texture.h"

namespace platform {

struct Thumbnail {
    TexturePtr texture;  // null when the picture cannot be read
    std::string error;   // why, when texture is null
    PictureProblem problem = PictureProblem::None;
    // The picture's own size, for choosing how many pieces to cut it into.
    int pictureWidth = 0;
    int pictureHeight = 0;
    // Made from the picture now (not read from the cache).
    bool made = false;
    explicit operator bool() const { return texture != nullptr; }
};

// Shrinks a picture to fit maxSide x maxSide, keeping its shape, averaging the pixels each
// new pixel covers. A picture already small enough is copied.
TexturePtr ShrinkToFit(const Texture& picture, int maxSide);

// The note kept beside a cached thumbnail: whose it is and the picture it was made from.
struct ThumbnailNote {
    std::string path;  // the picture's absolute path
    PictureStamp stamp;
    int width = 0;
    int height = 0;
};
std::string WriteThumbnailNote(const ThumbnailNote& note);
// False for a note that is not ours or is damaged; the thumbnail is then made again.
bool ParseThumbnailNote(std::string_view text, ThumbnailNote& note);

class ThumbnailCache {
  public:
    // How large the cache may grow before the entries used longest ago go.
    static constexpr uint64_t kMaxBytes = uint64_t(128) << 20;

    explicit ThumbnailCache(std::filesystem::path folder, int maxSide = 192);

    const std::filesystem::path& folder() const { return folder_; }
    int maxSide() const { return maxSide_; }

    // The cached thumbnail when it is still good, else one made from the picture and stored.
    // A picture that cannot be read gives the decoder's reason, and nothing is stored. A
    // cache that cannot be written still returns the thumbnail.
    Thumbnail Get(const std::filesystem::path& picture) const;

    // Where the entry for a picture lives (its PNG; the note is beside it, ".txt").
    std::filesystem::path EntryPath(const std::filesystem::path& picture) const;

    // Drops the entries of pictures that are gone, damaged entries and halves of entries
    // (not while another thread may still be writing them: only those older than a
    // minute), the temporaries of writes that never finished, and then, beyond maxBytes in
    // all, the entries used longest ago (a cache hit counts as a use). Returns how many
    // entries went.
    int Prune(uint64_t maxBytes = kMaxBytes) const;

  private:
    std::filesystem::path folder_;
    int maxSide_;
};

}  // namespace platform
