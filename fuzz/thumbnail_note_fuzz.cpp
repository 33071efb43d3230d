// The note beside a cached thumbnail on arbitrary bytes: reading must never crash, and a note
// it accepts must write and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/gallery/thumbnail_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::ThumbnailNote note;
    if (!platform::ParseThumbnailNote(text, note))
        return 0;
    platform::ThumbnailNote again;
    if (note.width <= 0 || note.height <= 0 ||
        !platform::ParseThumbnailNote(platform::WriteThumbnailNote(note), again) ||
        again.path != note.path || !(again.stamp == note.stamp) || again.width != note.width ||
        again.height != note.height)
        std::abort();
    return 0;
}
