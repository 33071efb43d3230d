#include "generation/puzzle_element.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "generation_helpers.h"

namespace {

using game::PuzzleElement;
using namespace generation_test;

// Alpha of template pixel (x, y) of a subW-wide template.
float TemplateAlpha(const PixelArray& pixels, int width, int x, int y) {
    return pixels[static_cast<size_t>(y) * width + x].a;
}

struct SizeCase {
    int top, left, bottom, right, base;
    int maskWidth, maskHeight;
    platform::Rect offset;
};

class PuzzleElementSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PuzzleElementSizes, MarginsComeOnlyFromTabs) {
    const SizeCase& c = GetParam();
    auto tab = DistinctAlphaTemplate(60, 40);
    TemplateArrays a = ArraysOf(*tab);
    PuzzleElement e(c.top, c.left, c.bottom, c.right, c.base, *tab, a.top, a.left);
    EXPECT_EQ(e.maskWidth, c.maskWidth);
    EXPECT_EQ(e.maskHeight, c.maskHeight);
    EXPECT_EQ(e.pixelOffset.x, c.offset.x);
    EXPECT_EQ(e.pixelOffset.y, c.offset.y);
    EXPECT_EQ(e.pixelOffset.width, c.offset.width);
    EXPECT_EQ(e.pixelOffset.height, c.offset.height);
    EXPECT_EQ(e.maskValues().size(), static_cast<size_t>(c.maskWidth * c.maskHeight));
    EXPECT_EQ(std::tie(e.top, e.left, e.bottom, e.right),
              std::tie(c.top, c.left, c.bottom, c.right));
}

INSTANTIATE_TEST_SUITE_P(Edges, PuzzleElementSizes,
                         ::testing::Values(
                             // top-left cell: right tab, bottom blank
                             SizeCase{0, 0, -1, 1, 200, 240, 200, {0, 0, 40, 0}},
                             SizeCase{0, 0, 0, 0, 200, 200, 200, {0, 0, 0, 0}},
                             SizeCase{1, -1, 0, 1, 200, 240, 240, {0, 40, 40, 0}},
                             SizeCase{1, 1, 1, 1, 120, 200, 200, {40, 40, 40, 40}},
                             SizeCase{-1, -1, -1, -1, 150, 150, 150, {0, 0, 0, 0}}));

TEST(PuzzleElement, AllFlatIsASquareOfOnes) {
    auto tab = DistinctAlphaTemplate(6, 4);
    TemplateArrays a = ArraysOf(*tab);
    PuzzleElement e(0, 0, 0, 0, 12, *tab, a.top, a.left);
    for (float v : e.maskValues())
        ASSERT_EQ(v, 1.0f);
}

// Base 200, template 60 x 40: top tab, left blank, right tab, bottom flat.
TEST(PuzzleElement, TabsAndBlankLandWhereTheyBelong) {
    auto tab = DistinctAlphaTemplate(60, 40);
    TemplateArrays a = ArraysOf(*tab);
    PuzzleElement e(1, -1, 0, 1, 200, *tab, a.top, a.left);
    ASSERT_EQ(e.maskWidth, 240);
    ASSERT_EQ(e.maskHeight, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 240; ++x) {
            const float v = e.MaskAt(x, y);
            float expected = 0.0f;
            if (x < 200 && y < 200) {
                expected = 1.0f;
                if (x < 40 && y >= 70 && y < 130) {
                    // left blank: the left template half-turned, carved out of the square
                    const int k = 60 * 40 - 1 - ((y - 70) * 40 + x);
                    expected = 1.0f - a.left[k].a;
                }
            } else if (y >= 200 && x >= 70 && x < 130) {
                expected = TemplateAlpha(a.top, 60, x - 70, y - 200);  // knob up
            } else if (x >= 200 && y >= 70 && y < 130) {
                // right tab: the left template half-turned, knob pointing right
                const int k = 60 * 40 - 1 - ((y - 70) * 40 + (x - 200));
                expected = a.left[k].a;
            }
            ASSERT_FLOAT_EQ(v, expected) << "cell " << x << ", " << y;
        }
    }
    // The knob of a right tab points right: the template's top row lands on the outer column.
    EXPECT_EQ(e.MaskAt(239, 70), TemplateAlpha(a.top, 60, 59, 39));
}

TEST(PuzzleElement, OddDifferenceIsRoundedDown) {
    auto tab = DistinctAlphaTemplate(60, 40);
    TemplateArrays a = ArraysOf(*tab);
    PuzzleElement e(1, 0, 0, 0, 201, *tab, a.top, a.left);
    EXPECT_EQ(e.MaskAt(69, 201), 0.0f);
    EXPECT_FLOAT_EQ(e.MaskAt(70, 201), TemplateAlpha(a.top, 60, 0, 0));
    EXPECT_FLOAT_EQ(e.MaskAt(129, 201), TemplateAlpha(a.top, 60, 59, 0));
    EXPECT_EQ(e.MaskAt(130, 201), 0.0f);
}

TEST(PuzzleElement, TopLeftCellCarvesItsBottomBlankCentred) {
    auto tab = DistinctAlphaTemplate(60, 40);
    TemplateArrays a = ArraysOf(*tab);
    PuzzleElement e(0, 0, -1, 1, 200, *tab, a.top, a.left);
    // bottom blank: the template unturned, carved into the bottom 40 rows, columns 70..129
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            const float expected =
                (x >= 70 && x < 130) ? 1.0f - TemplateAlpha(a.top, 60, x - 70, y) : 1.0f;
            ASSERT_FLOAT_EQ(e.MaskAt(x, y), expected) << x << ", " << y;
        }
    }
    EXPECT_EQ(e.MaskAt(100, 40), 1.0f);
}

// A tab on one cell and the blank on its neighbour's touching edge add up to 1 along the
// seam: that is what makes them interlock.
TEST(PuzzleElement, TabAndBlankOfNeighboursAddUpToOne) {
    auto tab = DistinctAlphaTemplate(60, 40);
    TemplateArrays a = ArraysOf(*tab);
    const int base = 200, subW = 60, subH = 40, c = (base - subW) / 2;

    PuzzleElement leftCell(0, 0, 0, 1, base, *tab, a.top, a.left);
    PuzzleElement rightCell(0, -1, 0, 0, base, *tab, a.top, a.left);
    for (int y = c; y < c + subW; ++y) {
        for (int x = 0; x < subH; ++x) {
            ASSERT_NEAR(leftCell.MaskAt(base + x, y) + rightCell.MaskAt(x, y), 1.0f, 1e-6f);
        }
    }

    PuzzleElement upper(0, 0, 1, 0, base, *tab, a.top, a.left);
    PuzzleElement lower(-1, 0, 0, 0, base, *tab, a.top, a.left);
    for (int y = 0; y < subH; ++y) {
        for (int x = c; x < c + subW; ++x) {
            // upper's bottom margin rows 0..subH-1 sit over lower's top rows.
            const float sum = upper.MaskAt(x, y) + lower.MaskAt(x, base - subH + y);
            ASSERT_NEAR(sum, 1.0f, 1e-6f);
        }
    }
}

TEST(PuzzleElement, RegionsOutsideTheMaskRaiseInsteadOfWriting) {
    auto narrowBase = DistinctAlphaTemplate(60, 40);
    TemplateArrays a = ArraysOf(*narrowBase);
    // A base narrower than the template: the tab region starts left of the mask.
    EXPECT_THROW(PuzzleElement(1, 0, 0, 0, 50, *narrowBase, a.top, a.left), std::out_of_range);
    // A blank deeper than the square.
    auto deep = DistinctAlphaTemplate(4, 10);
    TemplateArrays d = ArraysOf(*deep);
    EXPECT_THROW(PuzzleElement(-1, 0, 0, 0, 6, *deep, d.top, d.left), std::out_of_range);
    EXPECT_THROW(PuzzleElement(0, 0, 0, -1, 6, *deep, d.top, d.left), std::out_of_range);
    // Tabs of that template still fit, in their own margins.
    EXPECT_NO_THROW(PuzzleElement(1, 1, 1, 1, 6, *deep, d.top, d.left));
}

TEST(PuzzleElement, BadArgumentsAreRejected) {
    auto tab = DistinctAlphaTemplate(6, 4);
    TemplateArrays a = ArraysOf(*tab);
    EXPECT_THROW(PuzzleElement(2, 0, 0, 0, 12, *tab, a.top, a.left), std::invalid_argument);
    EXPECT_THROW(PuzzleElement(0, 0, 0, 0, -1, *tab, a.top, a.left), std::invalid_argument);
    PixelArray shortArray(5);
    EXPECT_THROW(PuzzleElement(1, 0, 0, 0, 12, *tab, shortArray, a.left), std::invalid_argument);
    EXPECT_THROW(PuzzleElement(1, 0, 0, 0, 12, *tab, a.top, shortArray), std::invalid_argument);
}

TEST(PuzzleElement, ApplyMaskResamplesNearestNeighbour) {
    auto tab = DistinctAlphaTemplate(6, 4);
    TemplateArrays a = ArraysOf(*tab);
    PuzzleElement e(1, -1, 1, 0, 12, *tab, a.top, a.left);  // 12 x 20 mask
    ASSERT_EQ(e.maskWidth, 12);
    ASSERT_EQ(e.maskHeight, 20);

    // Twice the size: each mask cell covers a 2 x 2 block.
    Texture big(24, 40);
    PixelArray pixels(24 * 40, Color(0.2f, 0.4f, 0.6f, 1.0f));
    e.ApplyMask(pixels, big);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 24; ++x)
            ASSERT_FLOAT_EQ(pixels[y * 24 + x].a, e.MaskAt(x / 2, y / 2));
    }
    EXPECT_EQ(big.pixels32()[0], platform::ToColor32(pixels[0]));

    // Smaller: the mask is subsampled, row maskHeight * y / H.
    Texture small(5, 7);
    PixelArray few(5 * 7, Color(0.2f, 0.4f, 0.6f, 1.0f));
    e.ApplyMask(few, small);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 5; ++x)
            ASSERT_FLOAT_EQ(few[y * 5 + x].a, e.MaskAt(12 * x / 5, 20 * y / 7));
    }

    // Outside the piece: transparent, colours kept.
    EXPECT_EQ(e.MaskAt(11, 19), 0.0f);
    const Color corner = few[6 * 5 + 4];
    EXPECT_EQ(corner.a, 0.0f);
    EXPECT_FLOAT_EQ(corner.r, 0.2f);
    EXPECT_FLOAT_EQ(corner.b, 0.6f);

    PixelArray wrong(3);
    EXPECT_THROW(e.ApplyMask(wrong, small), std::invalid_argument);
}

// The generator cuts on 8-bit pixels; it must store exactly what the float path stores.
TEST(PuzzleElement, EightBitPathStoresWhatTheFloatPathStores) {
    auto tab = DistinctAlphaTemplate(30, 20);
    TemplateArrays a = ArraysOf(*tab);
    PuzzleElement e(1, -1, -1, 1, 90, *tab, a.top, a.left);
    for (auto [w, h] : {std::pair{37, 29}, std::pair{200, 160}, std::pair{110, 110}}) {
        auto source = RandomTexture(w, h, static_cast<unsigned>(w * 31 + h));
        Texture viaFloat(w, h);
        PixelArray pixels = source->GetPixels();
        e.ApplyMask(pixels, viaFloat);
        Texture viaBytes(w, h);
        viaBytes.mutablePixels32() = source->pixels32();
        const uint64_t before = viaBytes.version();
        e.ApplyMask(viaBytes);
        ASSERT_EQ(viaBytes.pixels32(), viaFloat.pixels32()) << w << " x " << h;
        EXPECT_GT(viaBytes.version(), before);
    }
}

TEST(PuzzleElement, CacheSharesMasksOfEqualEdges) {
    auto tab = DistinctAlphaTemplate(6, 4);
    TemplateArrays a = ArraysOf(*tab);
    PuzzleElement::MaskCache cache;
    PuzzleElement first(1, -1, 0, 1, 12, *tab, a.top, a.left, &cache);
    PuzzleElement second(1, -1, 0, 1, 12, *tab, a.top, a.left, &cache);
    PuzzleElement other(-1, -1, 0, 1, 12, *tab, a.top, a.left, &cache);
    PuzzleElement uncached(1, -1, 0, 1, 12, *tab, a.top, a.left);
    EXPECT_EQ(&first.maskValues(), &second.maskValues());
    EXPECT_NE(&first.maskValues(), &other.maskValues());
    EXPECT_EQ(first.maskValues(), uncached.maskValues());
    EXPECT_EQ(cache.size(), 2u);

    // Another template pair starts the cache afresh.
    TemplateArrays b = ArraysOf(*tab);
    PuzzleElement fresh(1, -1, 0, 1, 12, *tab, b.top, b.left, &cache);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(fresh.maskValues(), uncached.maskValues());
}

}  // namespace
