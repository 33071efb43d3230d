// Pictures to and from files and addresses.

#include <stdexcept>

#include "core/log.h"
#include "formats/png_encoder.h"
#include "imaging/pixel_ops.h"
#include "imaging/texture_utility.h"
#include "platform/files.h"
#include "services/download/download.h"

namespace game {

using platform::TexturePtr;
using namespace detail;

// Files go under the persistent data path unless the caller names a folder through the overload
// below.
void TextureUtility::SaveAsPNG(TextureIn _texture, const std::string& _filename) {
    SaveAsPNG(_texture, _filename, platform::PersistentDataPath().string());
}

// The extension is added here, so _filename comes without one: "shot" in folder "/data" is written
// to /data/shot.png, while "shot.png" would end up as shot.png.png.
void TextureUtility::SaveAsPNG(TextureIn _texture, const std::string& _filename,
                               const std::string& _folder) {
    const platform::Texture& texture = _texture.Get("SaveAsPNG", "_texture");
    const std::vector<uint8_t> bytes = platform::EncodePNG(texture);
    const std::string path = _folder + "/" + _filename + ".png";
    std::string error;
    // Written whole or not at all, so a crash never leaves half a picture.
    if (!platform::WriteFileAtomic(path, bytes, &error)) {
        // A failed write reaches the caller as an exception, unlike a failed load below, which is
        // only logged.
        throw std::runtime_error("TextureUtility::SaveAsPNG: cannot write " + path + ": " + error);
    }
}

// The width and height size only the fallback texture; a picture that does load is returned with
// whatever size it has.
TexturePtr TextureUtility::LoadTexture(const std::string& _path, int _width, int _height) {
    RequireSize("LoadTexture", _width, _height);
    TexturePtr fallback = NewTexture(_width, _height);
    platform::DownloadResult request =
        platform::DownloadBlocking(_path, platform::DownloadDecode::Texture);
    // A request without an error but also without a texture counts as failed, so callers get the
    // fallback and not a null pointer.
    if (request.error || !request.texture) {
        platform::Log::Warning("Probably this is wrong external source: " + _path);
        platform::Log::Info(
            "DON'T FORGET: the path should starts from 'http://'(for online image) or from "
            "'file://'(for local)");
        platform::Log::Info(request.errorText);
        return fallback;
    }
    return request.texture;
}

}  // namespace game
