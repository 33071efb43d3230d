// Paints the guide of the first-play tour: a cheerful jigsaw piece with a tab on top and on
// its right, a blank on its left, big eyes and a smile, on a transparent background.
// Deterministic: the same arguments always give the same picture.
//
//   make_tour_speaker [--out PATH] [--width W] [--height H]
//
// Without --out it writes assets/pictures/tour_speaker.png in the source tree.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/math.h"
#include "core/texture.h"
#include "tools/picture_tool.h"

namespace {

using platform::Color;

// Signed distances in picture units (0..1 across the width, y up): negative inside.
float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
float RoundedBox(float x, float y, float cx, float cy, float half, float radius) {
    float qx = std::abs(x - cx) - half + radius, qy = std::abs(y - cy) - half + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

// Coverage of a shape with distance d, smoothed over about one pixel of width px.
float Cover(float d, float px) {
    return std::clamp(0.5f - d / px, 0.0f, 1.0f);
}

Color Over(const Color& below, const Color& above, float a) {
    float out = a + below.a * (1.0f - a);
    if (out <= 0.0f)
        return {0, 0, 0, 0};
    auto mix = [&](float b, float t) { return (t * a + b * below.a * (1.0f - a)) / out; };
    return {mix(below.r, above.r), mix(below.g, above.g), mix(below.b, above.b), out};
}

// The piece: a rounded square with two tabs and one blank.
float Body(float x, float y) {
    float body = RoundedBox(x, y, 0.47f, 0.45f, 0.3f, 0.06f);
    body = std::min(body, Circle(x, y, 0.47f, 0.8f, 0.1f));
    body = std::min(body, Circle(x, y, 0.82f, 0.45f, 0.1f));
    return std::max(body, -Circle(x, y, 0.15f, 0.45f, 0.085f));
}

Color Paint(float x, float y, float px) {
    Color c{0, 0, 0, 0};
    const float body = Body(x, y);
    // A soft shadow below, a darker outline, light from the upper left.
    c = Over(c, {0.1f, 0.05f, 0.0f, 1.0f}, 0.3f * Cover(Body(x, y + 0.025f), 0.04f));
    c = Over(c, {0.55f, 0.25f, 0.05f, 1.0f}, Cover(body - 0.012f, px));
    float light = std::clamp(0.75f + 0.6f * (y - 0.45f) - 0.3f * (x - 0.47f), 0.0f, 1.0f);
    Color orange{0.98f, 0.58f + 0.15f * light, 0.18f + 0.1f * light, 1.0f};
    c = Over(c, orange, Cover(body + 0.012f, px));
    // Eyes: white, dark pupils looking a little up and right, a glint each.
    for (float ex : {0.37f, 0.57f}) {
        c = Over(c, {1, 1, 1, 1}, Cover(Ellipse(x, y, ex, 0.52f, 0.065f, 0.08f), px));
        c = Over(c, {0.12f, 0.1f, 0.15f, 1}, Cover(Circle(x, y, ex + 0.012f, 0.535f, 0.038f), px));
        c = Over(c, {1, 1, 1, 1}, Cover(Circle(x, y, ex + 0.025f, 0.55f, 0.012f), px));
    }
    // Cheeks.
    for (float cx : {0.28f, 0.66f})
        c = Over(c, {0.95f, 0.35f, 0.3f, 1}, 0.45f * Cover(Circle(x, y, cx, 0.4f, 0.045f), px));
    // The smile: the lower half of a ring.
    float ring = std::abs(Circle(x, y, 0.47f, 0.4f, 0.09f)) - 0.014f;
    if (y < 0.4f)
        c = Over(c, {0.35f, 0.12f, 0.05f, 1}, Cover(ring, px));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    picture_tool::Options o{std::string(JIGSAW_SOURCE_DIR) + "/assets/pictures/tour_speaker.png",
                            256, 256};
    if (!picture_tool::ParseArgs(argc, argv, o, 16, 16, 4096)) {
        std::fprintf(stderr, "usage: make_tour_speaker [--out PATH] [--width W] [--height H]\n");
        return 2;
    }
    platform::Texture t(o.width, o.height, false);
    const float px = 1.5f / static_cast<float>(std::min(o.width, o.height));
    for (int j = 0; j < o.height; ++j) {
        for (int i = 0; i < o.width; ++i) {
            // Row 0 is the bottom row; the picture is square in picture units.
            float x = (i + 0.5f) / o.width, y = (j + 0.5f) / o.height;
            t.SetPixel(i, j, Paint(x, y, px));
        }
    }
    return picture_tool::Save("make_tour_speaker", o, t);
}
