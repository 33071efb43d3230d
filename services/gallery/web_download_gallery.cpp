#include <emscripten.h>

#include <cstdint>
#include <optional>

#include "core/file_reads.h"
#include "formats/picture.h"
#include "services/gallery/download_gallery.h"

namespace platform {
namespace {

EM_JS(void, jigsaw_offer_download, (const char* name, const uint8_t* data, size_t size), {
    const bytes = HEAPU8.slice(data, data + size);
    const url = URL.createObjectURL(new Blob([bytes], {
        type:
            "image/png"
    }));
    const link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(URL.revokeObjectURL.bind(URL, url), 60000);
});

}  // namespace

void DownloadGallery::SaveImageFile(const std::filesystem::path& file, const std::string&,
                                    const std::string& name,
                                    std::function<void(const GalleryResult&)> done) {
    FileRefusal refusal = FileRefusal::None;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes =
        ReadBoundedFile(file, kMaxPictureFileBytes, &refusal, &error);
    GalleryResult result;
    if (!bytes) {
        result.error = "cannot read " + file.string() + ": " + error;
    } else {
        jigsaw_offer_download(name.c_str(), bytes->data(), bytes->size());
        result.ok = true;
        result.savedPath = name;
    }
    if (done)
        done(result);
}

}  // namespace platform
