// Paints the game's icon: one orange jigsaw piece (tabs up and right, blanks left and down)
// with a soft shadow on a rounded blue square, transparent around the square. Every edge is
// anti-aliased over about one pixel, so the icon reads at any size it is painted at.
//
//   make_icon [--out PATH] [--width N] [--height N]
//
// Without --out it writes packaging/icons/256/io.github.jigsawpuzzle.Jigsaw.png in the source
// tree at 256 x 256; the 64 x 64 one beside it is painted with --width 64 --height 64.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/texture.h"
#include "tools/picture_tool.h"

namespace {

picture_tool::Options DefaultOptions() {
    return {
        std::string(JIGSAW_SOURCE_DIR) + "/packaging/icons/256/io.github.jigsawpuzzle.Jigsaw.png",
        256, 256};
}

// Signed distance to a box of half sides (hx, hy) with corner radius r, centred at 0.
float RoundedBox(float x, float y, float hx, float hy, float r) {
    const float qx = std::fabs(x) - hx + r;
    const float qy = std::fabs(y) - hy + r;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// The piece in units of the icon's side (centre 0, y up): a square body with a knob pushed
// out on the top and right and carved in on the left and bottom.
float Piece(float x, float y) {
    const float h = 0.25f;      // half side of the body
    const float knob = 0.095f;  // knob radius
    float d = RoundedBox(x, y, h, h, 0.03f);
    d = std::min(d, Circle(x, y, 0.0f, h + knob * 0.45f, knob));   // tab up
    d = std::min(d, Circle(x, y, h + knob * 0.45f, 0.0f, knob));   // tab right
    d = std::max(d, -Circle(x, y, -h + knob * 0.6f, 0.0f, knob));  // blank left
    d = std::max(d, -Circle(x, y, 0.0f, -h + knob * 0.6f, knob));  // blank down
    return d;
}

float Coverage(float distancePixels) {
    return std::clamp(0.5f - distancePixels, 0.0f, 1.0f);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

int main(int argc, char** argv) {
    picture_tool::Options o = DefaultOptions();
    if (!picture_tool::ParseArgs(argc, argv, o, 16, 16, 1024) || o.width != o.height) {
        std::fprintf(stderr, "usage: make_icon [--out PATH] [--width N] [--height N] (square)\n");
        return 2;
    }
    const int n = o.width;
    const float side = static_cast<float>(n);
    platform::Texture t(n, n);
    for (int py = 0; py < n; ++py) {
        for (int px = 0; px < n; ++px) {
            // Pixel centre in units of the side, centre 0, y up (texture rows run upward).
            const float x = (static_cast<float>(px) + 0.5f) / side - 0.5f;
            const float y = (static_cast<float>(py) + 0.5f) / side - 0.5f;
            const float square = Coverage(RoundedBox(x, y, 0.46f, 0.46f, 0.1f) * side);
            // Background: blue, lighter towards the top.
            float r = Mix(0.08f, 0.20f, y + 0.5f);
            float g = Mix(0.20f, 0.40f, y + 0.5f);
            float b = Mix(0.42f, 0.70f, y + 0.5f);
            // Soft shadow below and right of the piece.
            const float shadow =
                std::clamp(0.5f - Piece(x - 0.02f, y + 0.03f) * side / 6.0f, 0.0f, 1.0f) * 0.45f;
            r *= 1.0f - shadow;
            g *= 1.0f - shadow;
            b *= 1.0f - shadow;
            // The piece: orange, lit from the top left, with a darker rim.
            const float d = Piece(x, y) * side;
            const float inside = Coverage(d);
            const float rim = Coverage(d + 0.03f * side);
            const float light = std::clamp(0.9f + 0.45f * (y - x), 0.0f, 1.2f);
            const float pr = std::min(1.0f, Mix(0.70f, 0.98f * light, rim));
            const float pg = std::min(1.0f, Mix(0.36f, 0.62f * light, rim));
            const float pb = std::min(1.0f, Mix(0.08f, 0.20f * light, rim));
            r = Mix(r, pr, inside);
            g = Mix(g, pg, inside);
            b = Mix(b, pb, inside);
            auto byte = [](float v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            t.mutablePixels32()[static_cast<size_t>(py) * n + px] =
                platform::Color32(byte(r), byte(g), byte(b), byte(square));
        }
    }
    t.Apply();
    return picture_tool::Save("make_icon", o, t);
}
