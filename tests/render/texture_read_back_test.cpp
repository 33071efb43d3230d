// Reading a block of an uploaded picture back from the GPU gives its pixels exactly, from an
// atlas tile and from a large picture uploaded in bands, also once its colour left the CPU;
// a block it cannot give exactly (outside, not up, not opaque) is refused.

#include <memory>
#include <vector>

#include "gl_fixture.h"

namespace render_test {
namespace {

using platform::Color32;
using platform::Texture;

std::shared_ptr<Texture> Noise(int w, int h, uint8_t alpha) {
    auto t = std::make_shared<Texture>(w, h);
    uint32_t s = 12345;
    for (Color32& p : t->mutablePixels32()) {
        s = s * 1664525u + 1013904223u;
        p = Color32(static_cast<uint8_t>(s >> 24), static_cast<uint8_t>(s >> 16),
                    static_cast<uint8_t>(s >> 8), alpha);
    }
    t->Apply();
    return t;
}

std::vector<Color32> Block(const Texture& t, int x, int y, int w, int h) {
    std::vector<Color32> out;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            out.push_back(t.GetPixel32(i, j));
    return out;
}

TEST_F(GlFixture, ABlockOfAnUploadedPictureComesBackAsItWas) {
    struct Case {
        const char* what;
        int w, h;
        size_t budget;  // pixels a preload call
    } cases[] = {
        {"an atlas tile", 100, 80, 1 << 20},
        {"a large picture in bands", 1500, 700, 1 << 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto renderer = platform::GlRenderer::Create(&platform::Window::GetProcAddress, {}, &error);
        ASSERT_TRUE(renderer) << error;
        const auto picture = Noise(c.w, c.h, 255);
        const Texture original = *picture;
        std::vector<Color32> read;
        EXPECT_FALSE(renderer->ReadTexture(*picture, 0, 0, 4, 4, read)) << "not up yet";
        while (renderer->PreloadTexture(*picture, c.budget) !=
               platform::PreloadProgress::Complete) {
        }
        picture->KeepOnlyAlpha();
        const int x = c.w - 37, y = 3, w = 37, h = c.h - 3;
        ASSERT_TRUE(renderer->ReadTexture(*picture, x, y, w, h, read));
        EXPECT_TRUE(read == Block(original, x, y, w, h));
        ASSERT_TRUE(renderer->ReadTexture(*picture, 0, 0, 1, 1, read));
        EXPECT_EQ(read[0], original.GetPixel32(0, 0));
        EXPECT_FALSE(renderer->ReadTexture(*picture, x, y, w + 1, h, read)) << "outside";
        EXPECT_EQ(read.size(), 1u) << "a refused read leaves its output";
    }
}

TEST_F(GlFixture, ATranslucentPictureIsNotReadBack) {
    platform::GlRenderer* renderer = renderer_.get();
    const auto picture = Noise(40, 40, 128);
    while (renderer->PreloadTexture(*picture, 1 << 20) != platform::PreloadProgress::Complete) {
    }
    std::vector<Color32> read;
    EXPECT_FALSE(renderer->ReadTexture(*picture, 0, 0, 10, 10, read))
        << "premultiplied colour does not give the straight colour back exactly";
}

}  // namespace
}  // namespace render_test
