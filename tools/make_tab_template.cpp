// Paints the tab template that the runtime generator cuts pieces with: a round knob on a
// narrower neck, pointing up, its base on the bottom row, the base flaring into the edge with
// a soft fillet. Only the alpha carries the shape (white everywhere); the edge is
// anti-aliased over about one and a half pixels so that cut pieces have soft outlines.
//
//   make_tab_template [--out PATH] [--width W] [--height H]
//
// Without --out it writes assets/textures/tab_template.png in the source tree.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/png_codec.h"
#include "platform/texture.h"
#include "tools/picture_tool.h"

namespace {

picture_tool::Options DefaultOptions() {
    return {std::string(JIGSAW_SOURCE_DIR) + "/assets/textures/tab_template.png", 60, 40};
}

// Polynomial smooth minimum: joins two distance fields with a fillet of radius about k.
float SmoothMin(float a, float b, float k) {
    const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// Signed distance (pixels, negative inside) to the tab in a W x H template.
float TabDistance(float x, float y, float W, float H) {
    const float cx = W * 0.5f;
    const float radius = std::min(W * 0.27f, H * 0.42f);
    const float cy = H - radius - 1.0f;
    const float knob = std::hypot(x - cx, y - cy) - radius;
    const float neckHalf = radius * 0.56f;
    // The neck runs from below the base up into the knob.
    const float neck = std::max(std::fabs(x - cx) - neckHalf, y - cy);
    // Concave fillet where the neck meets the underside of the knob, then where the neck
    // meets the base line: the flare that makes the piece edge run smoothly into the tab.
    const float tab = SmoothMin(knob, neck, radius * 0.35f);
    const float below = y;  // the cell the tab grows out of lies below the bottom row
    return SmoothMin(tab, below, radius * 0.45f);
}

}  // namespace

int main(int argc, char** argv) {
    picture_tool::Options o = DefaultOptions();
    if (!picture_tool::ParseArgs(argc, argv, o, 8, 6, 4096)) {
        std::fprintf(stderr, "usage: make_tab_template [--out PATH] [--width W] [--height H]\n");
        return 2;
    }
    platform::Texture t(o.width, o.height);
    const float W = static_cast<float>(o.width);
    const float H = static_cast<float>(o.height);
    const float ramp = 1.5f;
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            const float d = TabDistance(x + 0.5f, y + 0.5f, W, H);
            const float alpha = std::clamp(0.5f - d / ramp, 0.0f, 1.0f);
            t.mutablePixels32()[static_cast<size_t>(y) * o.width + x] =
                platform::Color32(255, 255, 255, platform::ChannelToByte(alpha));
        }
    }
    return picture_tool::Save("make_tab_template", o, t);
}
