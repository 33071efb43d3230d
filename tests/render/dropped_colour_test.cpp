// The texture cache and a picture that dropped its colour once uploaded: its GPU copy is all
// there is, so it stays however long the picture goes undrawn, draws as it was, and goes with
// the picture.

#include <memory>
#include <vector>

#include "gl_fixture.h"

namespace render_test {
namespace {

using platform::Color;
using platform::Color32;
using platform::SpriteDrawItem;
using platform::Texture;

TEST_F(GlFixture, APictureWhoseColourWentStaysOnTheGpuWhileItLives) {
    platform::RendererSettings settings;
    settings.textures.evictAfterFrames = 3;
    std::string error;
    auto renderer =
        platform::GlRenderer::Create(&platform::Window::GetProcAddress, settings, &error);
    ASSERT_TRUE(renderer) << error;
    auto piece = std::make_shared<Texture>(8, 8);
    for (Color32& p : piece->mutablePixels32())
        p = Color32(0, 255, 0, 255);
    piece->set_dropsColourOnceUploaded(true);
    piece->Apply();
    SpriteDrawItem item = Quad(0, 0, 8, 8, Color::White());
    item.texture = piece.get();
    const std::vector<SpriteDrawItem> items{item};
    auto draw = [&] {
        renderer->BeginFrame();
        renderer->BindTarget(*target_);
        renderer->Clear(Color::Black());
        renderer->DrawSprites(items, PixelCamera());
        Texture out(1, 1);
        target_->ReadInto(out);
        renderer->EndFrame();
        return out;
    };
    draw();
    piece->KeepOnlyAlpha();
    for (int i = 0; i < 6; ++i) {
        renderer->BeginFrame();
        renderer->EndFrame();
    }
    EXPECT_EQ(renderer->stats().textures.atlasTextures, 1);
    const int uploads = renderer->stats().textures.uploads;
    const Texture out = draw();
    EXPECT_EQ(renderer->stats().textures.uploads, uploads);
    EXPECT_TRUE(Near(out.GetPixel32(kSize / 2, kSize / 2), {0, 255, 0, 255}));

    piece.reset();
    for (int i = 0; i < 6; ++i) {
        renderer->BeginFrame();
        renderer->EndFrame();
    }
    EXPECT_EQ(renderer->stats().textures.atlasTextures, 0);
}

// Bands begun under a small budget are finished before the upload counts as complete, even
// when a later call's budget would have taken the texture whole: only then may it drop its
// colour.
TEST_F(GlFixture, ATextureBegunInBandsIsCompleteOnlyWithItsLastBand) {
    Texture large(300, 200);
    for (Color32& p : large.mutablePixels32())
        p = Color32(0, 0, 255, 255);
    large.set_dropsColourOnceUploaded(true);
    large.Apply();
    // Its storage in one call, or in two where the context makes no immutable storage.
    for (int k = renderer_->api().TexStorage2D ? 1 : 2; k > 0; --k)
        EXPECT_EQ(renderer_->PreloadTexture(large, 1000), platform::PreloadProgress::StorageMade);
    EXPECT_EQ(renderer_->PreloadTexture(large, 1000), platform::PreloadProgress::Partial);
    EXPECT_EQ(renderer_->PreloadTexture(large, size_t{1} << 20),
              platform::PreloadProgress::Complete);
    large.KeepOnlyAlpha();
    SpriteDrawItem item = Quad(0, 0, 32, 32, Color::White());
    item.texture = &large;
    const std::vector<SpriteDrawItem> items{item};
    const Texture out = Render(items);
    EXPECT_TRUE(Near(out.GetPixel32(kSize / 2, kSize / 2), {0, 0, 255, 255}));
}

}  // namespace
}  // namespace render_test
