// The bytes an atlas tile writes into each level of its page: the picture premultiplied and
// its edge pixels repeated over the padding, then each smaller level the rounded mean of the
// 2 x 2 texels above it within the tile (a texel past the tile's edge repeats the nearest).
// The cache computes them with vector kernels; this reference does it texel by texel.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "gl_fixture.h"
#include "platform/pixel_kernels.h"
#include "platform/render/texture_cache.h"

namespace render_test {
namespace {

using platform::Color32;
using platform::Texture;

Color32 Premultiplied(Color32 c) {
    auto mul = [a = c.a](uint8_t v) {
        return static_cast<uint8_t>((static_cast<unsigned>(v) * a + 127) / 255);
    };
    return Color32(mul(c.r), mul(c.g), mul(c.b), c.a);
}

TEST(PremultiplyRow, EveryColourAndAlphaAsTheDivisionGivesIt) {
    std::vector<Color32> in;
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v)
            in.emplace_back(static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v),
                            static_cast<uint8_t>(v ^ 0x5a), static_cast<uint8_t>(a));
    }
    // Lengths that leave a tail after the last whole vector, and the row written in place.
    for (size_t count : {in.size(), in.size() - 3, size_t{7}, size_t{1}}) {
        std::vector<Color32> out(count);
        platform::kernels::PremultiplyRow(in.data(), count, out.data());
        std::vector<Color32> inPlace(in.begin(), in.begin() + static_cast<ptrdiff_t>(count));
        platform::kernels::PremultiplyRow(inPlace.data(), count, inPlace.data());
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(out[i], Premultiplied(in[i])) << i;
            ASSERT_EQ(inPlace[i], out[i]) << i;
        }
    }
}

// What TexSubImage2D wrote, level by level, into the one texture it is asked about.
struct Written {
    GLuint texture = 0;
    GLuint bound = 0;
    std::map<int, std::map<std::pair<int, int>, Color32>> levels;
};
Written* gWritten = nullptr;
PFNGLBINDTEXTUREPROC gBind = nullptr;
PFNGLTEXSUBIMAGE2DPROC gSubImage = nullptr;

void GL_APIENTRY RecordBind(GLenum target, GLuint texture) {
    gWritten->bound = texture;
    gBind(target, texture);
}

void GL_APIENTRY RecordSubImage(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                                GLenum format, GLenum type, const void* pixels) {
    if (gWritten->texture == 0)
        gWritten->texture = gWritten->bound;
    if (gWritten->bound == gWritten->texture) {
        const auto* p = static_cast<const Color32*>(pixels);
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c)
                gWritten->levels[level][{x + c, y + r}] = p[static_cast<size_t>(r) * w + c];
        }
    }
    gSubImage(target, level, x, y, w, h, format, type, pixels);
}

class AtlasTileLevels : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        api_ = renderer_->api();
        gBind = api_.BindTexture;
        gSubImage = api_.TexSubImage2D;
        api_.BindTexture = RecordBind;
        api_.TexSubImage2D = RecordSubImage;
        gWritten = &written_;
    }
    void TearDown() override {
        gWritten = nullptr;
        GlFixture::TearDown();
    }

    platform::gl::Api api_;
    Written written_;
};

TEST_F(AtlasTileLevels, EachLevelIsTheMeanOfTheTileAboveIt) {
    constexpr int kPad = 4;
    platform::TextureCacheSettings settings;
    settings.atlasPageSize = 256;
    settings.atlasMaxSide = 64;
    settings.padding = kPad;
    platform::TextureCache cache(api_, settings);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(0, 255);
    // Odd and even sizes; the second and third tiles start off the page's corner, where
    // the smaller levels' edges fall between texels.
    for (auto [w, h] : {std::pair{37, 29}, std::pair{20, 16}, std::pair{45, 51}}) {
        Texture t(w, h);
        for (Color32& p : t.mutablePixels32()) {
            p = Color32(static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                        static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)));
        }
        t.set_wrapMode(platform::TextureWrapMode::Clamp);
        t.Apply();
        written_.levels.clear();
        ASSERT_EQ(cache.Preload(t, 1, SIZE_MAX), platform::PreloadProgress::Complete);
        platform::TextureCache::Placement placed;
        ASSERT_TRUE(cache.PlacementOf(t.id(), placed));
        ASSERT_EQ(placed.page, 0);

        // Level 0: the extruded, premultiplied tile.
        int x0 = placed.tile.x, y0 = placed.tile.y;
        int x1 = x0 + placed.tile.width, y1 = y0 + placed.tile.height;
        std::map<std::pair<int, int>, Color32> level;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const int sx = std::clamp(x - x0 - kPad, 0, w - 1);
                const int sy = std::clamp(y - y0 - kPad, 0, h - 1);
                level[{x, y}] = Premultiplied(t.pixels32()[static_cast<size_t>(sy) * w + sx]);
            }
        }
        ASSERT_EQ(written_.levels[0], level) << w << " x " << h;
        for (int n = 1, side = settings.atlasPageSize / 2; side >= 1; ++n, side /= 2) {
            const int nx0 = x0 / 2, ny0 = y0 / 2;
            const int nx1 = std::min(side, (x1 + 1) / 2), ny1 = std::min(side, (y1 + 1) / 2);
            auto at = [&](int x, int y) {
                return level[{std::clamp(x, x0, x1 - 1), std::clamp(y, y0, y1 - 1)}];
            };
            std::map<std::pair<int, int>, Color32> next;
            for (int y = ny0; y < ny1; ++y) {
                for (int x = nx0; x < nx1; ++x) {
                    next[{x, y}] = platform::kernels::MeanOfFour(
                        at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                        at(2 * x + 1, 2 * y + 1));
                }
            }
            ASSERT_EQ(written_.levels[n], next) << w << " x " << h << ", level " << n;
            level = std::move(next);
            x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
        }
    }
}

}  // namespace
}  // namespace render_test
