/*
 * Draws short strings with TextRenderer and judges the textures by their pixels: glyphs are white
 * with their shape in the alpha, row 0 is the bottom, and a repeated request gives back the same
 * texture. Measure and two small scans turn a picture into numbers, and the bounds are loose
 * because exact shapes depend on the font. Each test makes its own renderer, so cache counts and
 * errors start fresh.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/text/text_renderer.h"

namespace render_test {
namespace {

using platform::TextAlignment;
using platform::TextRenderer;

// minX starts above and maxX below any real column, so the first covered pixel sets both. For a
// picture with nothing in it they keep those values and allWhite stays true, so allWhite means
// something only together with covered.
struct Coverage {
    int covered = 0;
    int minX = 1 << 30, maxX = -1;
    bool allWhite = true;
};

Coverage Measure(const platform::Texture& t) {
    Coverage c;
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            platform::Color32 p = t.GetPixel32(x, y);
            // Clear pixels are skipped before the colour check: only pixels that show have to be
            // white.
            if (p.a == 0)
                continue;
            ++c.covered;
            c.minX = std::min(c.minX, x);
            c.maxX = std::max(c.maxX, x);
            if (p.r != 255 || p.g != 255 || p.b != 255)
                c.allWhite = false;
        }
    }
    return c;
}

TEST(Text, RendersWhiteGlyphsWithAlphaAndCaches) {
    TextRenderer text;
    ASSERT_TRUE(text.ok()) << text.error();
    auto label = text.Render("Jigsaw 42", 32);
    ASSERT_TRUE(label);
    EXPECT_GT(label->width(), 100);
    EXPECT_GE(label->height(), 32);
    Coverage c = Measure(*label);
    EXPECT_GT(c.covered, 200);
    EXPECT_TRUE(c.allWhite);
    EXPECT_EQ(text.Render("Jigsaw 42", 32), label);  // cached
    EXPECT_NE(text.Render("Jigsaw 42", 16), label);
    EXPECT_LT(text.Render("Jigsaw 42", 16)->width(), label->width());
    // The size is part of what the cache looks up: 32 and 16 made one entry each, and the repeated
    // requests added none.
    EXPECT_EQ(text.cacheSize(), 2u);

    // "g" hangs below the line: its tail sits in the lower rows (row 0 is the bottom).
    auto g = text.Render("g", 40);
    // Scans upwards and stops at the first row with a pixel more than half opaque, so a faint
    // smoothed edge does not count; -1 means no such row.
    int lowest = -1;
    for (int y = 0; y < g->height() && lowest < 0; ++y) {
        for (int x = 0; x < g->width(); ++x) {
            if (g->GetPixel32(x, y).a > 128) {
                lowest = y;
                break;
            }
        }
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LT(lowest, g->height() / 3);
}

TEST(Text, AlignmentPlacesShortLinesAndEmptyTextIsOneLineHigh) {
    TextRenderer text;
    ASSERT_TRUE(text.ok()) << text.error();
    const std::string lines = "a\nwide line of text";
    auto left = text.Render(lines, 24, TextAlignment::Left);
    auto right = text.Render(lines, 24, TextAlignment::Right);
    ASSERT_TRUE(left && right);
    // The short first line is at the top of the picture (the highest rows).
    auto firstLineMinX = [](const platform::Texture& t) {
        // Only the top quarter of the rows is scanned, which stays inside the first of two lines.
        // The width comes back when nothing is found there.
        int minX = t.width();
        for (int y = t.height() * 3 / 4; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                if (t.GetPixel32(x, y).a > 64)
                    minX = std::min(minX, x);
            }
        }
        return minX;
    };
    EXPECT_LT(firstLineMinX(*left), 5);
    EXPECT_GT(firstLineMinX(*right), left->width() / 2);

    // Empty text still gives a texture, not null: no columns, but the height of a line.
    auto empty = text.Render("", 24);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->height(), text.LineHeight(24));
    EXPECT_GT(text.Measure("abc", 24).x, 0.0f);
}

TEST(Text, CacheKeepsTheMostRecentlyUsed) {
    TextRenderer text("", 2);
    ASSERT_TRUE(text.ok());
    auto a = text.Render("a", 12);
    text.Render("b", 12);
    EXPECT_EQ(text.Render("a", 12), a);  // a is now the most recent
    text.Render("c", 12);                // b goes
    EXPECT_EQ(text.cacheSize(), 2u);
    // The same texture as at the start, so the third string pushed out b, although a was drawn
    // first.
    EXPECT_EQ(text.Render("a", 12), a);
}

TEST(Text, AMissingFontIsAClearError) {
    // The capture has to exist before the renderer, since the font fails while the renderer is
    // being made.
    platform::LogCapture log;
    TextRenderer text("/nonexistent/font.ttf");
    EXPECT_FALSE(text.ok());
    EXPECT_NE(text.error().find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_EQ(text.Render("x", 12), nullptr);
    // One error in all: the Render call on the failed renderer returns null without logging again.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
}

}  // namespace
}  // namespace render_test
