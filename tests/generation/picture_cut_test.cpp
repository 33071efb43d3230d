// The cut as a plain function: a pinned hash of everything it returns for a fixed seed, the
// same pieces as the generator component cuts at the same clock reading, and its refusals.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "generation/picture_cut.h"
#include "generator_fixture.h"

namespace {

using namespace generation_test;

// Takes the running hash and returns the new one, so chained calls hash their data as one stream
// and their order matters. Overflow in the unsigned product wraps, and a size of 0 returns h
// unchanged.
uint64_t Fnv1a(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Smooth colours: any shift of a block by one pixel changes the hash.
TexturePtr SmoothPicture() {
    // Red and green span 0..255 over the 450 columns and 300 rows, so neighbouring pixels can
    // share a value there: columns 0 and 1 both give red 0. Blue changes with every single step
    // and tells them apart.
    return MakeTexture(450, 300, [](int x, int y) {
        return Color32(static_cast<uint8_t>(x * 255 / 449), static_cast<uint8_t>(y * 255 / 299),
                       static_cast<uint8_t>((x + y) % 256), 255);
    });
}

// Folds the cells in order into 16 hex digits. Edges and size go in before the pixels, so equal
// pixel data in another shape still hashes differently. Floats are hashed by their bytes, so even
// a last-bit change in a pivot or position shows.
std::string HashOf(const game::PictureCut& cut) {
    uint64_t h = 1469598103934665603ull;
    for (size_t index = 0; index < cut.cells.size(); ++index) {
        const game::PuzzleElement& e = cut.cells[index];
        const int header[6] = {
            e.top, e.left, e.bottom, e.right, e.texture->width(), e.texture->height()};
        h = Fnv1a(h, header, sizeof header);
        h = Fnv1a(h, e.texture->pixels32().data(), e.texture->pixels32().size() * sizeof(Color32));
        // One pixel per unit keeps the positions in picture pixels.
        const platform::Vector3 position = cut.PositionOf(index, 1);
        const float place[5] = {e.pivot.x, e.pivot.y, position.x, position.y, position.z};
        h = Fnv1a(h, place, sizeof place);
    }
    // Sixteen digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The request lists columns, rows, element base size and seed. The second cut also shows that the
// function seeds the draws itself: otherwise it would continue from where the first one left them.
TEST(PictureCut, PinnedHashOfAFixedSeed) {
    const game::PictureCut cut =
        game::CutPicture(*SmoothPicture(), *TabTemplate(), {3, 2, 200, 417});
    ASSERT_EQ(cut.cells.size(), 6u);
    EXPECT_EQ(HashOf(cut), "25ca7cd944a0b2b8");
    // The same inputs give the same pieces.
    EXPECT_EQ(HashOf(game::CutPicture(*SmoothPicture(), *TabTemplate(), {3, 2, 200, 417})),
              HashOf(cut));
}

TEST(PictureCut, PositionsAreTheCellCornersFromTheTopLeft) {
    // 800 x 600 in 4 x 3: cells of 200 x 200 pixels, 2 x 2 units at 100 pixels per unit.
    const game::PictureCut cut =
        game::CutPicture(*RandomTexture(800, 600, 5), *TabTemplate(), {4, 3, 200, 1});
    EXPECT_FLOAT_EQ(cut.cellSize.x, 200.0f);
    EXPECT_FLOAT_EQ(cut.cellSize.y, 200.0f);
    // 6 % 4 = 2 and 6 / 4 = 1, so x = 2 * 200 / 100 = 4 and y = -(1 * 200 / 100) = -2.
    const platform::Vector3 p = cut.PositionOf(6, 100);  // column 2, row 1
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.y, -2.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

// The component must add nothing of its own to the cut. Seed 58 has to match the fixed clock, and
// base 200 the generator's setting.
TEST_F(GeneratorFixture, GeneratorCutsWhatTheFunctionCutsForTheClocksMilliseconds) {
    platform::FixMilliseconds(58);
    ASSERT_NE(Generate(5, 4, Picture(500, 400, "same")), nullptr);
    const game::PictureCut cut =
        game::CutPicture(*Picture(500, 400), *TabTemplate(), {5, 4, 200, 58});
    ASSERT_EQ(generator->grid().size(), cut.cells.size());
    for (size_t k = 0; k < cut.cells.size(); ++k) {
        const game::PuzzleElement& a = generator->grid()[k];
        const game::PuzzleElement& b = cut.cells[k];
        EXPECT_EQ(std::make_tuple(a.top, a.left, a.bottom, a.right),
                  std::make_tuple(b.top, b.left, b.bottom, b.right))
            << "cell " << k;
        EXPECT_EQ(a.texture->pixels32(), b.texture->pixels32()) << "cell " << k;
        // Compared exactly, without a tolerance, because both sides should come from the same
        // calculation on the same inputs.
        EXPECT_EQ(a.pivot.x, b.pivot.x);
        EXPECT_EQ(a.pivot.y, b.pivot.y);
    }
}

// The function throws where the component clamps or warns: 0 rows become 2 in the generator, but a
// count of 0 is refused here. Callers with unchecked settings need ClampedToLimits first.
TEST(PictureCut, RefusesWhatCannotBeCut) {
    // A valid picture, so the next three throws come from the template or the counts.
    const TexturePtr picture = RandomTexture(200, 200, 3);
    const Texture empty(0, 0);
    EXPECT_THROW(game::CutPicture(*picture, empty, {2, 2, 200, 0}), std::invalid_argument);
    EXPECT_THROW(game::CutPicture(*picture, *TabTemplate(), {0, 2, 200, 0}), std::invalid_argument);
    EXPECT_THROW(game::CutPicture(*picture, *TabTemplate(), {2, -1, 200, 0}),
                 std::invalid_argument);
    // 35 x 35 cells of a 20 x 20 picture have no pixels.
    EXPECT_THROW(game::CutPicture(*RandomTexture(20, 20, 3), *TabTemplate(), {35, 35, 200, 0}),
                 std::invalid_argument);
}

// Each case gives a request and the grid and base it must become; the last is within the limits
// and stays as it is.
TEST(PictureCut, LimitsOfTheSettings) {
    struct Case {
        game::CutRequest in;
        int cols, rows, base;
    };
    // A 60-pixel-wide template: the base lies in 120..240.
    const Case cases[] = {
        {{1, 50, 50, 0}, 2, 35, 120},
        {{35, 2, 300, 0}, 35, 2, 240},
        {{7, 9, 200, 0}, 7, 9, 200},
    };
    for (const Case& c : cases) {
        const game::CutRequest out = game::ClampedToLimits(c.in, 60);
        EXPECT_EQ(out.cols, c.cols);
        EXPECT_EQ(out.rows, c.rows);
        EXPECT_EQ(out.elementBaseSize, c.base);
    }
    // Pixels per unit has its own limit function because it isn't part of a cut request; it only
    // matters when positions are turned into units.
    EXPECT_EQ(game::ClampedPixelsPerUnit(5), 10);
    EXPECT_EQ(game::ClampedPixelsPerUnit(5000), 1024);
    EXPECT_EQ(game::BoardNameOf("cat", 4, 3), "Puzzle_cat_4x3");
    EXPECT_EQ(game::PieceNameOf(2, 1), "piece_2x1");
}

}  // namespace
