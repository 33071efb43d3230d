#include "platform/render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/memory_tuning.h"
#include "platform/pixel_kernels.h"

namespace platform {

namespace {
// Storage given back in one eviction from which on the heap returns its freed memory to the
// system (a 4000 x 3000 picture is 48 MB, an atlas page 16 MB).
constexpr size_t kReturnToSystemBytes = 16u << 20;
// Frames after which the driver has finished with those drawn before (it may run behind).
constexpr uint64_t kFramesInFlight = 3;

bool IsPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}
int RoundUp(int v, int step) {
    return (v + step - 1) / step * step;
}

// The mean of four premultiplied pixels, as a box-filtered mip level has it.
Color32 Mean4(Color32 a, Color32 b, Color32 c, Color32 d) {
    return kernels::MeanOfFour(a, b, c, d);
}

// Output columns nx0..nx1 of a halved row from the two source rows a and b, which hold the
// source columns x0..x1 - 1 (a column outside them repeats the nearest one): the columns
// whose two sources are both inside go through the vector kernel.
void HalveRowClamped(const Color32* a, const Color32* b, int x0, int x1, int nx0, int nx1,
                     Color32* out) {
    auto at = [&](const Color32* row, int x) { return row[std::clamp(x, x0, x1 - 1) - x0]; };
    int x = nx0;
    for (; x < nx1 && 2 * x < x0; ++x)
        out[x - nx0] = Mean4(at(a, 2 * x), at(a, 2 * x + 1), at(b, 2 * x), at(b, 2 * x + 1));
    const int inner = std::max(x, std::min(nx1, x1 / 2));
    if (inner > x) {
        kernels::HalveRows(a + (2 * x - x0), b + (2 * x - x0), static_cast<size_t>(inner - x),
                           out + (x - nx0));
        x = inner;
    }
    for (; x < nx1; ++x)
        out[x - nx0] = Mean4(at(a, 2 * x), at(a, 2 * x + 1), at(b, 2 * x), at(b, 2 * x + 1));
}
}  // namespace

TextureCache::TextureCache(const gl::Api& api, const TextureCacheSettings& settings)
    : api_(api), settings_(settings) {
    GLint maxSize = 0;
    api_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0)
        settings_.atlasPageSize = std::min(settings_.atlasPageSize, maxSize);
    // A page of 1024 takes pictures of at most 256 a side, however large the setting, so that
    // several can share it.
    settings_.atlasMaxSide = std::min(settings_.atlasMaxSide, settings_.atlasPageSize / 4);
    // Plain ES 2 can neither repeat nor mipmap a texture whose sides are not powers of two; this
    // extension lifts that. The extension string may come back null.
    if (api_.es && api_.majorVersion < 3) {
        const char* ext = reinterpret_cast<const char*>(api_.GetString(GL_EXTENSIONS));
        npotFull_ = ext && std::strstr(ext, "GL_OES_texture_npot");
    }

    api_.GenTextures(1, &white_);
    api_.BindTexture(GL_TEXTURE_2D, white_);
    const uint8_t pixel[4] = {255, 255, 255, 255};
    api_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TextureCache::~TextureCache() {
    for (auto& [id, e] : entries_) {
        if (e.own)
            api_.DeleteTextures(1, &e.own);
    }
    for (auto& p : pages_)
        api_.DeleteTextures(1, &p->texture);
    api_.DeleteTextures(1, &white_);
}

GLint TextureCache::MipmapFilter() const {
    return settings_.trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

// Tiles cannot repeat, because other tiles lie beyond their edges, and a page has one filter for
// all its tiles, which is bilinear, so textures with another filter stay out.
bool TextureCache::FitsAtlas(const Texture& t, bool needsRepeat) const {
    return !needsRepeat && t.filterMode() == FilterMode::Bilinear &&
           t.width() <= settings_.atlasMaxSide && t.height() <= settings_.atlasMaxSide;
}

int TextureCache::TileSide(int side) const {
    return RoundUp(side + 2 * settings_.padding, 4);
}

bool TextureCache::MakesStorage(const Texture& t, size_t pixelBudget) const {
    if (t.width() <= 0 || t.height() <= 0 || t.alphaOnly())
        return false;
    const auto found = entries_.find(t.id());
    const bool known = found != entries_.end();
    if (known && found->second.version == t.version() &&
        (found->second.own != 0 || found->second.page >= 0)) {
        // Up already, or going up in bands whose levels are all made.
        const auto& progress = found->second.progress;
        return progress && progress->levelsMade < progress->levels.size();
    }
    if (FitsAtlas(t, false)) {
        if (known && found->second.page >= 0)
            return false;
        const int tw = TileSide(t.width()), th = TileSide(t.height());
        return std::none_of(pages_.begin(), pages_.end(),
                            [&](const auto& page) { return page->packer.Fits(tw, th); });
    }
    return static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) > pixelBudget;
}

TextureCache::Entry& TextureCache::Update(const Texture& t, bool needsRepeat, uint64_t frame) {
    needsRepeat = needsRepeat && t.wrapMode() == TextureWrapMode::Repeat;
    auto [it, added] = entries_.try_emplace(t.id());
    Entry& e = it->second;
    e.lastUsed = frame;
    if (added)
        e.lifetime = t.lifetime();
    if (t.alphaOnly()) {
        // Its colour is gone from the CPU: what was uploaded is all there is.
        if (added)
            e.binding = TextureBinding{white_};
        return e;
    }
    if (t.dropsColourOnceUploaded()) {
        e.onlyCopy = true;
        e.lifetime = t.lifetime();
    }
    bool changedKind = e.wrap != t.wrapMode() || e.filter != t.filterMode() ||
                       e.mipmaps != t.mipmaps() || (needsRepeat && !e.repeatNeeded);
    if (added || e.version != t.version() || changedKind) {
        e.repeatNeeded = e.repeatNeeded || needsRepeat;
        Upload(t, e);
    }
    return e;
}

TextureBinding TextureCache::Acquire(const Texture& t, bool needsRepeat, uint64_t frame) {
    if (t.width() <= 0 || t.height() <= 0)
        return TextureBinding{white_};
    Entry& e = Update(t, needsRepeat, frame);
    if (e.progress && !t.alphaOnly())
        ContinueBands(t, e, SIZE_MAX);
    return e.binding;
}

PreloadProgress TextureCache::Preload(const Texture& t, uint64_t frame, size_t pixelBudget) {
    if (t.width() <= 0 || t.height() <= 0)
        return PreloadProgress::Complete;
    const size_t pixels = static_cast<size_t>(t.width()) * static_cast<size_t>(t.height());
    const bool pot = IsPowerOfTwo(t.width()) && IsPowerOfTwo(t.height());
    const bool banded =
        !FitsAtlas(t, false) && t.mipmaps() && (npotFull_ || pot) && pixels > pixelBudget;
    auto found = entries_.find(t.id());
    const bool current = found != entries_.end() && found->second.version == t.version() &&
                         (found->second.own != 0 || found->second.page >= 0);
    // Bands begun under a smaller budget go on in bands: the texture is complete only once
    // its last band is up (a picture may drop its colour then).
    const bool inBands = current && found->second.progress;
    if (t.alphaOnly() || (!banded && !inBands) || (current && !inBands)) {
        Update(t, false, frame);
        return PreloadProgress::Complete;
    }
    Entry& e = entries_[t.id()];
    if (e.lifetime.expired())
        e.lifetime = t.lifetime();
    e.lastUsed = frame;
    if (!current || !e.progress) {
        ReleaseStorage(e);
        e.Describe(t);
        StartBands(t, e);
        ++uploads_;
        return PreloadProgress::StorageMade;
    }
    if (MakeLevels(e))
        return PreloadProgress::StorageMade;
    return ContinueBands(t, e, pixelBudget) ? PreloadProgress::Complete : PreloadProgress::Partial;
}

void TextureCache::StartBands(const Texture& t, Entry& e) {
    auto progress = std::make_shared<Entry::Progress>();
    int w = t.width(), h = t.height();
    api_.GenTextures(1, &e.own);
    api_.BindTexture(GL_TEXTURE_2D, e.own);
    api_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int level = 0;; ++level) {
        progress->width.push_back(w);
        progress->height.push_back(h);
        progress->rowsDone.push_back(0);
        progress->levels.emplace_back();
        // The levels' pixels are kept as their rows are made (ContinueBands): room is asked
        // for here, and touched only band by band.
        if (level > 0)
            progress->levels.back().reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (w == 1 && h == 1)
            break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    const GLint mag = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Mipmapped before the first level is made: the driver then makes the storage of every
    // level with it, instead of a first level alone that it copies into a whole chain later.
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                       mag == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST : MipmapFilter());
    if (api_.TexStorage2D) {
        // Every level at once: a software GL that is given the levels one by one makes the
        // first again with room for the rest, copying it, which cost more than all of them.
        api_.TexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(progress->levels.size()), gl::kRgba8,
                          t.width(), t.height());
        progress->levelsMade = progress->levels.size();
    } else {
        // The first level alone: a software GL makes the storage of each of the first two
        // levels of a large picture in about a band's time, so the smaller ones come in a
        // call of their own (MakeLevels).
        api_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width(), t.height(), 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, nullptr);
        progress->levelsMade = 1;
    }
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = t.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    e.binding = TextureBinding{e.own, 0, 0, 1, 1};
    e.progress = std::move(progress);
}

bool TextureCache::MakeLevels(Entry& e) {
    Entry::Progress& p = *e.progress;
    if (p.levelsMade >= p.levels.size())
        return false;
    api_.BindTexture(GL_TEXTURE_2D, e.own);
    for (size_t level = p.levelsMade; level < p.levels.size(); ++level) {
        const int w = p.width[level], h = p.height[level];
        api_.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, w, h, 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, nullptr);
    }
    p.levelsMade = p.levels.size();
    return true;
}

bool TextureCache::ContinueBands(const Texture& t, Entry& e, size_t pixelBudget) {
    MakeLevels(e);
    Entry::Progress& p = *e.progress;
    const int w = t.width(), h = t.height();
    api_.BindTexture(GL_TEXTURE_2D, e.own);
    api_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);

    // Level 0: the next band, an even number of rows so each pair of rows makes one row of
    // level 1 within the band.
    const size_t budgetRows = pixelBudget / static_cast<size_t>(w);
    const int rows =
        std::max(2, static_cast<int>(std::min<size_t>(budgetRows, static_cast<size_t>(h)))) & ~1;
    const int y0 = p.rowsDone[0];
    const int y1 = std::min(h, y0 + rows);
    const auto& src = t.pixels32();
    scratch_.resize(static_cast<size_t>(w) * static_cast<size_t>(y1 - y0));
    kernels::PremultiplyRow(src.data() + static_cast<size_t>(y0) * static_cast<size_t>(w),
                            static_cast<size_t>(w) * static_cast<size_t>(y1 - y0), scratch_.data());
    api_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                       scratch_.data());
    p.rowsDone[0] = y1;

    // Each smaller level takes the rows whose two source rows are now done.
    for (size_t level = 1; level < p.levels.size(); ++level) {
        const int lw = p.width[level], lh = p.height[level];
        const int pw = p.width[level - 1];
        const int first = p.rowsDone[level];
        const int last = std::min(lh, p.rowsDone[level - 1] / 2);
        if (last <= first)
            break;
        std::vector<Color32>& out = p.levels[level];
        out.resize(static_cast<size_t>(last) * static_cast<size_t>(lw));
        for (int r = first; r < last; ++r) {
            const Color32* a;
            const Color32* b;
            if (level == 1) {
                a = &scratch_[static_cast<size_t>(2 * r - y0) * static_cast<size_t>(w)];
            } else {
                a = &p.levels[level - 1][static_cast<size_t>(2 * r) * static_cast<size_t>(pw)];
            }
            // A source level one pixel high (or wide) repeats its only row (or column).
            const bool oneRow = p.height[level - 1] == 1;
            b = oneRow ? a : a + pw;
            HalveRowClamped(a, b, 0, pw, 0, lw,
                            &out[static_cast<size_t>(r) * static_cast<size_t>(lw)]);
        }
        api_.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, first, lw, last - first,
                           GL_RGBA, GL_UNSIGNED_BYTE,
                           &out[static_cast<size_t>(first) * static_cast<size_t>(lw)]);
        p.rowsDone[level] = last;
    }
    if (y1 < h)
        return false;
    e.progress.reset();
    // A band of a large picture (all of what was left, when it was drawn before its last
    // band) is not kept for the next upload.
    std::vector<Color32>().swap(scratch_);
    return true;
}

void TextureCache::Upload(const Texture& t, Entry& e) {
    bool sameSize = e.width == t.width() && e.height == t.height();
    bool wantAtlas = FitsAtlas(t, e.repeatNeeded);
    bool reuse = sameSize && e.filter == t.filterMode() && e.wrap == t.wrapMode() &&
                 e.mipmaps == t.mipmaps() && ((e.page >= 0) == wantAtlas) &&
                 (e.page >= 0 || e.own != 0);
    if (!reuse)
        ReleaseStorage(e);
    e.Describe(t);
    if (wantAtlas) {
        UploadToAtlas(t, e);
    } else {
        UploadStandalone(t, e);
    }
    ++uploads_;
}

int TextureCache::NewPage() {
    auto page = std::make_unique<Page>(
        Page{0, SkylinePacker(settings_.atlasPageSize, settings_.atlasPageSize)});
    MakePageStorage(*page);
    pages_.push_back(std::move(page));
    return static_cast<int>(pages_.size()) - 1;
}

void TextureCache::MakePageStorage(Page& page) {
    api_.GenTextures(1, &page.texture);
    api_.BindTexture(GL_TEXTURE_2D, page.texture);
    // Mipmapped before its first level is made, so the driver makes the storage of every level
    // with it (made mipmapped later, a software GL keeps the first level twice until drawn).
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MipmapFilter());
    // Every level is made here and each tile writes its own part of each (UploadToAtlas), so
    // a page never needs its mipmaps rebuilt. All at once where the context can: a software
    // GL given them one by one makes the first again with room for the rest.
    int levels = 1;
    for (int side = settings_.atlasPageSize; side > 1; side /= 2)
        ++levels;
    if (api_.TexStorage2D) {
        api_.TexStorage2D(GL_TEXTURE_2D, levels, gl::kRgba8, settings_.atlasPageSize,
                          settings_.atlasPageSize);
    } else {
        for (int level = 0, side = settings_.atlasPageSize; level < levels;
             ++level, side = std::max(1, side / 2)) {
            api_.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            nullptr);
        }
    }
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void TextureCache::UploadToAtlas(const Texture& t, Entry& e) {
    const int pad = settings_.padding;
    if (e.page < 0) {
        // Tiles start on multiples of 4 so the first two mip levels keep whole texels apart.
        int tw = TileSide(t.width());
        int th = TileSide(t.height());
        for (size_t i = 0; i < pages_.size() && e.page < 0; ++i) {
            if (auto r = pages_[i]->packer.Insert(tw, th)) {
                e.page = static_cast<int>(i);
                e.tile = *r;
            }
        }
        if (e.page < 0) {
            int index = NewPage();
            auto r = pages_[static_cast<size_t>(index)]->packer.Insert(tw, th);
            e.page = index;
            e.tile = r.value_or(PackedRect{0, 0, tw, th});
        }
    }
    Page& page = *pages_[static_cast<size_t>(e.page)];
    // A page that was emptied gave its storage back; it starts over as a new page would.
    if (page.texture == 0)
        MakePageStorage(page);

    // The picture with its edge pixels repeated outward over the whole tile (the padding and
    // the rounding up to 4).
    const int w = t.width(), h = t.height();
    const int tw = e.tile.width, th = e.tile.height;
    scratch_.resize(static_cast<size_t>(tw) * static_cast<size_t>(th));
    const auto& src = t.pixels32();
    for (int y = 0; y < th; ++y) {
        int sy = std::clamp(y - pad, 0, h - 1);
        Color32* dst = &scratch_[static_cast<size_t>(y) * static_cast<size_t>(tw)];
        if (y > 0 && sy == std::clamp(y - 1 - pad, 0, h - 1)) {
            // The border repeats the row above it.
            std::memcpy(dst, dst - tw, static_cast<size_t>(tw) * sizeof(Color32));
            continue;
        }
        const Color32* row = &src[static_cast<size_t>(sy) * static_cast<size_t>(w)];
        kernels::PremultiplyRow(row, static_cast<size_t>(w), dst + pad);
        std::fill(dst, dst + pad, dst[pad]);
        std::fill(dst + pad + w, dst + tw, dst[pad + w - 1]);
    }
    api_.BindTexture(GL_TEXTURE_2D, page.texture);
    api_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    api_.TexSubImage2D(GL_TEXTURE_2D, 0, e.tile.x, e.tile.y, tw, th, GL_RGBA, GL_UNSIGNED_BYTE,
                       scratch_.data());

    // The tile's part of each smaller level, averaged from the level above it. A tile starts
    // on a multiple of 4, so its first two levels are exactly what averaging the whole page
    // gives; further down, a texel on the tile's border takes this tile's colour rather than a
    // mix with its neighbour's, which only keeps pieces apart better.
    int x0 = e.tile.x, y0 = e.tile.y, x1 = e.tile.x + tw, y1 = e.tile.y + th;
    std::vector<Color32>& above = scratch_;
    for (int level = 1, side = settings_.atlasPageSize / 2; side >= 1; ++level, side /= 2) {
        const int nx0 = x0 / 2, ny0 = y0 / 2;
        const int nx1 = std::min(side, (x1 + 1) / 2), ny1 = std::min(side, (y1 + 1) / 2);
        const int aw = x1 - x0;
        const int nw = nx1 - nx0, nh = ny1 - ny0;
        mipScratch_.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh));
        auto row = [&](int y) {
            y = std::clamp(y, y0, y1 - 1) - y0;
            return &above[static_cast<size_t>(y) * static_cast<size_t>(aw)];
        };
        for (int y = ny0; y < ny1; ++y) {
            HalveRowClamped(row(2 * y), row(2 * y + 1), x0, x1, nx0, nx1,
                            &mipScratch_[static_cast<size_t>(y - ny0) * static_cast<size_t>(nw)]);
        }
        api_.TexSubImage2D(GL_TEXTURE_2D, level, nx0, ny0, nw, nh, GL_RGBA, GL_UNSIGNED_BYTE,
                           mipScratch_.data());
        above.swap(mipScratch_);
        x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
    }

    const float size = static_cast<float>(settings_.atlasPageSize);
    e.binding = TextureBinding{page.texture,
                               static_cast<float>(e.tile.x + pad) / size,
                               static_cast<float>(e.tile.y + pad) / size,
                               static_cast<float>(w) / size,
                               static_cast<float>(h) / size,
                               std::log2(static_cast<float>(std::max(pad, 1)))};
}

void TextureCache::UploadStandalone(const Texture& t, Entry& e) {
    const int w = t.width(), h = t.height();
    bool fresh = e.own == 0;
    if (fresh)
        api_.GenTextures(1, &e.own);
    api_.BindTexture(GL_TEXTURE_2D, e.own);
    const auto& src = t.pixels32();
    scratch_.resize(src.size());
    kernels::PremultiplyRow(src.data(), src.size(), scratch_.data());
    bool pot = IsPowerOfTwo(w) && IsPowerOfTwo(h);
    bool canMip = t.mipmaps() && (npotFull_ || pot);
    bool canRepeat = t.wrapMode() == TextureWrapMode::Repeat && (npotFull_ || pot);
    GLint wrap = canRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    GLint mag = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (canMip)
        min = mag == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST : MipmapFilter();
    // The filter before the storage: a texture that will have mipmaps then gets the storage
    // of all its levels at once, not a first level copied into a whole chain when they come.
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    api_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (fresh) {
        api_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        scratch_.data());
    } else {
        api_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                           scratch_.data());
    }
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    api_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (canMip)
        api_.GenerateMipmap(GL_TEXTURE_2D);
    // The driver has its own copy now; a whole picture's worth is not kept for the next.
    std::vector<Color32>().swap(scratch_);
    e.binding = TextureBinding{e.own, 0, 0, 1, 1};
}

void TextureCache::ReleaseStorage(Entry& e) {
    e.progress.reset();
    if (e.page >= 0) {
        pages_[static_cast<size_t>(e.page)]->packer.Release(e.tile);
        e.page = -1;
    }
    if (e.own) {
        api_.DeleteTextures(1, &e.own);
        e.own = 0;
    }
}

void TextureCache::EvictUnused(uint64_t frame) {
    const uint64_t keep = static_cast<uint64_t>(std::max(settings_.evictAfterFrames, 1));
    if (returnMemoryAt_ != 0 && frame >= returnMemoryAt_) {
        returnMemoryAt_ = 0;
        ReturnFreedMemory();
    }
    size_t released = 0;  // bytes of storage given back, about
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A texture that died is never drawn again; one whose colour lives only here stays
        // while it lives, drawn or not.
        const bool gone = it->second.lifetime.expired();
        const bool onlyCopy = it->second.onlyCopy && !gone;
        if (gone || (frame > it->second.lastUsed + keep && !onlyCopy)) {
            if (it->second.own)
                released += static_cast<size_t>(it->second.width) * it->second.height * 4;
            ReleaseStorage(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // A page with no tile left gives its storage back (a software GL keeps it in the process:
    // a board's pieces filled seven, 157 MB, which stayed after the board was left). The
    // first stays: every screen's labels and icons go there.
    for (size_t i = 1; i < pages_.size(); ++i) {
        const std::unique_ptr<Page>& page = pages_[i];
        if (page->texture == 0 || page->packer.liveCount() > 0)
            continue;
        api_.DeleteTextures(1, &page->texture);
        page->texture = 0;
        page->packer.Reset();
        const size_t side = static_cast<size_t>(settings_.atlasPageSize);
        released += side * side * 4;
    }
    // Freed this much at once, the heap hands it back to the system rather than keeping it
    // warm: nothing asks for it again until another board is made. The driver lets go of a
    // texture's storage only once the frames drawn with it are done, a frame or two later.
    if (released >= kReturnToSystemBytes)
        returnMemoryAt_ = frame + kFramesInFlight;
}

void TextureCache::Forget(uint64_t textureId) {
    auto it = entries_.find(textureId);
    if (it == entries_.end())
        return;
    ReleaseStorage(it->second);
    entries_.erase(it);
}

TextureCacheStats TextureCache::stats() const {
    TextureCacheStats s;
    s.uploads = uploads_;
    s.atlasPages = static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p->texture != 0; }));
    for (const auto& [id, e] : entries_) {
        if (e.page >= 0)
            ++s.atlasTextures;
        if (e.own)
            ++s.standaloneTextures;
    }
    return s;
}

bool TextureCache::PlacementOf(uint64_t textureId, Placement& out) const {
    auto it = entries_.find(textureId);
    if (it == entries_.end())
        return false;
    // A negative page means the texture is not in the atlas, and tile is then meaningless.
    out.page = it->second.page;
    out.tile = it->second.tile;
    return true;
}

bool TextureCache::LevelZeroOf(const Texture& t, GLuint& glTexture, int& x, int& y) const {
    auto it = entries_.find(t.id());
    if (it == entries_.end() || it->second.progress || it->second.width != t.width() ||
        it->second.height != t.height())
        return false;
    const Entry& e = it->second;
    if (e.page >= 0) {
        glTexture = pages_[static_cast<size_t>(e.page)]->texture;
        x = e.tile.x + settings_.padding;
        y = e.tile.y + settings_.padding;
    } else {
        glTexture = e.own;
        x = y = 0;
    }
    return glTexture != 0;
}

}  // namespace platform
