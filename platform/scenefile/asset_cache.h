#pragma once
// Assets named by path in scene files (textures, sprites, and whatever other types register
// a loader), loaded once and shared by every field that names the same path. The cache only
// refers to them: an asset lives as long as something of a scene holds it, so the pictures of
// a scene that was left are freed with it, and a path named again after that is read again.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "platform/scene/registry.h"

namespace platform {

class AssetCache {
  public:
    // The asset of that type at a path under the assets folder; null with the reason in
    // error when it cannot be loaded (failures are not remembered: a fixed file loads later).
    std::shared_ptr<void> Load(std::type_index type, const std::string& path, FieldContext& ctx,
                               std::string& error);
    // The path an asset was loaded from; empty when it did not come from here.
    std::string PathOf(const void* asset) const;
    // The assets loaded here and still held somewhere.
    size_t size() const;
    void Clear();

  private:
    struct Named {
        std::weak_ptr<void> asset;
        std::string path;
    };
    std::map<std::pair<std::type_index, std::string>, std::weak_ptr<void>> assets_;
    std::map<const void*, Named> paths_;
};

// Loaders for the engine's own asset types: Texture (PNG, JPEG, GIF or BMP files) and
// Sprite (a whole picture, pivot in the centre, 100 pixels per unit).
void RegisterEngineAssetTypes();

}  // namespace platform
