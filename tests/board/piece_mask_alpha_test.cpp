// A piece's pick shape made after its colour went with its upload: the kept alpha gives the
// same shape as the whole picture did.

#include <gtest/gtest.h>

#include "board/piece_mask.h"

namespace {

TEST(PieceMaskOfKeptAlpha, FollowsTheSameOutlineAsTheWholePicture) {
    // A disc on a transparent square.
    platform::Texture whole(40, 30, false);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int dx = x - 20, dy = y - 15;
            const uint8_t a = dx * dx + dy * dy < 12 * 12 ? 255 : 0;
            whole.mutablePixels32()[static_cast<size_t>(y * 40 + x)] =
                platform::Color32(10, 20, 30, a);
        }
    }
    platform::Texture kept = whole;
    kept.KeepOnlyAlpha();
    ASSERT_TRUE(kept.pixels32().empty());
    const platform::Rect rects[] = {{0, 0, 40, 30}, {5, 3, 30, 24}};
    for (const platform::Rect& rect : rects) {
        const game::PieceMask a = game::PieceMask::FromAlpha(whole, rect);
        const game::PieceMask b = game::PieceMask::FromAlpha(kept, rect);
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(a.width(), b.width());
        EXPECT_EQ(a.height(), b.height());
        for (float v = 0.01f; v < 1.0f; v += 0.05f)
            for (float u = 0.01f; u < 1.0f; u += 0.05f)
                EXPECT_EQ(a.Covers(u, v), b.Covers(u, v)) << u << ", " << v;
    }
    // The centre is solid, a corner of the box is not.
    const game::PieceMask m = game::PieceMask::FromAlpha(kept, {0, 0, 40, 30});
    EXPECT_TRUE(m.Covers(0.5f, 0.5f));
    EXPECT_FALSE(m.Covers(0.02f, 0.02f));
}

}  // namespace
