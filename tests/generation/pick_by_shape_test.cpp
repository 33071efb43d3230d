// Picking follows each piece's own outline: a press on the transparent corner of one piece's
// box takes the neighbour whose tab shows there, and a press where no piece shows takes none.
#include <gtest/gtest.h>

#include <optional>

#include "board/piece_mask.h"
#include "generation/generator_fixture.h"

namespace {

using namespace generation_test;
using platform::Vector3;

struct PickByShape : GeneratorFixture {};

TEST_F(PickByShape, AClickTakesThePieceSeenThereNotTheBoxAroundIt) {
    game::PuzzleController* board = Generate(3, 2, Picture(400, 300, "a"));
    ASSERT_TRUE(board);
    const int count = static_cast<int>(board->pieces.size());
    // The whole picture laid aside as it fits together: every piece is loose, the tabs still
    // reach into their neighbours' boxes.
    for (int id = 0; id < count; ++id) {
        const Vector3 at = board->pieces[static_cast<size_t>(id)].transform->position();
        board->MovePiece(id, at + Vector3(20.0f, 0.0f, -0.01f * static_cast<float>(id + 1)), false,
                         0.0f);
    }
    ASSERT_EQ(board->movedPieces.size(), static_cast<size_t>(count));
    for (const game::PuzzlePiece& piece : board->pieces)
        EXPECT_TRUE(piece.Covers(piece.bounds().center));

    // A point in the box of the piece drawn on top (the last moved, nearest) where it is
    // transparent and a neighbour's tab shows; and one where no piece shows.
    const int top = count - 1;
    const platform::Bounds box = board->pieces[static_cast<size_t>(top)].bounds();
    std::optional<std::pair<Vector3, int>> tab;
    std::optional<Vector3> empty;
    constexpr int kSteps = 60;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const Vector3 p =
                box.min() + Vector3(box.size().x * i / kSteps, box.size().y * j / kSteps, 0.0f);
            if (board->pieces[static_cast<size_t>(top)].Covers(p))
                continue;
            int shown = -1;
            for (int id = 0; id < top; ++id) {
                if (board->pieces[static_cast<size_t>(id)].Covers(p))
                    shown = id;
            }
            if (shown >= 0 && !tab)
                tab.emplace(p, shown);
            if (shown < 0 && !empty && box.Contains(Vector3(p.x, p.y, box.center.z)))
                empty = p;
        }
    }
    ASSERT_TRUE(tab) << "a neighbour's tab reaches into the corner piece's box";
    EXPECT_EQ(board->PickablePieceAt(tab->first), tab->second);
    ASSERT_TRUE(empty) << "the corner piece's box has a corner no piece covers";
    EXPECT_EQ(board->PickablePieceAt(*empty), -1);
    EXPECT_EQ(board->PickablePieceAt(box.center), top);
}

// The mask keeps the outline: solid where the picture is, empty around it, a speck of
// see-through inside it no hole; a picture with nothing solid falls back to its box.
TEST(PieceMask, FollowsTheAlphaOfItsRectangle) {
    platform::Texture texture(40, 40, false);
    auto& pixels = texture.mutablePixels32();
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // A disc in the rectangle (8, 8)..(32, 32), with a see-through speck at its centre.
            const float dx = static_cast<float>(x) - 19.5f, dy = static_cast<float>(y) - 19.5f;
            const bool solid = dx * dx + dy * dy < 144.0f && !(x == 20 && y == 20);
            pixels[static_cast<size_t>(y * 40 + x)] = platform::Color32(9, 9, 9, solid ? 255 : 0);
        }
    }
    const game::PieceMask mask = game::PieceMask::FromAlpha(texture, {8.0f, 8.0f, 24.0f, 24.0f});
    EXPECT_FALSE(mask.empty());
    EXPECT_TRUE(mask.Covers(0.5f, 0.5f));
    EXPECT_TRUE(mask.Covers(0.2f, 0.5f));
    EXPECT_FALSE(mask.Covers(0.02f, 0.02f));
    EXPECT_FALSE(mask.Covers(0.98f, 0.98f));
    EXPECT_FALSE(mask.Covers(1.2f, 0.5f));
    EXPECT_FALSE(mask.Covers(-0.1f, 0.5f));

    platform::Texture clear(8, 8, false);
    for (auto& p : clear.mutablePixels32())
        p = platform::Color32(0, 0, 0, 0);
    const game::PieceMask none = game::PieceMask::FromAlpha(clear, {0.0f, 0.0f, 8.0f, 8.0f});
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none.Covers(0.1f, 0.1f));
    EXPECT_FALSE(none.Covers(1.5f, 0.1f));
}

}  // namespace
