/*
 * Turns a type and path into a shared asset: Load returns the one still alive or runs the loader
 * registered for the type, then files the result under both its key and its address so that PathOf
 * can go back from asset to path. Both maps hold weak references, so entries can outlive their
 * assets and lookups have to check for that. RegisterEngineAssetTypes supplies the texture and
 * sprite loaders.
 */
#include "platform/scenefile/asset_cache.h"

#include <algorithm>
#include <filesystem>

#include "formats/picture_codec.h"
#include "platform/files.h"
#include "platform/scene/sprite.h"

namespace platform {

std::shared_ptr<void> AssetCache::Load(std::type_index type, const std::string& path,
                                       FieldContext& ctx, std::string& error) {
    if (path.empty()) {
        error = "empty asset path";
        return nullptr;
    }
    // The type is part of the key: one picture path can hold a Texture and a Sprite side by side.
    auto key = std::make_pair(type, path);
    if (auto it = assets_.find(key); it != assets_.end()) {
        if (std::shared_ptr<void> kept = it->second.lock())
            return kept;
        // Nothing uses it any more and it was freed: it is read again.
        assets_.erase(it);
    }
    const AssetLoader* load = ComponentRegistry::Instance().FindAssetLoader(type);
    if (!load) {
        error = "no loader for the asset type of '" + path + "'";
        return nullptr;
    }
    // A loader may call back into Load through ctx, as the sprite loader does, so no iterator into
    // the maps is kept across this call.
    std::shared_ptr<void> asset = (*load)(path, ctx, error);
    if (!asset)
        return nullptr;
    // Entries of assets that are gone go first: a new asset may take a freed one's address.
    std::erase_if(paths_, [](const auto& entry) { return entry.second.asset.expired(); });
    std::erase_if(assets_, [](const auto& entry) { return entry.second.expired(); });
    assets_[key] = asset;
    paths_[asset.get()] = Named{asset, path};
    return asset;
}

std::string AssetCache::PathOf(const void* asset) const {
    // An expired entry counts as unknown, because its address may by now belong to another object.
    auto it = paths_.find(asset);
    return it == paths_.end() || it->second.asset.expired() ? std::string() : it->second.path;
}

size_t AssetCache::size() const {
    return static_cast<size_t>(std::count_if(
        assets_.begin(), assets_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

void AssetCache::Clear() {
    assets_.clear();
    paths_.clear();
}

void RegisterEngineAssetTypes() {
    ComponentRegistry& reg = ComponentRegistry::Instance();
    reg.RegisterAssetType<Texture>(
        [](const std::string& path, FieldContext&, std::string& error) -> TexturePtr {
            DecodedImage img = LoadImageFile((DataPath() / path).string());
            if (!img) {
                error = "picture '" + path + "': " + img.error;
                return nullptr;
            }
            img.texture->set_name(std::filesystem::path(path).stem().string());
            // A picture file is drawn once per sprite or image; repeating it would blend the
            // opposite edge into each border under bilinear filtering.
            img.texture->set_wrapMode(TextureWrapMode::Clamp);
            return img.texture;
        });
    reg.RegisterAssetType<Sprite>(
        [](const std::string& path, FieldContext& ctx, std::string& error) -> SpritePtr {
            // Going through ctx lets a sprite and a texture field naming the same path share one
            // texture.
            TexturePtr tex = ctx.Load<Texture>(path, error);
            if (!tex)
                return nullptr;
            Rect whole{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
            SpritePtr s = Sprite::Create(std::move(tex), whole, {0.5f, 0.5f});
            s->name = path;
            return s;
        });
}

}  // namespace platform
