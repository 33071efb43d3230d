// A fixed seed and a hash of the piece pictures of a small board: catches any unintended
// change to the edge draws, the block geometry, the masks or the cut. When a change is
// intended, check the pieces by eye (tools/bake_board writes them out) and update the hash.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "generator_fixture.h"

namespace {

using namespace generation_test;

uint64_t Fnv1a(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

TEST_F(GeneratorFixture, GoldenPiecesOfASmallBoard) {
    // Smooth colours: any shift of a block by one pixel changes the hash.
    TexturePtr picture = MakeTexture(450, 300, [](int x, int y) {
        return Color32(static_cast<uint8_t>(x * 255 / 449), static_cast<uint8_t>(y * 255 / 299),
                       static_cast<uint8_t>((x + y) % 256), 255);
    });
    platform::FixMilliseconds(417);
    ASSERT_NE(Generate(3, 2, picture), nullptr);
    uint64_t h = 1469598103934665603ull;
    for (const game::PuzzleElement& e : generator->grid()) {
        const int header[6] = {
            e.top, e.left, e.bottom, e.right, e.texture->width(), e.texture->height()};
        h = Fnv1a(h, header, sizeof header);
        h = Fnv1a(h, e.texture->pixels32().data(), e.texture->pixels32().size() * sizeof(Color32));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    EXPECT_STREQ(text, "4a696af7f860bcd8");
}

}  // namespace
