// Golden pictures of a small board in each shape style: the pieces of a 4 x 3 cut, bevelled,
// laid out a little apart on a dark table so that every outline shows. A changed shape, bevel
// or block shows up as a changed picture. To look at them, or to accept an intended change,
// run with JIGSAW_WRITE_GOLDEN=1: the pictures are written to tests/golden/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "generation/picture_cut.h"
#include "generator_fixture.h"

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

Texture Exploded(const game::PictureCut& cut, int pictureHeight) {
    const int gap = 14, pad = 20;
    Texture out(480 + 3 * gap + 2 * pad, 360 + 2 * gap + 2 * pad);
    for (auto& p : out.mutablePixels32())
        p = Color32(40, 44, 52, 255);
    for (size_t k = 0; k < cut.cells.size(); ++k) {
        const game::PuzzleElement& e = cut.cells[k];
        const int j = static_cast<int>(k % cut.cols), i = static_cast<int>(k / cut.cols);
        // Rows from the bottom: the top row of cells moves up the most.
        const int ox = pad + e.blockX + j * gap;
        const int oy = pad + e.blockY + (cut.rows - 1 - i) * gap;
        for (int y = 0; y < e.texture->height(); ++y) {
            for (int x = 0; x < e.texture->width(); ++x) {
                const Color32 s =
                    e.texture->pixels32()[static_cast<size_t>(y) * e.texture->width() + x];
                Color32& d =
                    out.mutablePixels32()[static_cast<size_t>(oy + y) * out.width() + ox + x];
                auto over = [&](uint8_t src, uint8_t dst) {
                    return static_cast<uint8_t>((src * s.a + dst * (255 - s.a) + 127) / 255);
                };
                d = Color32(over(s.r, d.r), over(s.g, d.g), over(s.b, d.b), 255);
            }
        }
    }
    (void)pictureHeight;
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
    ExpectGolden(Exploded(cut, 360), "board_template.png");
}

TEST(BoardGolden, CurvesStyle) {
    const TexturePtr tab = GameTemplate();
    ASSERT_NE(tab, nullptr);
    const game::PictureCut cut =
        game::CutPicture(*ScenePicture(), *tab, SmallBoard(game::ShapeStyle::Curves));
    ExpectGolden(Exploded(cut, 360), "board_curves.png");
}

TEST(BoardGolden, WobblyStyle) {
    const TexturePtr tab = GameTemplate();
    ASSERT_NE(tab, nullptr);
    const game::PictureCut cut =
        game::CutPicture(*ScenePicture(), *tab, SmallBoard(game::ShapeStyle::Wobbly));
    ExpectGolden(Exploded(cut, 360), "board_wobbly.png");
}

}  // namespace
