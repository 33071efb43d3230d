// What the driver keeps of a mipmapped texture uploaded ahead of its drawing: a software GL
// keeps its storage in the process, and a first level made before the texture asked for
// mipmaps is held twice (alone, and in the whole chain made when the next level comes) until
// the texture is first drawn, which for a board built out of sight is the end of its load.

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gl_fixture.h"

namespace render_test {
namespace {

using platform::Color32;
using platform::Texture;

// Bytes the heap has handed out, whether from its arena or mapped on their own.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Under a sanitizer the heap's figures are not the system allocator's.
bool HeapReportsItsUse() {
    const size_t before = HeapInUse();
    auto probe = std::make_unique<std::vector<char>>(8 << 20, 1);
    return HeapInUse() >= before + (8 << 20);
}

// Bytes of a w x h RGBA picture with all its mip levels.
size_t ChainBytes(int w, int h) {
    size_t bytes = 0;
    for (;;) {
        bytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        if (w == 1 && h == 1)
            return bytes;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

struct StorageCase {
    const char* what;
    int width, height;
    size_t pixelBudget;
    size_t storedBytes;  // the driver's copy: the whole chain, once
};

TEST_F(GlFixture, AMipmappedTextureIsStoredOnceBeforeItIsDrawn) {
    if (!HeapReportsItsUse())
        GTEST_SKIP() << "the heap does not report its use";
    const int page = 2048;  // the atlas's page side
    const StorageCase cases[] = {
        {"a small picture opens an atlas page", 40, 30, 1 << 20, ChainBytes(page, page)},
        {"a large picture going up in bands", 2048, 1024, 1 << 18, ChainBytes(2048, 1024)},
        {"a large picture going up at once", 2048, 1024, 1 << 22, ChainBytes(2048, 1024)},
    };
    for (const StorageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto renderer = platform::GlRenderer::Create(&platform::Window::GetProcAddress, {}, &error);
        ASSERT_TRUE(renderer) << error;
        auto picture = std::make_shared<Texture>(c.width, c.height);
        for (Color32& p : picture->mutablePixels32())
            p = Color32(10, 200, 30, 255);
        picture->Apply();
        const size_t before = HeapInUse();
        while (renderer->PreloadTexture(*picture, c.pixelBudget) !=
               platform::PreloadProgress::Complete) {
        }
        const size_t added = HeapInUse() - before;
        // Room for the uploader's own band and the driver's bookkeeping, not for a second
        // first level (three quarters of the chain).
        EXPECT_LT(added, c.storedBytes + c.storedBytes / 4) << "added " << added;
    }
}

TEST_F(GlFixture, ALargePictureDrawnBeforeItsLastBandLeavesNoCopyBehind) {
    if (!HeapReportsItsUse())
        GTEST_SKIP() << "the heap does not report its use";
    auto warmUp = std::make_shared<Texture>(8, 8);
    warmUp->Apply();
    platform::SpriteDrawItem first = Quad(0, 0, 8, 8, platform::Color::White());
    first.texture = warmUp.get();
    Render(std::vector<platform::SpriteDrawItem>{first});

    auto picture = std::make_shared<Texture>(2048, 1024);
    for (Color32& p : picture->mutablePixels32())
        p = Color32(10, 200, 30, 255);
    picture->Apply();
    const size_t before = HeapInUse();
    ASSERT_EQ(renderer_->PreloadTexture(*picture, 1 << 18), platform::PreloadProgress::StorageMade);
    platform::SpriteDrawItem whole = Quad(0, 0, kSize, kSize, platform::Color::White());
    whole.texture = picture.get();
    const Texture out = Render(std::vector<platform::SpriteDrawItem>{whole});
    EXPECT_TRUE(Near(out.GetPixel32(kSize / 2, kSize / 2), {10, 200, 30, 255}));
    // Drawn, it went up whole at once: the rows it took on the way are not kept.
    const size_t added = HeapInUse() - before;
    EXPECT_LT(added, ChainBytes(2048, 1024) + ChainBytes(2048, 1024) / 4) << "added " << added;
}

// A page that only a dead texture's tile kept gives its storage back at once, and a new tile
// makes it again. A full page holds 49 tiles of 256 x 256 (with their borders), so the 50th
// opens a second page.
TEST_F(GlFixture, APageLeftWithoutTilesGivesItsStorageBack) {
    auto solid = [](Color32 c) {
        auto t = std::make_shared<Texture>(256, 256);
        for (Color32& p : t->mutablePixels32())
            p = c;
        t->Apply();
        return t;
    };
    std::vector<std::shared_ptr<Texture>> textures;
    for (int i = 0; i < 50; ++i)
        textures.push_back(solid(Color32(200, 10, 10, 255)));
    auto drawAll = [&] {
        std::vector<platform::SpriteDrawItem> items;
        for (const auto& t : textures) {
            platform::SpriteDrawItem item = Quad(0, 0, kSize, kSize, platform::Color::White());
            item.texture = t.get();
            items.push_back(item);
        }
        return Render(items);
    };
    drawAll();
    ASSERT_EQ(renderer_->stats().textures.atlasPages, 2);
    const bool heapReports = HeapReportsItsUse();
    const size_t before = HeapInUse();

    textures.pop_back();
    // The frames drawn with it are finished first: the driver frees its storage only then.
    for (int i = 0; i < 4; ++i)
        drawAll();
    EXPECT_EQ(renderer_->stats().textures.atlasTextures, 49);
    EXPECT_EQ(renderer_->stats().textures.atlasPages, 1);
    if (heapReports) {
        EXPECT_GT(before, HeapInUse() + ChainBytes(2048, 2048) * 3 / 4);
    }

    textures.push_back(solid(Color32(10, 200, 30, 255)));
    const Texture out = drawAll();
    EXPECT_EQ(renderer_->stats().textures.atlasPages, 2);
    EXPECT_TRUE(Near(out.GetPixel32(kSize / 2, kSize / 2), {10, 200, 30, 255}));
}

}  // namespace
}  // namespace render_test
