/*
 * Hands a picture file to the browser, since a web page cannot write into the player's gallery
 * itself. SaveImageFile reads the whole file into memory and passes it with a name to a JavaScript
 * function, which tries the share sheet and otherwise clicks a temporary download link. The
 * caller's callback runs before SaveImageFile returns, without waiting for the share to end.
 */
#include <emscripten.h>

#include <cstdint>
#include <optional>

#include "core/file_reads.h"
#include "formats/picture.h"
#include "services/gallery/download_gallery.h"

namespace platform {
namespace {

// The share sheet where the browser can share files (a phone: the gallery, a message, ...),
// else a download; a share that fails for any reason but the player's own cancel falls back
// to the download.
// clang-format off
EM_JS(void, jigsaw_offer_download, (const char* name, const uint8_t* data, size_t size), {
    const fileName = UTF8ToString(name);
    const bytes = HEAPU8.slice(data, data + size);
    const download = () => {
        const url = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
        const link = document.createElement("a");
        link.href = url;
        link.download = fileName;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(URL.revokeObjectURL.bind(URL, url), 60000);
        console.log("Picture handed over as a download: " + fileName);
    };
    let file = null;
    try {
        // The constructor can throw where File objects cannot be built; a null file then leads
        // straight to the download.
        file = new File([bytes], fileName, {type: "image/png"});
    } catch (e) {
        file = null;
    }
    if (file && navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
        navigator.share({files: [file], title: fileName})
            .then(() => console.log("Picture handed over to the share sheet: " + fileName))
            .catch((error) => {
                if (error && error.name === "AbortError")
                    console.log("The share of " + fileName + " was cancelled");
                else
                    download();
            });
        // The share is still pending here. Without this return the download would start beside it;
        // the catch above starts one only if the share fails.
        return;
    }
    download();
});
// clang-format on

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
        // The script copies the bytes with slice before it returns, so the vector may be freed
        // while a share is still open. The result's ok therefore means the picture was offered,
        // not that the player kept it, and savedPath is just the offered name.
        jigsaw_offer_download(name.c_str(), bytes->data(), bytes->size());
        result.ok = true;
        result.savedPath = name;
    }
    if (done)
        done(result);
}

}  // namespace platform
