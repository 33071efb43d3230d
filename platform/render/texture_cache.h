#pragma once
// GL copies of platform::Texture pictures, keyed by Texture::id(). A texture is uploaded the
// first time it is drawn and again only when its version() changes. Small bilinear textures
// share atlas pages (so many pieces draw in one call); each tile is extruded by a few pixels
// so neither filtering nor the first mipmap levels bleed into a neighbour, and writes its own
// part of every mipmap level when it is uploaded, so a page's mipmaps are never rebuilt. Large
// textures, point-filtered ones and ones drawn with repeating coordinates get their own GL texture.
// Entries not drawn for a while are dropped (but a texture's only copy, once it has dropped its
// colour, stays while the texture lives), those of a texture that died at the end of the frame,
// and a page after the first left without tiles gives its storage back until a tile needs it
// again; the cache never dereferences a texture outside the call that passes it in, so a
// texture that died is simply never seen again.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/texture.h"
#include "platform/render/gl_api.h"
#include "platform/render/skyline_packer.h"

namespace platform {

struct TextureCacheSettings {
    int atlasPageSize = 2048;  // lowered to the context's maximum texture size
    int atlasMaxSide = 256;    // textures larger than this on either side stand alone
    int padding = 4;           // extruded border around each tile
    int evictAfterFrames = 600;
    // Blend between mip levels too. Off: each pixel samples the nearest level bilinearly,
    // which is about twice as fast on Mesa's software rasteriser and looks the same on a
    // board that is not zooming.
    bool trilinear = false;
};

// How far an upload ahead of drawing got: all there, more to come, or only its storage made
// (which costs a software GL about a band's time, so the caller may leave the rest for the
// next frame).
enum class PreloadProgress { Complete, Partial, StorageMade };

// Where a texture's picture lies: page coordinates = offset + uv * scale.
struct TextureBinding {
    GLuint texture = 0;
    float uOffset = 0, vOffset = 0, uScale = 1, vScale = 1;
    // The mip levels that still hold only this picture: an atlas tile's extruded border
    // keeps its neighbours out of the first few, a texture of its own has them all.
    float cleanLevels = 16;
};

struct TextureCacheStats {
    int uploads = 0;  // since creation
    int atlasPages = 0;
    int atlasTextures = 0;
    int standaloneTextures = 0;
};

class TextureCache {
  public:
    TextureCache(const gl::Api& api, const TextureCacheSettings& settings);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // GL texture and placement for drawing this texture this frame; uploads when needed.
    // needsRepeat: the draw samples outside 0..1 and the texture repeats.
    TextureBinding Acquire(const Texture& texture, bool needsRepeat, uint64_t frame);
    // Uploads a texture ahead of its first drawing (as Acquire does, without drawing it). A
    // large mipmapped texture of its own goes up a band of rows at a time, about pixelBudget
    // pixels a call, with its smaller levels averaged from each band here (instead of one
    // glGenerateMipmap over the whole picture at the end); returns true once it is complete.
    // Drawing it before then completes it at once.
    PreloadProgress Preload(const Texture& texture, uint64_t frame, size_t pixelBudget);
    // Whether that Preload would first make GL storage (a new atlas page, a large picture's
    // levels, a large texture of its own), which costs a software GL a good share of a
    // frame by itself.
    bool MakesStorage(const Texture& texture, size_t pixelBudget) const;
    // Drops textures not drawn during the last evictAfterFrames frames.
    void EvictUnused(uint64_t frame);
    // Drops one texture now (its owner knows it is gone or changed for good).
    void Forget(uint64_t textureId);
    // A 1 x 1 white texture for untextured quads and lines.
    GLuint white() const { return white_; }

    TextureCacheStats stats() const;
    // Placement of a cached texture, for tests: page index (-1 when standalone) and the tile.
    struct Placement {
        int page = -1;
        PackedRect tile;
    };
    bool PlacementOf(uint64_t textureId, Placement& out) const;
    // Where the first level of a texture that is up whole lies: its GL texture and the
    // picture's bottom-left corner in it; false when it is not up (or only partly).
    bool LevelZeroOf(const Texture& texture, GLuint& glTexture, int& x, int& y) const;

  private:
    struct Entry {
        uint64_t version = 0;
        int width = 0, height = 0;
        int page = -1;  // atlas page, or -1 for a texture of its own
        PackedRect tile;
        GLuint own = 0;
        TextureWrapMode wrap = TextureWrapMode::Clamp;
        FilterMode filter = FilterMode::Bilinear;
        bool mipmaps = false;
        bool repeatNeeded = false;
        // The texture drops its colour once uploaded: this is then its only copy, kept while
        // the texture lives.
        bool onlyCopy = false;
        std::weak_ptr<const void> lifetime;
        uint64_t lastUsed = 0;
        TextureBinding binding;
        // A texture going up over several frames: the rows of each level done so far, and
        // the levels above 0 kept here until they are complete.
        struct Progress {
            std::vector<int> width, height, rowsDone;
            std::vector<std::vector<Color32>> levels;  // levels[0] stays empty
            size_t levelsMade = 0;                     // levels with GL storage so far
        };
        std::shared_ptr<Progress> progress;

        // Takes the texture's version, size, wrap, filter and mipmaps as the ones uploaded.
        void Describe(const Texture& t) {
            version = t.version();
            width = t.width();
            height = t.height();
            wrap = t.wrapMode();
            filter = t.filterMode();
            mipmaps = t.mipmaps();
        }
    };
    struct Page {
        GLuint texture = 0;  // 0 once an emptied page gave its storage back
        SkylinePacker packer;
    };

    bool FitsAtlas(const Texture& t, bool needsRepeat) const;
    // An atlas tile's size: the picture, its extruded border, rounded up to 4.
    int TileSide(int side) const;
    GLint MipmapFilter() const;
    void Upload(const Texture& t, Entry& e);
    Entry& Update(const Texture& t, bool needsRepeat, uint64_t frame);
    void UploadToAtlas(const Texture& t, Entry& e);
    void UploadStandalone(const Texture& t, Entry& e);
    void ReleaseStorage(Entry& e);
    void StartBands(const Texture& t, Entry& e);
    // Makes the storage of the levels after the first, when not yet made; false when there
    // was none to make.
    bool MakeLevels(Entry& e);
    // Uploads the next band of about pixelBudget pixels; true once the texture is complete.
    bool ContinueBands(const Texture& t, Entry& e, size_t pixelBudget);
    int NewPage();
    // The GL texture of a page and all its levels, empty.
    void MakePageStorage(Page& page);

    const gl::Api& api_;
    TextureCacheSettings settings_;
    bool npotFull_ = true;  // repeat and mipmaps on non-power-of-two sizes
    GLuint white_ = 0;
    std::vector<std::unique_ptr<Page>> pages_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<Color32> scratch_;
    std::vector<Color32> mipScratch_;
    int uploads_ = 0;
    uint64_t returnMemoryAt_ = 0;  // frame at which freed storage goes back to the system
};

}  // namespace platform
