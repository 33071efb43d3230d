#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "gl_fixture.h"
#include "platform/render/skyline_packer.h"

namespace render_test {
namespace {

using platform::Color;
using platform::Color32;
using platform::PackedRect;
using platform::SkylinePacker;
using platform::SpriteDrawItem;
using platform::Texture;

// The comparisons are strict, so rectangles that only touch do not overlap: with a at x 0, width
// 16, and b at x 16, the test 16 < 0 + 16 fails.
bool Overlap(const PackedRect& a, const PackedRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(SkylinePacker, PlacesWithoutOverlapUntilFull) {
    SkylinePacker packer(256, 256);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(4, 40);
    std::vector<PackedRect> placed;
    // Sides average 22, so 400 requests ask for about 400 * 484 = 193,600 pixels, three times the
    // 65,536 of the page. Refusals are therefore expected and skipped, and the occupancy check
    // below sees a page that has really filled up.
    for (int i = 0; i < 400; ++i) {
        auto r = packer.Insert(side(rng), side(rng));
        if (!r)
            continue;
        EXPECT_GE(r->x, 0);
        EXPECT_GE(r->y, 0);
        EXPECT_LE(r->x + r->width, 256);
        EXPECT_LE(r->y + r->height, 256);
        for (const PackedRect& other : placed)
            ASSERT_FALSE(Overlap(*r, other));
        placed.push_back(*r);
    }
    EXPECT_GT(packer.occupancy(), 0.6f);
    // A zero side and a side one pixel wider than the page both give an empty result.
    EXPECT_FALSE(packer.Insert(0, 5));
    EXPECT_FALSE(packer.Insert(257, 5));
}

TEST(SkylinePacker, ReleasedRectanglesAreReusedAndAnEmptyPageStartsOver) {
    SkylinePacker packer(64, 64);
    std::vector<PackedRect> tiles;
    // The loop ends on the first empty result. Four tiles of 16 fit each way in 64, hence 4 * 4 =
    // 16 tiles with no space lost.
    while (auto r = packer.Insert(16, 16))
        tiles.push_back(*r);
    ASSERT_EQ(tiles.size(), 16u);
    packer.Release(tiles[5]);
    // The smaller request gets the freed slot at its full 16 x 16 size, as the equality with
    // tiles[5] shows. That leaves no room for another 16 x 16 tile.
    auto again = packer.Insert(12, 14);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, tiles[5]);
    EXPECT_FALSE(packer.Insert(16, 16));
    // tiles[5] equals the rectangle just handed out again, so this loop releases every live
    // rectangle exactly once.
    for (const PackedRect& t : tiles)
        packer.Release(t);
    EXPECT_EQ(packer.liveCount(), 0);
    // Sixteen separate 16 x 16 holes could not hold this request. It succeeds only if emptying the
    // page makes it one free area again.
    auto whole = packer.Insert(64, 64);
    EXPECT_TRUE(whole);
}

// A page's first few rectangles outlive many small ones placed around them (a screen's
// labels, a board's pieces): released, the small ones leave holes only their own size fits,
// so the page lowers its skyline onto the few left and a wide rectangle fits again.
TEST(SkylinePacker, APageLeftWithFewRectanglesTakesWideOnesAgain) {
    SkylinePacker packer(256, 256);
    const auto kept = packer.Insert(40, 16);
    ASSERT_TRUE(kept);
    std::vector<PackedRect> small;
    while (auto r = packer.Insert(16, 16))
        small.push_back(*r);
    for (const PackedRect& r : small)
        packer.Release(r);
    EXPECT_EQ(packer.liveCount(), 1);
    std::vector<PackedRect> placed{*kept};
    for (int i = 0; i < 8; ++i) {
        const auto wide = packer.Insert(200, 24);
        ASSERT_TRUE(wide) << i;
        for (const PackedRect& other : placed)
            EXPECT_FALSE(Overlap(*wide, other));
        placed.push_back(*wide);
    }
    // Holes left under the kept rectangle's outline are still handed out, never twice.
    while (auto r = packer.Insert(16, 16)) {
        for (const PackedRect& other : placed)
            ASSERT_FALSE(Overlap(*r, other));
        placed.push_back(*r);
    }
}

// Apply has to follow SetPixels32: the renderer uploads what was last applied. The cast comes
// before the multiplication so that the product is computed as size_t.
std::unique_ptr<Texture> Solid(int w, int h, Color32 c) {
    auto t = std::make_unique<Texture>(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    t->Apply();
    return t;
}

// The item keeps only a pointer, so the texture must outlive every draw that uses the item. White
// leaves the texture's own colours unchanged.
SpriteDrawItem Textured(const Texture& t, float cx, float cy, float size) {
    SpriteDrawItem item = Quad(cx, cy, size, size, Color::White());
    item.texture = &t;
    return item;
}

TEST_F(GlFixture, SmallTexturesShareAnAtlasAndUploadOnlyOnVersionChange) {
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<SpriteDrawItem> items;
    for (int i = 0; i < 64; ++i) {
        auto c = static_cast<uint8_t>(i * 4);
        textures.push_back(Solid(24, 24, {c, static_cast<uint8_t>(255 - c), 100, 255}));
        // Centres run from -28 to 28 in steps of 8, so the 64 quads tile the 64 x 64 target
        // without gaps. The column is i % 8 and the row, counted from the bottom, is i / 8.
        items.push_back(Textured(*textures.back(), -28.0f + (i % 8) * 8, -28.0f + (i / 8) * 8, 8));
    }
    Texture big(300, 20);
    big.Apply();
    items.push_back(Textured(big, 100, 100, 4));  // off-screen, still uploaded

    Texture out = Render(items);
    auto stats = renderer_->stats();
    // 64 small textures plus the big one. The big one goes outside the atlas, which allows one
    // draw call for the page and one for the texture on its own.
    EXPECT_EQ(stats.textures.uploads, 65);
    EXPECT_EQ(stats.textures.atlasPages, 1);
    EXPECT_EQ(stats.textures.atlasTextures, 64);
    EXPECT_EQ(stats.textures.standaloneTextures, 1);
    EXPECT_LE(stats.drawCalls, 2);
    // This is pixel (28, 20), inside column 3 of row 2, so i = 2 * 8 + 3 = 19. Its colour is c =
    // 19 * 4 = 76 and 255 - 76 = 179.
    EXPECT_TRUE(Near(out.GetPixel32(4 + 8 * 3, 4 + 8 * 2), {76, 179, 100, 255}));

    out = Render(items);
    EXPECT_EQ(renderer_->stats().textures.uploads, 65);

    // Changed pixels without Apply stay as uploaded; Apply brings them in.
    Texture& changed = *textures[19];
    changed.SetPixels32(std::vector<Color32>(24 * 24, Color32{255, 255, 255, 255}));
    out = Render(items);
    EXPECT_EQ(renderer_->stats().textures.uploads, 65);
    changed.Apply();
    out = Render(items);
    EXPECT_EQ(renderer_->stats().textures.uploads, 66);
    EXPECT_TRUE(Near(out.GetPixel32(4 + 8 * 3, 4 + 8 * 2), {255, 255, 255, 255}));
    // The new upload went to the texture's existing entry; it did not add a second one.
    EXPECT_EQ(renderer_->stats().textures.atlasTextures, 64);
}

TEST_F(GlFixture, ResizedTextureMovesAndForgottenTextureGoes) {
    auto t = Solid(16, 16, {255, 0, 0, 255});
    std::vector<SpriteDrawItem> items{Textured(*t, 0, 0, 32)};
    Render(items);
    platform::TextureCache::Placement before;
    ASSERT_TRUE(renderer_->textures().PlacementOf(t->id(), before));
    EXPECT_EQ(before.page, 0);

    // The id stays the same while the size outgrows the 16 x 16 tile, so the cache must find a
    // larger place instead of writing past the old one.
    t->Reinitialize(40, 40);
    t->SetPixels32(std::vector<Color32>(40 * 40, Color32{0, 0, 255, 255}));
    t->Apply();
    Texture out = Render(items);
    platform::TextureCache::Placement after;
    ASSERT_TRUE(renderer_->textures().PlacementOf(t->id(), after));
    EXPECT_GE(after.tile.width, 40);
    EXPECT_TRUE(Near(out.GetPixel32(32, 32), {0, 0, 255, 255}));

    renderer_->ForgetTexture(t->id());
    // Forgetting works by id while the Texture object is still alive. The count of 0 also shows
    // that the earlier, smaller tile is not still being counted.
    EXPECT_FALSE(renderer_->textures().PlacementOf(t->id(), after));
    EXPECT_EQ(renderer_->stats().textures.atlasTextures, 0);
}

TEST_F(GlFixture, RepeatingCoordinatesGiveATextureOfItsOwn) {
    auto t = Solid(8, 8, {0, 255, 0, 255});
    SpriteDrawItem item = Textured(*t, 0, 0, 32);
    // Coordinates run from 0 to 3, so the picture repeats three times each way. On a shared page,
    // anything past 1 would read neighbouring tiles, so the texture gets its own storage, reported
    // as page -1.
    item.uv = platform::Rect{0, 0, 3, 3};
    std::vector<SpriteDrawItem> items{item};
    Texture out = Render(items);
    platform::TextureCache::Placement p;
    ASSERT_TRUE(renderer_->textures().PlacementOf(t->id(), p));
    EXPECT_EQ(p.page, -1);
    // Pixel 40 has its centre at world 8.5, which is (8.5 + 16) / 32 = 0.77 of the way across the
    // quad. Times 3 that gives 2.3, well inside the third repeat.
    EXPECT_TRUE(Near(out.GetPixel32(40, 40), {0, 255, 0, 255}));
}

TEST_F(GlFixture, MinifiedAtlasTilesDoNotBleedIntoNeighbours) {
    // Red and green tiles sit side by side on the page; drawn 8x smaller, the mipmaps must
    // keep each colour to itself.
    auto red = Solid(64, 64, {255, 0, 0, 255});
    auto green = Solid(64, 64, {0, 255, 0, 255});
    // Each 64-texel tile covers 8 pixels. Red fills columns 12 to 19 and green starts at column
    // 44, so green found in the red quad can only come from filtering on the page.
    std::vector<SpriteDrawItem> items{Textured(*red, -16, 0, 8), Textured(*green, 16, 0, 8)};
    Texture out = Render(items);
    // All columns of the red quad are read, including both edges, where a neighbour's colour would
    // show first.
    for (int y = 29; y <= 34; ++y) {
        for (int x = 12; x <= 19; ++x) {
            Color32 p = out.GetPixel32(x, y);
            EXPECT_LE(p.g, 2) << x << "," << y;
        }
    }
    EXPECT_TRUE(Near(out.GetPixel32(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(out.GetPixel32(48, 32), {0, 255, 0, 255}));
}

TEST_F(GlFixture, PreloadedPiecesShareAFewPagesAndDrawInAFewCalls) {
    // The pieces of a 35 x 35 board of a 4000 x 3000 picture are about 160 x 120 pixels.
    std::vector<std::unique_ptr<Texture>> pieces;
    std::vector<SpriteDrawItem> items;
    for (int i = 0; i < 35 * 35; ++i) {
        auto c = static_cast<uint8_t>(i % 251);
        // Widths vary from 150 to 162 and heights from 110 to 126, so the packer has to cope with
        // uneven pieces instead of a regular grid.
        pieces.push_back(Solid(150 + i % 13, 110 + i % 17, {c, 40, 200, 255}));
        // An unlimited budget lets one call finish the whole upload, before any frame has been
        // started.
        EXPECT_EQ(renderer_->PreloadTexture(*pieces.back(), SIZE_MAX),
                  platform::PreloadProgress::Complete);
        // Centres are 1.7 apart but quads are 2 wide, so neighbours overlap. Their drawing order
        // therefore matters, and calls cannot simply be regrouped by page.
        items.push_back(Textured(*pieces.back(), -30.0f + (i % 35) * 1.7f,
                                 -30.0f + static_cast<float>(i / 35) * 1.7f, 2));
    }
    auto stats = renderer_->stats();
    EXPECT_EQ(stats.textures.uploads, 35 * 35);
    EXPECT_EQ(stats.textures.standaloneTextures, 0);
    EXPECT_EQ(stats.textures.atlasTextures, 35 * 35);
    EXPECT_LE(stats.textures.atlasPages, 8);
    // Drawing them uploads nothing more and takes a few dozen calls, not one a piece (a call
    // ends where drawing order moves to another page, and later small pieces fill gaps on
    // earlier pages).
    Render(items);
    EXPECT_EQ(renderer_->stats().textures.uploads, 35 * 35);
    EXPECT_LE(renderer_->stats().drawCalls, 40);
}

TEST_F(GlFixture, AnUploadThatMakesANewAtlasPageIsKnownBeforeIt) {
    // The upload queue lets new storage open a frame's uploads only: the cache must foresee
    // each page it makes, and no other upload.
    std::vector<std::unique_ptr<Texture>> pieces;
    int pages = 0, foreseen = 0;
    for (int i = 0; i < 35 * 35; ++i) {
        pieces.push_back(Solid(150 + i % 13, 110 + i % 17, {40, 40, 200, 255}));
        const bool makes = renderer_->PreloadMakesStorage(*pieces.back(), SIZE_MAX);
        foreseen += makes ? 1 : 0;
        EXPECT_EQ(renderer_->PreloadTexture(*pieces.back(), SIZE_MAX),
                  platform::PreloadProgress::Complete);
        const int now = renderer_->stats().textures.atlasPages;
        EXPECT_EQ(makes, now > pages) << "piece " << i;
        pages = now;
        // Once up, it makes nothing more.
        EXPECT_FALSE(renderer_->PreloadMakesStorage(*pieces.back(), SIZE_MAX));
    }
    EXPECT_GT(pages, 1);
    EXPECT_EQ(foreseen, pages);
}

TEST_F(GlFixture, ALargeTextureArrivesInBandsWithTheSameMipmapsAsAtOnce) {
    // Stripes two pixels wide: drawn 16 times smaller, only the mipmaps make them an even
    // mix, so a missing or wrong level shows.
    auto striped = [] {
        auto t = std::make_unique<Texture>(1600, 1000);
        for (int y = 0; y < 1000; ++y) {
            for (int x = 0; x < 1600; ++x) {
                const bool red = (x / 2) % 2 == 0;
                t->mutablePixels32()[static_cast<size_t>(y) * 1600 + x] =
                    red ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
            }
        }
        t->set_wrapMode(platform::TextureWrapMode::Clamp);
        t->Apply();
        return t;
    };
    auto banded = striped();
    auto whole = striped();
    // The storage first: every level in one call where the context makes immutable storage,
    // else the first level's, then the smaller levels' in a call of their own.
    const int storageCalls = renderer_->api().TexStorage2D ? 1 : 2;
    for (int k = 0; k < storageCalls; ++k) {
        EXPECT_TRUE(renderer_->PreloadMakesStorage(*banded, 320'000));
        EXPECT_EQ(renderer_->PreloadTexture(*banded, 320'000),
                  platform::PreloadProgress::StorageMade);
    }
    EXPECT_FALSE(renderer_->PreloadMakesStorage(*banded, 320'000));
    int calls = 1;
    while (renderer_->PreloadTexture(*banded, 320'000) != platform::PreloadProgress::Complete)
        ++calls;
    EXPECT_EQ(calls, 5);  // 200 rows a call
    EXPECT_EQ(renderer_->stats().textures.uploads, 1);
    EXPECT_EQ(renderer_->stats().textures.standaloneTextures, 1);

    std::vector<SpriteDrawItem> left{Textured(*banded, -16, 0, 30)};
    std::vector<SpriteDrawItem> right{Textured(*whole, -16, 0, 30)};
    Texture a = Render(left);
    Texture b = Render(right);
    EXPECT_EQ(renderer_->stats().textures.uploads, 2);  // the banded one was complete
    for (int y = 20; y <= 44; y += 4) {
        for (int x = 4; x <= 28; x += 4) {
            EXPECT_TRUE(Near(a.GetPixel32(x, y), b.GetPixel32(x, y), 4)) << x << "," << y;
            EXPECT_TRUE(Near(a.GetPixel32(x, y), {128, 0, 128, 255}, 8)) << x << "," << y;
        }
    }

    // Drawn before all its bands are up, it is completed at once.
    auto late = striped();
    for (int k = 0; k < storageCalls; ++k) {
        EXPECT_EQ(renderer_->PreloadTexture(*late, 320'000),
                  platform::PreloadProgress::StorageMade);
    }
    EXPECT_EQ(renderer_->PreloadTexture(*late, 320'000), platform::PreloadProgress::Partial);
    std::vector<SpriteDrawItem> lateItems{Textured(*late, -16, 0, 30)};
    Texture c = Render(lateItems);
    EXPECT_TRUE(Near(c.GetPixel32(16, 32), {128, 0, 128, 255}, 8));
    EXPECT_EQ(renderer_->PreloadTexture(*late, 320'000), platform::PreloadProgress::Complete);
    EXPECT_EQ(renderer_->stats().textures.uploads, 3);

    // Drawn right after its storage was made (before even its smaller levels have storage,
    // where they come in a call of their own), it is completed at once too.
    auto early = striped();
    EXPECT_EQ(renderer_->PreloadTexture(*early, 320'000), platform::PreloadProgress::StorageMade);
    std::vector<SpriteDrawItem> earlyItems{Textured(*early, -16, 0, 30)};
    Texture d = Render(earlyItems);
    EXPECT_TRUE(Near(d.GetPixel32(16, 32), {128, 0, 128, 255}, 8));
    EXPECT_EQ(renderer_->PreloadTexture(*early, 320'000), platform::PreloadProgress::Complete);
}

TEST_F(GlFixture, UndrawnTexturesAreEvictedAfterAWhile) {
    platform::RendererSettings settings;
    settings.textures.evictAfterFrames = 3;
    std::string error;
    // A renderer of its own is needed for the short eviction limit. It borrows the fixture's
    // window and target, so only the renderer and its texture cache are new.
    auto renderer =
        platform::GlRenderer::Create(&platform::Window::GetProcAddress, settings, &error);
    ASSERT_TRUE(renderer) << error;
    auto t = Solid(8, 8, {0, 255, 0, 255});
    std::vector<SpriteDrawItem> items{Textured(*t, 0, 0, 8)};
    renderer->BeginFrame();
    renderer->BindTarget(*target_);
    renderer->DrawSprites(items, PixelCamera());
    renderer->EndFrame();
    // Frames without a draw make the texture age. After three of them it is still kept, since the
    // limit must be exceeded; the fourth empty frame drops it.
    for (int i = 0; i < 3; ++i) {
        renderer->BeginFrame();
        renderer->EndFrame();
    }
    EXPECT_EQ(renderer->stats().textures.atlasTextures, 1);
    renderer->BeginFrame();
    renderer->EndFrame();
    EXPECT_EQ(renderer->stats().textures.atlasTextures, 0);
}

// Back on the menu after a board: the menu's new labels go on the first page beside the few
// tiles that stayed there, not on a page of their own.
TEST_F(GlFixture, LabelsMadeAfterABoardWasLeftFitTheFirstPage) {
    std::vector<std::shared_ptr<Texture>> kept, board, labels;
    auto solid = [](int w, int h, Color32 c) {
        auto t = std::make_shared<Texture>(w, h);
        t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
        t->Apply();
        return t;
    };
    auto draw = [&] {
        std::vector<SpriteDrawItem> items;
        for (const auto* list : {&kept, &board, &labels})
            for (const auto& t : *list)
                items.push_back(Textured(*t, 0, 0, 8));
        return Render(items);
    };
    for (int i = 0; i < 6; ++i)
        kept.push_back(solid(120, 30, {200, 200, 200, 255}));
    for (int i = 0; i < 400; ++i)
        board.push_back(solid(120, 90, {static_cast<uint8_t>(i % 251), 40, 200, 255}));
    draw();
    ASSERT_EQ(renderer_->stats().textures.atlasPages, 2);
    board.clear();
    draw();
    draw();
    ASSERT_EQ(renderer_->stats().textures.atlasPages, 1);
    for (int i = 0; i < 12; ++i)
        labels.push_back(solid(250, 40, {10, 200, 30, 255}));
    labels.push_back(solid(16, 16, {10, 200, 30, 255}));
    const Texture out = draw();
    EXPECT_EQ(renderer_->stats().textures.atlasPages, 1);
    EXPECT_TRUE(Near(out.GetPixel32(kSize / 2, kSize / 2), {10, 200, 30, 255}));
}

}  // namespace
}  // namespace render_test
