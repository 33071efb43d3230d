/*
 * Stores a picture as bytes in one row-major array and converts float colours on the way in and
 * out. A texture is either in full colour or alpha only: KeepOnlyAlpha moves it to the second
 * form, Reinitialize and SetPixels32 move it back. Samples run from GetPixelBilinear through
 * GetPixel to GetPixel32, where the wrap mode is applied. Writing does not raise the version, so
 * Apply must follow for a change to be noticed.
 */
#include "core/texture.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace platform {

namespace {
// Two sides of 16384 make 268435456 pixels, so Index can compute any position inside a picture in
// int without overflow.
constexpr int kMaxSide = 16384;
// Atomic, so textures built on different threads get different ids.
std::atomic<uint64_t> g_nextTextureId{1};

void CheckSize(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        throw std::invalid_argument("texture size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is out of range");
    }
}
}  // namespace

Texture::Texture(int width, int height, bool mipmaps)
    : width_(width), height_(height), mipmaps_(mipmaps), id_(g_nextTextureId++) {
    CheckSize(width, height);
    // assign writes the zero colour into the pixels. resize would not: the buffer's allocator
    // leaves new elements unset, which the ForOverwrite constructor relies on.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{});
}

Texture::Texture(int width, int height, bool mipmaps, ForOverwrite)
    : width_(width), height_(height), mipmaps_(mipmaps), id_(g_nextTextureId++) {
    CheckSize(width, height);
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

void Texture::Reinitialize(int width, int height) {
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    alpha_ = {};
    alphaOnly_ = false;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{});
}

void Texture::KeepOnlyAlpha() {
    // A second run would read the emptied pixels_ and shrink the kept alpha to nothing.
    if (alphaOnly_)
        return;
    alpha_.resize(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i)
        alpha_[i] = pixels_[i].a;
    // Swapping with an empty temporary frees the colour memory; clear() would keep the capacity.
    PixelBuffer().swap(pixels_);
    alphaOnly_ = true;
}

void Texture::SetPixels32(const std::vector<Color32>& pixels) {
    // In alpha-only form pixels_ is empty, so the count is compared with the kept alpha, and the
    // colour buffer is sized again for the check below to pass.
    if (alphaOnly_ && pixels.size() == alpha_.size()) {
        alpha_ = {};
        alphaOnly_ = false;
        pixels_.resize(pixels.size());
    }
    if (pixels.size() != pixels_.size()) {
        throw std::invalid_argument("SetPixels32: " + std::to_string(pixels.size()) +
                                    " pixels given for a " + std::to_string(width_) + " x " +
                                    std::to_string(height_) + " texture");
    }
    pixels_.assign(pixels.begin(), pixels.end());
}

std::vector<Color> Texture::GetPixels() const {
    std::vector<Color> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i)
        out[i] = ToColor(pixels_[i]);
    return out;
}

void Texture::SetPixels(const std::vector<Color>& pixels) {
    if (pixels.size() != pixels_.size()) {
        throw std::invalid_argument("SetPixels: " + std::to_string(pixels.size()) +
                                    " pixels given for a " + std::to_string(width_) + " x " +
                                    std::to_string(height_) + " texture");
    }
    for (size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = ToColor32(pixels[i]);
}

std::vector<Color> Texture::GetPixels(int x, int y, int bw, int bh) const {
    if (x < 0 || y < 0 || bw < 0 || bh < 0 || x + bw > width_ || y + bh > height_) {
        throw std::out_of_range(
            "GetPixels: block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
            std::to_string(bw) + " x " + std::to_string(bh) + ") reaches outside the " +
            std::to_string(width_) + " x " + std::to_string(height_) + " texture");
    }
    std::vector<Color> out(static_cast<size_t>(bw) * static_cast<size_t>(bh));
    for (int j = 0; j < bh; ++j) {
        // Only the start of a row needs computing, as its pixels are contiguous. In a texture 4
        // wide, x = 1 and y + j = 3 start at 3 * 4 + 1 = 13.
        const Color32* row = &pixels_[Index(x, y + j)];
        Color* dst = &out[static_cast<size_t>(j) * bw];
        for (int i = 0; i < bw; ++i)
            dst[i] = ToColor(row[i]);
    }
    return out;
}

void Texture::SetPixels(int x, int y, int bw, int bh, const std::vector<Color>& c) {
    if (x < 0 || y < 0 || bw < 0 || bh < 0 || x + bw > width_ || y + bh > height_ ||
        c.size() != static_cast<size_t>(bw) * static_cast<size_t>(bh)) {
        throw std::out_of_range("SetPixels: block (" + std::to_string(x) + ", " +
                                std::to_string(y) + ", " + std::to_string(bw) + " x " +
                                std::to_string(bh) + ") with " + std::to_string(c.size()) +
                                " colours does not fit the " + std::to_string(width_) + " x " +
                                std::to_string(height_) + " texture");
    }
    for (int j = 0; j < bh; ++j) {
        Color32* row = &pixels_[Index(x, y + j)];
        const Color* src = &c[static_cast<size_t>(j) * bw];
        for (int i = 0; i < bw; ++i)
            row[i] = ToColor32(src[i]);
    }
}

// The remainder takes the sign of x, so a negative one is moved up: at width 4, -1 becomes 3 and 5
// becomes 1. Clamping gives 0 and 3 instead. The width must not be zero, which GetPixel32 checks
// beforehand.
int Texture::WrapX(int x) const {
    if (wrap_ == TextureWrapMode::Repeat) {
        x %= width_;
        return x < 0 ? x + width_ : x;
    }
    return x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
}

int Texture::WrapY(int y) const {
    if (wrap_ == TextureWrapMode::Repeat) {
        y %= height_;
        return y < 0 ? y + height_ : y;
    }
    return y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
}

Color32 Texture::GetPixel32(int x, int y) const {
    if (width_ == 0 || height_ == 0)
        return {};
    if (alphaOnly_)
        return Color32(0, 0, 0, alpha_[static_cast<size_t>(Index(WrapX(x), WrapY(y)))]);
    return pixels_[Index(WrapX(x), WrapY(y))];
}

Color Texture::GetPixel(int x, int y) const {
    return ToColor(GetPixel32(x, y));
}

void Texture::SetPixel(int x, int y, const Color& c) {
    // Writes do not wrap as reads do, and in alpha-only form there is no colour to write to.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alphaOnly_)
        return;
    pixels_[Index(x, y)] = ToColor32(c);
}

Color Texture::GetPixelBilinear(float u, float v) const {
    if (width_ == 0 || height_ == 0)
        return {};
    // The half pixel moves from edges to pixel centres: at width 4, u = 0.5 gives fx = 1.5, an
    // even blend of pixels 1 and 2.
    float fx = u * static_cast<float>(width_) - 0.5f;
    float fy = v * static_cast<float>(height_) - 0.5f;
    // floor rather than a cast, since fx can be negative: u = 0 gives -0.5, so x0 = -1 and tx =
    // 0.5. A cast would give x0 = 0 and a negative weight.
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0);
    Color c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
    Color bottom = c00 + (c10 - c00) * tx;
    Color top = c01 + (c11 - c01) * tx;
    return bottom + (top - bottom) * ty;
}

}  // namespace platform
