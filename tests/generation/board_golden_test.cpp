// Golden pictures of a small board in each shape style: the pieces of a 4 x 3 cut, drawn
// bevelled, laid out a little apart on a dark table so that every outline shows. A changed shape,
// bevel or block shows up as a changed picture. To look at them, or to accept an intended change,
// run with JIGSAW_WRITE_GOLDEN=1: the pictures are written to tests/golden/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "generation/picture_cut.h"
#include "generator_fixture.h"
#include "platform/render/camera_matrices.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_target.h"
#include "platform/window/window.h"
#include "support/mesa_driver_kept.h"

namespace {

using namespace generation_test;

// Soft bands of colour with a few discs: enough structure to see the bevel on.
TexturePtr ScenePicture() {
    return MakeTexture(480, 360, [](int x, int y) {
        const float fx = x / 480.0f, fy = y / 360.0f;
        float r = 0.25f + 0.5f * fy, g = 0.45f + 0.3f * std::sin(fx * 6.0f), b = 0.7f - 0.4f * fy;
        const float dx = fx - 0.3f, dy = fy - 0.6f;
        if (dx * dx + dy * dy < 0.02f) {
            r = 0.95f;
            g = 0.8f;
            b = 0.2f;
        }
        if (std::fabs(fx - 0.7f) < 0.08f && fy < 0.45f) {
            r = 0.6f;
            g = 0.2f;
            b = 0.2f;
        }
        return platform::ToColor32(Color{r, g, b, 1.0f});
    });
}

// The pieces drawn as the game draws them (the bevel comes from each outline as it is
// drawn), one picture pixel to a screen pixel, into an off-screen target.
Texture Exploded(const game::PictureCut& cut) {
    const int gap = 14, pad = 20;
    const int width = 480 + 3 * gap + 2 * pad, height = 360 + 2 * gap + 2 * pad;
    platform::WindowSettings settings;
    settings.headless = true;
    settings.width = width;
    settings.height = height;
    std::string error;
    auto window = platform::Window::Create(settings, &error);
    EXPECT_TRUE(window) << error;
    auto renderer =
        window ? platform::GlRenderer::Create(&platform::Window::GetProcAddress, {}, &error)
               : nullptr;
    EXPECT_TRUE(renderer) << error;
    auto target =
        renderer ? platform::RenderTarget::Create(*renderer, width, height, &error) : nullptr;
    EXPECT_TRUE(target) << error;
    Texture out(width, height);
    if (!target)
        return out;
    std::vector<platform::SpriteDrawItem> items;
    for (size_t k = 0; k < cut.cells.size(); ++k) {
        const game::PuzzleElement& e = cut.cells[k];
        const int j = static_cast<int>(k % cut.cols), i = static_cast<int>(k / cut.cols);
        // Rows from the bottom: the top row of cells moves up the most.
        const float x0 = static_cast<float>(pad + e.blockX + j * gap);
        const float y0 = static_cast<float>(pad + e.blockY + (cut.rows - 1 - i) * gap);
        const float x1 = x0 + static_cast<float>(e.texture->width());
        const float y1 = y0 + static_cast<float>(e.texture->height());
        platform::SpriteDrawItem item;
        item.texture = e.texture.get();
        item.corners = {platform::Vector3(x0, y0, 0), platform::Vector3(x1, y0, 0),
                        platform::Vector3(x1, y1, 0), platform::Vector3(x0, y1, 0)};
        item.relief = {platform::ReliefKind::Bevel, cut.relief.bevel};
        items.push_back(item);
    }
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    renderer->BeginFrame();
    renderer->BindTarget(*target);
    renderer->Clear(platform::ToColor(Color32(40, 44, 52, 255)));
    renderer->DrawSprites(
        items, platform::OrthographicViewProjection(
                   {w / 2, h / 2, -10}, platform::IdentityRotation(), h / 2, w / 2 / (h / 2)));
    target->ReadInto(out);
    renderer->EndFrame();
    for (Color32& p : out.mutablePixels32())
        p.a = 255;
    return out;
}

void ExpectGolden(const Texture& picture, const std::string& name) {
    const std::string path = std::string(JIGSAW_SOURCE_DIR) + "/tests/golden/" + name;
    if (std::getenv("JIGSAW_WRITE_GOLDEN")) {
        platform::SavePNGFile(path, picture);
        GTEST_SKIP() << "wrote " << path;
    }
    platform::DecodedImage golden = platform::LoadImageFile(path);
    ASSERT_TRUE(golden) << golden.error;
    ASSERT_EQ(golden.texture->width(), picture.width());
    ASSERT_EQ(golden.texture->height(), picture.height());
    size_t off = 0;
    for (size_t k = 0; k < picture.pixels32().size(); ++k) {
        const Color32 a = picture.pixels32()[k], b = golden.texture->pixels32()[k];
        off += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 2;
    }
    EXPECT_EQ(off, 0u) << name << ": " << off << " pixels differ";
}

game::CutRequest SmallBoard(game::ShapeStyle style) {
    game::CutRequest r;
    r.cols = 4;
    r.rows = 3;
    r.elementBaseSize = 200;
    r.seed = 31;
    r.style = style;
    r.bevel = true;
    return r;
}

TexturePtr GameTemplate() {
    platform::DecodedImage d = platform::LoadImageFile(std::string(JIGSAW_SOURCE_DIR) +
                                                       "/assets/textures/tab_template.png");
    return d.texture;
}

TEST(BoardGolden, TemplateStyle) {
    const TexturePtr tab = GameTemplate();
    ASSERT_NE(tab, nullptr);
    const game::PictureCut cut =
        game::CutPicture(*ScenePicture(), *tab, SmallBoard(game::ShapeStyle::Template));
    ExpectGolden(Exploded(cut), "board_template.png");
}

TEST(BoardGolden, CurvesStyle) {
    const TexturePtr tab = GameTemplate();
    ASSERT_NE(tab, nullptr);
    const game::PictureCut cut =
        game::CutPicture(*ScenePicture(), *tab, SmallBoard(game::ShapeStyle::Curves));
    ExpectGolden(Exploded(cut), "board_curves.png");
}

TEST(BoardGolden, WobblyStyle) {
    const TexturePtr tab = GameTemplate();
    ASSERT_NE(tab, nullptr);
    const game::PictureCut cut =
        game::CutPicture(*ScenePicture(), *tab, SmallBoard(game::ShapeStyle::Wobbly));
    ExpectGolden(Exploded(cut), "board_wobbly.png");
}

}  // namespace
