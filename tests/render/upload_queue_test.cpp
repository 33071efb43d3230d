// The queue of textures waiting for the GPU goes up a share a frame, and new storage (an atlas
// page) opens a frame's uploads: it never comes after other uploads in the same frame, where
// a software GL would add its cost to the frame's share of pieces.

#include <memory>
#include <vector>

#include "gl_fixture.h"
#include "platform/scene/engine.h"
#include "platform/view/scene_view.h"

namespace render_test {
namespace {

using platform::Color32;
using platform::Texture;
using platform::TextureCache;

TEST_F(GlFixture, ANewAtlasPageOpensTheFrameThatMakesIt) {
    platform::Engine engine;
    platform::SceneView view(*renderer_);
    // About 49 tiles of this size fill a 2048 page: these take three pages.
    std::vector<std::shared_ptr<Texture>> pieces;
    for (int i = 0; i < 120; ++i) {
        auto t = std::make_shared<Texture>(250, 250);
        for (Color32& p : t->mutablePixels32())
            p = Color32{static_cast<uint8_t>(i), 90, 200, 255};
        t->Apply();
        engine.textureUploads().Add(t);
        pieces.push_back(std::move(t));
    }
    std::vector<bool> placed(pieces.size(), false);
    int pages = renderer_->stats().textures.atlasPages, newPages = 0;
    for (int frame = 0; frame < 200 && !engine.textureUploads().empty(); ++frame) {
        view.UploadQueued(engine);
        const int now = renderer_->stats().textures.atlasPages;
        ASSERT_LE(now, pages + 1) << "frame " << frame << " made more than one page";
        // In a frame that made a page, every tile it placed lies on that page.
        for (size_t i = 0; i < pieces.size(); ++i) {
            TextureCache::Placement where;
            if (placed[i] || !renderer_->textures().PlacementOf(pieces[i]->id(), where))
                continue;
            placed[i] = true;
            if (now > pages) {
                EXPECT_EQ(where.page, now - 1) << "frame " << frame << ", piece " << i;
            }
        }
        newPages += now - pages;
        pages = now;
    }
    EXPECT_TRUE(engine.textureUploads().empty());
    EXPECT_GE(newPages, 3);
}

}  // namespace
}  // namespace render_test
