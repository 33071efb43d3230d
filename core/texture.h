#pragma once
// A W x H picture of 8-bit RGBA pixels held on the CPU, row 0 at the bottom. Drawing code
// uploads it when its version changes (Apply bumps the version), so textures work without
// a window: in tests, tools and headless runs.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/math.h"

namespace platform {

// Leaves new elements of a vector of trivial values unset instead of zeroing them: a picture
// operation that writes every pixel would otherwise write the whole picture twice.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    // Nothing is written: the storage already holds an object of an implicit-lifetime type
    // (even a default constructor that zeroes, as Color32's, is skipped).
    template <typename U>
    void construct(U*) noexcept {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A picture's pixels. Compares equal to a std::vector<Color32> holding the same pixels.
using PixelBuffer = std::vector<Color32, UninitializedAllocator<Color32>>;

inline bool operator==(const PixelBuffer& a, const std::vector<Color32>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
inline bool operator==(const std::vector<Color32>& a, const PixelBuffer& b) {
    return b == a;
}

enum class TextureWrapMode { Clamp, Repeat };
enum class FilterMode { Point, Bilinear };

class Texture {
  public:
    // Marks the constructor whose pixels are left unset, for a caller that writes them all.
    struct ForOverwrite {};

    // Transparent black. Throws std::invalid_argument for negative sizes or more than 16384
    // on a side.
    Texture(int width, int height, bool mipmaps = true);
    // The same with the pixels left unset: the caller must write every one before reading.
    Texture(int width, int height, bool mipmaps, ForOverwrite);

    int width() const { return width_; }
    int height() const { return height_; }
    bool mipmaps() const { return mipmaps_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    TextureWrapMode wrapMode() const { return wrap_; }
    void set_wrapMode(TextureWrapMode mode) { wrap_ = mode; }
    FilterMode filterMode() const { return filter_; }
    void set_filterMode(FilterMode mode) { filter_ = mode; }

    // Whole picture, row by row from the bottom row.
    const PixelBuffer& pixels32() const { return pixels_; }
    PixelBuffer& mutablePixels32() { return pixels_; }
    // Throws std::invalid_argument when the count does not match width x height.
    void SetPixels32(const std::vector<Color32>& pixels);
    std::vector<Color> GetPixels() const;
    void SetPixels(const std::vector<Color>& pixels);
    // A block; throws std::out_of_range when it reaches outside the picture or the array
    // length does not match blockWidth x blockHeight.
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& c);
    // One pixel. Coordinates outside the picture follow the wrap mode.
    Color GetPixel(int x, int y) const;
    // Writes outside the picture are ignored.
    void SetPixel(int x, int y, const Color& c);
    Color32 GetPixel32(int x, int y) const;
    // Bilinear sample at normalised coordinates (0..1 across the picture, pixel centres at
    // (i + 0.5) / width), following the wrap mode.
    Color GetPixelBilinear(float u, float v) const;

    // Marks the pixels ready for drawing; the renderer uploads on a version change.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }
    // Unique id for caches keyed by texture (never reused within a process).
    uint64_t id() const { return id_; }

    // Changes the size; pixels become transparent black.
    void Reinitialize(int width, int height);

    // A picture that lives on the GPU once uploaded and of which the CPU only reads the
    // outline afterwards (a piece: its pick shape, its glow, its home look) asks its uploader
    // to drop the colour once the GPU has it. The uploader then calls KeepOnlyAlpha: the
    // pixels go, their alpha stays (a byte a pixel), pixels32() is empty and a pixel read
    // gives black with the kept alpha. Reinitialize or SetPixels32 makes it whole again.
    bool dropsColourOnceUploaded() const { return dropColourOnceUploaded_; }
    void set_dropsColourOnceUploaded(bool drop) { dropColourOnceUploaded_ = drop; }
    void KeepOnlyAlpha();
    bool alphaOnly() const { return alphaOnly_; }
    // The alpha of pixel (x, y) inside the picture, in either form.
    uint8_t AlphaAt(int x, int y) const {
        const size_t i = static_cast<size_t>(Index(x, y));
        return alphaOnly_ ? alpha_[i] : pixels_[i].a;
    }
    // The kept alpha, row by row from the bottom row; empty unless alphaOnly().
    const std::vector<uint8_t>& keptAlpha() const { return alpha_; }
    // Expires with the texture (and its copies), for holders that must not keep it alive.
    std::weak_ptr<const void> lifetime() const { return alive_; }

  private:
    int Index(int x, int y) const { return y * width_ + x; }
    int WrapX(int x) const;
    int WrapY(int y) const;

    int width_ = 0, height_ = 0;
    bool mipmaps_ = true;
    std::string name_;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    FilterMode filter_ = FilterMode::Bilinear;
    PixelBuffer pixels_;
    std::vector<uint8_t> alpha_;  // only while alphaOnly_
    bool alphaOnly_ = false;
    bool dropColourOnceUploaded_ = false;
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
    uint64_t version_ = 1;
    uint64_t id_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
