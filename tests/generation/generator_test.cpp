/*
 * Checks what the puzzle generator builds from a picture: the clamped settings, the grid of
 * elements, the scene objects and their sprites, and the refusals. A test normally sets fields on
 * the fixture's generator, calls Generate, and reads the outcome from the returned board, from
 * generator->grid() or from the log. Settings have to be in place before Generate, and they stay
 * on the generator for a second cut in the same test. Grid cells and board children share one
 * row-major index, so the cell in column j of row i is number i * cols + j. Edge layouts repeat
 * because the fixture fixes the clock's milliseconds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generator_fixture.h"
#include "platform/random.h"
#include "platform/scene/renderer.h"

namespace {

using namespace generation_test;
using platform::Vector3;

// One row of the clamping table. The cases fill it by position, so the order of the fields
// matters: four settings as given, then the same four as they should read after the cut.
struct ClampCase {
    int cols, rows, pixelsPerUnit, elementBaseSize;
    int wantCols, wantRows, wantPixelsPerUnit, wantBase;
};

// Joins the fixture with a table row, so that every case runs on its own engine and generator and
// no clamped value carries over to the next.
class GeneratorClamping : public GeneratorFixture,
                          public ::testing::WithParamInterface<ClampCase> {};

// The clamped values are read back from the generator's own fields, because the cut writes them
// there instead of only using them internally.
TEST_P(GeneratorClamping, OutOfRangeSettingsAreClampedAndKept) {
    const ClampCase& c = GetParam();
    // The wanted base sizes 120 and 240 are two and four times this width, so a template of
    // another width would make the table meaningless; the test stops here in that case.
    ASSERT_EQ(TabTemplate()->width(), 60);
    generator->pixelsPerUnit = c.pixelsPerUnit;
    generator->elementBaseSize = c.elementBaseSize;
    // At the largest grid of 35 cells a side, 700 pixels still leave 20 per cell, so the clamped
    // cases get a board instead of the refusal for small pictures.
    ASSERT_NE(Generate(c.cols, c.rows, Picture(700, 700)), nullptr);
    EXPECT_EQ(generator->cols, c.wantCols);
    EXPECT_EQ(generator->rows, c.wantRows);
    EXPECT_EQ(generator->pixelsPerUnit, c.wantPixelsPerUnit);
    EXPECT_EQ(generator->elementBaseSize, c.wantBase);
    // The grid has to be built from the clamped counts: the first case asks for 1 x 50 and gets 2
    // x 35 = 70 cells.
    EXPECT_EQ(generator->grid().size(), static_cast<size_t>(c.wantCols * c.wantRows));
}

// The first two cases push each setting past one end of its range, with columns and rows going
// opposite ways so that swapped limits would show. The third lies inside all ranges and must come
// back unchanged.
INSTANTIATE_TEST_SUITE_P(Settings, GeneratorClamping,
                         ::testing::Values(ClampCase{1, 50, 5, 50, 2, 35, 10, 120},
                                           ClampCase{40, 0, 5000, 300, 35, 2, 1024, 240},
                                           ClampCase{4, 3, 100, 200, 4, 3, 100, 200}));

TEST_F(GeneratorFixture, BoardAndPiecesAreNamedRowByRow) {
    game::PuzzleController* board = Generate(4, 3, Picture(800, 600, "cat"));
    ASSERT_NE(board, nullptr);
    platform::GameObject& object = board->gameObject();
    EXPECT_EQ(object.name(), "Puzzle_cat_4x3");
    EXPECT_EQ(object.transform().parent(), nullptr);
    // Stops the test on a wrong count, since the loop below indexes the children directly.
    ASSERT_EQ(object.transform().childCount(), 12);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(object.transform().GetChild(i * 4 + j)->gameObject().name(),
                      "piece_" + std::to_string(j) + "x" + std::to_string(i));
        }
    }
    // The same rule with the numbers written out: child 6 of a board 4 wide is row 1, column 2,
    // and the name puts the column first.
    EXPECT_EQ(object.transform().GetChild(6)->gameObject().name(), "piece_2x1");
    EXPECT_EQ(board->pieces.size(), 12u);
    EXPECT_EQ(generator->puzzle.get(), board);
}

// Half of 1001 is 500.5, which goes to the even neighbour 500; rounding halves up would give 501.
// The height, 300, is exact.
TEST_F(GeneratorFixture, ScaledPictureKeepsItsNameAndRoundsHalvesToEven) {
    generator->imageScale = 0.5f;
    game::PuzzleController* board = Generate(4, 3, Picture(1001, 600, "cat"));
    ASSERT_NE(board, nullptr);
    // The name is the save key: two pictures of one grid must not share their progress.
    EXPECT_EQ(board->gameObject().name(), "Puzzle_cat_4x3");
    EXPECT_EQ(generator->GetSourceImage()->name(), "cat");
    EXPECT_EQ(generator->GetSourceImage()->width(), 500);
    EXPECT_EQ(generator->GetSourceImage()->height(), 300);
}

TEST_F(GeneratorFixture, PiecesSitOnTheirCellsWithPivotAtTheSquaresCorner) {
    game::PuzzleController* board = Generate(4, 3, Picture(800, 600));
    ASSERT_NE(board, nullptr);
    // Child 6 is column 2, row 1. A cell is 800 / 4 = 200 pixels, or 2 units at 100 pixels per
    // unit, which puts the piece at x = 2 * 2 and y = -1 * 2; rows run downwards from the board's
    // origin.
    platform::Transform& piece = *board->gameObject().transform().GetChild(6);
    const Vector3 p = piece.position();
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.y, -2.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);

    // Each cell's square spans exactly 2 x 2 units from the piece's origin right and down.
    const float ratio = 800.0f / 4.0f / 200.0f;
    // ratio is the number of image pixels per element pixel, here 200 / 200 = 1. The grid and the
    // children are walked with the same k, which also proves that they are in the same order.
    for (size_t k = 0; k < generator->grid().size(); ++k) {
        const game::PuzzleElement& e = generator->grid()[k];
        auto* renderer = board->gameObject()
                             .transform()
                             .GetChild(static_cast<int>(k))
                             ->gameObject()
                             .GetComponent<platform::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        const platform::Sprite& sprite = *renderer->sprite();
        EXPECT_EQ(sprite.texture, e.texture);
        EXPECT_EQ(sprite.pixelsPerUnit, 100.0f);
        EXPECT_EQ(sprite.rect.width, static_cast<float>(e.texture->width()));
        // The pivot is a fraction of the block: the left margin over the width, and one minus the
        // top margin over the height, because pivots count from the bottom. A tab on the left or
        // top widens that margin and moves the pivot inwards, so the square's corner stays on the
        // cell.
        EXPECT_FLOAT_EQ(e.pivot.x, ratio * (e.pixelOffset.x / e.texture->width()));
        EXPECT_FLOAT_EQ(e.pivot.y, 1.0f - ratio * (e.pixelOffset.y / e.texture->height()));
        EXPECT_EQ(e.texture->wrapMode(), platform::TextureWrapMode::Clamp);
        // The block is the mask's size in image pixels, truncated.
        EXPECT_EQ(e.texture->width(), static_cast<int>(ratio * e.maskWidth));
        EXPECT_EQ(e.texture->height(), static_cast<int>(ratio * e.maskHeight));
    }
}

// An edge value of 0 is flat, and 1 and -1 are the two interlocking shapes. Neighbours must hold
// opposite signs on their shared edge, or two tabs or two blanks would meet.
TEST_F(GeneratorFixture, EdgesAreFlatOutsideAndInterlockInside) {
    const int cols = 7, rows = 5;
    ASSERT_NE(Generate(cols, rows, Picture(700, 500)), nullptr);
    const auto& grid = generator->grid();
    int tabs = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const game::PuzzleElement& e = grid[static_cast<size_t>(i * cols + j)];
            if (i == 0) {
                EXPECT_EQ(e.top, 0);
            }
            if (j == 0) {
                EXPECT_EQ(e.left, 0);
            }
            if (i == rows - 1) {
                EXPECT_EQ(e.bottom, 0);
            }
            if (j == cols - 1) {
                EXPECT_EQ(e.right, 0);
            }
            // Looking only right and down visits each inner edge once: 6 * 5 = 30 upright ones and
            // 7 * 4 = 28 level ones, the 58 used below.
            if (j + 1 < cols) {
                const auto& r = grid[static_cast<size_t>(i * cols + j + 1)];
                EXPECT_NE(e.right, 0);
                EXPECT_EQ(r.left, -e.right);
                tabs += e.right == 1;
            }
            if (i + 1 < rows) {
                const auto& b = grid[static_cast<size_t>((i + 1) * cols + j)];
                EXPECT_NE(e.bottom, 0);
                EXPECT_EQ(b.top, -e.bottom);
                tabs += e.bottom == 1;
            }
        }
    }
    // 58 inner edges: both kinds occur.
    EXPECT_GT(tabs, 0);
    EXPECT_LT(tabs, 58);
}

// The draws come in row-major order, bottom before right, from a generator seeded with the
// clock's milliseconds.
TEST_F(GeneratorFixture, EdgesFollowTheSeededDraws) {
    ASSERT_NE(Generate(3, 2, Picture(600, 400)), nullptr);
    // Generate has already used up draws, so the seed is set again afterwards to replay the same
    // sequence from its start.
    platform::Random::InitState(321);
    const auto& g = generator->grid();
    // Maps a draw of -1 to -1 and a draw of 0 to 1. The result is odd, so an inner edge can't come
    // out flat.
    auto draw = [] { return 2 * platform::Random::Range(-1, 1) + 1; };
    EXPECT_EQ(g[0].bottom, draw());
    EXPECT_EQ(g[0].right, draw());
    EXPECT_EQ(g[1].bottom, draw());
    EXPECT_EQ(g[1].right, draw());
    // Cell 2 is in the last column and draws only its bottom; cells 3 and 4 are in the last row
    // and draw only their right. Outer edges take no draw, as one would shift all the values after
    // it.
    EXPECT_EQ(g[2].bottom, draw());
    EXPECT_EQ(g[3].right, draw());
    EXPECT_EQ(g[4].right, draw());
}

TEST_F(GeneratorFixture, SameMillisecondsGiveTheSameLayout) {
    // Bottom and right are enough to describe a layout, since top and left are either flat or the
    // negated edge of a neighbour.
    auto layout = [&] {
        std::string s;
        for (const auto& e : generator->grid())
            s += std::to_string(e.bottom) + std::to_string(e.right) + ",";
        return s;
    };
    ASSERT_NE(Generate(6, 6, Picture(600, 600)), nullptr);
    const std::string first = layout();
    ASSERT_NE(Generate(6, 6, Picture(600, 600)), nullptr);
    EXPECT_EQ(layout(), first);
    // Guards against a layout that ignores the clock, which would pass the equality check above as
    // well.
    platform::FixMilliseconds(322);
    ASSERT_NE(Generate(6, 6, Picture(600, 600)), nullptr);
    EXPECT_NE(layout(), first);
}

// A puzzle cut before is cut again from its own seed, whatever the clock reads then; the cut
// after it seeds from the clock again. Each board tells the seed it was cut with.
TEST_F(GeneratorFixture, ASeedGivenForTheNextCutRepeatsThatCutOnce) {
    auto layout = [&] {
        std::string s;
        for (const auto& e : generator->grid())
            s += std::to_string(e.bottom) + std::to_string(e.right) + ",";
        return s;
    };
    platform::FixMilliseconds(417);
    ASSERT_NE(Generate(6, 6, Picture(600, 600)), nullptr);
    const std::string cut417 = layout();
    EXPECT_EQ(generator->puzzleSeed(), 417);
    platform::FixMilliseconds(90);
    ASSERT_NE(Generate(6, 6, Picture(600, 600)), nullptr);
    const std::string cut90 = layout();
    // If both seeds gave the same layout, the comparisons below could not tell which seed had been
    // used.
    ASSERT_NE(cut90, cut417);

    // The clock still reads 90 here, so a layout equal to cut417 can only come from the given
    // seed. The cut after it gets no seed and must return to 90, which shows that the given one is
    // used up by a single cut.
    generator->SeedNextCut(417);
    ASSERT_NE(Generate(6, 6, Picture(600, 600)), nullptr);
    EXPECT_EQ(layout(), cut417);
    EXPECT_EQ(generator->puzzleSeed(), 417);
    ASSERT_NE(Generate(6, 6, Picture(600, 600)), nullptr);
    EXPECT_EQ(layout(), cut90);
    EXPECT_EQ(generator->puzzleSeed(), 90);
}

TEST_F(GeneratorFixture, ShadowsAreTintedSoftShadowsBehindThePieces) {
    generator->useShadows = true;
    auto material = std::make_shared<platform::Material>();
    material->name = "custom";
    // Set so that the test can tell the renderers apart: the piece must use this very material and
    // its shadow must not.
    generator->material = material;
    game::PuzzleController* board = Generate(3, 2, Picture(600, 400));
    ASSERT_NE(board, nullptr);
    for (int k = 0; k < 6; ++k) {
        platform::Transform& piece = *board->gameObject().transform().GetChild(k);
        ASSERT_EQ(piece.childCount(), 1);
        platform::GameObject& shadow = piece.GetChild(0)->gameObject();
        EXPECT_EQ(shadow.name(), piece.gameObject().name() + "_Shadow");
        const Vector3 local = shadow.transform().localPosition();
        EXPECT_FLOAT_EQ(local.x, 0.1f);
        EXPECT_FLOAT_EQ(local.y, -0.1f);
        // The shadow is kept behind its piece in two ways, by a larger z and by the lower sorting
        // order checked below.
        EXPECT_FLOAT_EQ(local.z, 1.0f);
        auto* sr = shadow.GetComponent<platform::SpriteRenderer>();
        ASSERT_NE(sr, nullptr);
        EXPECT_EQ(sr->color().a, 0.5f);
        EXPECT_EQ(sr->color().r, 0.0f);
        EXPECT_EQ(sr->sortingOrder(), -1);
        EXPECT_NE(sr->sharedMaterial(), material);
        auto* own = piece.gameObject().GetComponent<platform::SpriteRenderer>();
        EXPECT_EQ(own->sharedMaterial(), material);
        // The piece's own picture drawn as a blurred outline, no second picture: larger
        // than the piece by the blur's reach.
        EXPECT_EQ(sr->sprite()->texture, own->sprite()->texture);
        EXPECT_EQ(sr->sprite()->relief.kind, platform::ReliefKind::Shadow);
        EXPECT_GT(sr->sprite()->relief.radius, 0.0f);
        EXPECT_EQ(own->sprite()->relief.kind, platform::ReliefKind::None);
        const platform::Bounds pieceBox = own->bounds();
        const platform::Bounds shadowBox = sr->bounds();
        EXPECT_GT(shadowBox.size().x, pieceBox.size().x);
        EXPECT_GT(shadowBox.size().y, pieceBox.size().y);
        // The blur must grow the box evenly on all sides, so the centres differ only by the
        // shadow's offset of 0.1 right and 0.1 down, within 0.02 units.
        EXPECT_NEAR(shadowBox.center.x - pieceBox.center.x, 0.1f, 0.02f);
        EXPECT_NEAR(shadowBox.center.y - pieceBox.center.y, -0.1f, 0.02f);
    }
}

TEST_F(GeneratorFixture, TheBevelIsDrawnFromTheOutlineAndNotBakedIntoThePicture) {
    const TexturePtr picture = Picture(600, 400);
    generator->bevel = false;
    ASSERT_NE(Generate(3, 2, picture), nullptr);
    // Holds copies of the pixels, because the second cut fills the grid anew. Both cuts run at the
    // same fixed milliseconds and so have the same outlines, which leaves the bevel setting as the
    // only difference.
    std::vector<platform::PixelBuffer> plain;
    for (const game::PuzzleElement& cell : generator->grid())
        plain.push_back(cell.texture->pixels32());
    generator->bevel = true;
    game::PuzzleController* board = Generate(3, 2, picture);
    ASSERT_NE(board, nullptr);
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(generator->grid()[static_cast<size_t>(k)].texture->pixels32() ==
                    plain[static_cast<size_t>(k)])
            << k;
        auto* sr = board->gameObject()
                       .transform()
                       .GetChild(k)
                       ->gameObject()
                       .GetComponent<platform::SpriteRenderer>();
        ASSERT_NE(sr, nullptr);
        EXPECT_EQ(sr->sprite()->relief.kind, platform::ReliefKind::Bevel);
        EXPECT_GT(sr->sprite()->relief.radius, 0.0f);
    }
}

// The values are set before the cut, as the board receives them while it is being made.
TEST_F(GeneratorFixture, SettingsAreCopiedToThePreparedBoard) {
    generator->allowedDistance = 0.3f;
    generator->allowedRotation = 25.0f;
    generator->randomizeRotation = true;
    game::PuzzleController* board = Generate(2, 2, Picture(400, 400));
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->IsPrepared());
    EXPECT_EQ(board->allowedDistance, 0.3f);
    EXPECT_EQ(board->allowedRotation, 25.0f);
    EXPECT_TRUE(board->randomizeRotation);
}

TEST_F(GeneratorFixture, PictureTooSmallForTheGridWarnsAndMakesNoBoard) {
    // Has to exist before Generate runs in order to catch the warning.
    platform::LogCapture log;
    // 20 pixels over 35 cells is less than one pixel per cell. This is reported by a warning and a
    // null result, not by an exception as for a missing picture or template.
    EXPECT_EQ(Generate(35, 35, Picture(20, 20)), nullptr);
    ASSERT_EQ(log.Count(platform::LogLevel::Warning), 1);
    // rfind with position 0 can match only at the start, so this tests the beginning of the text.
    EXPECT_EQ(log.entries()[0].text.rfind("SOMETHING WENT WRONG! \n", 0), 0u);
    EXPECT_TRUE(log.ContainsText("too small"));
    EXPECT_FALSE(generator->puzzle);
    EXPECT_EQ(AnyBoardObject(), nullptr);
}

TEST_F(GeneratorFixture, MissingTemplateOrPictureIsTheCallersError) {
    // The template is still set at this point, so the exception is due to the picture alone; the
    // second check then has a picture and no template.
    EXPECT_THROW(generator->CreatePuzzleFromImage(nullptr), std::invalid_argument);
    generator->subElement = nullptr;
    EXPECT_THROW(Generate(2, 2, Picture(100, 100)), std::invalid_argument);
    EXPECT_EQ(AnyBoardObject(), nullptr);
}

// The pieces tile the picture: where they overlap (a tab in its neighbour's blank) their
// alphas add up to one, and every piece pixel has the picture's colour. With one image pixel
// per element pixel the blocks and masks line up exactly.
TEST_F(GeneratorFixture, PiecesTileThePicture) {
    // The picture is 360 x 240, so a cell covers 120 image pixels for 120 element pixels. It is
    // made opaque so that a piece's alpha is the mask's share alone.
    const int cols = 3, rows = 2, base = 120;
    generator->elementBaseSize = base;
    TexturePtr picture = Picture(cols * base, rows * base);
    for (Color32& p : picture->mutablePixels32())
        p.a = 255;
    ASSERT_NE(Generate(cols, rows, picture), nullptr);
    const int W = picture->width();
    std::vector<int> coverage(static_cast<size_t>(W * picture->height()), 0);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const game::PuzzleElement& e = generator->grid()[static_cast<size_t>(i * cols + j)];
            const Texture& t = *e.texture;
            // Finds the block's lower left corner in the picture, whose rows count from the bottom
            // while the grid's count from the top. The cell in row 0 starts at 240 - 120 = 120,
            // and the left and bottom margins move the block out from there.
            const int px = j * base - static_cast<int>(e.pixelOffset.x);
            const int py =
                picture->height() - (i + 1) * base - static_cast<int>(e.pixelOffset.height);
            for (int y = 0; y < t.height(); ++y) {
                for (int x = 0; x < t.width(); ++x) {
                    const size_t at = static_cast<size_t>(py + y) * W + px + x;
                    const Color32 c = t.pixels32()[static_cast<size_t>(y) * t.width() + x];
                    const Color32 s = picture->pixels32()[at];
                    // Compared whatever the alpha is, so the see-through pixels of a block must
                    // carry the picture's colour too.
                    ASSERT_EQ(std::tie(c.r, c.g, c.b), std::tie(s.r, s.g, s.b));
                    coverage[at] += c.a;
                }
            }
        }
    }
    // Where a tab's soft rim gives 100, the neighbour's blank must give 155. The tolerance of 1
    // allows for rounding in the two alphas; a gap or a doubled pixel would be far outside it.
    for (size_t k = 0; k < coverage.size(); ++k)
        ASSERT_NEAR(coverage[k], 255, 1) << "pixel " << k % W << ", " << k / W;
}

}  // namespace
