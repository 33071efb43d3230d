// Paints the camera icon of the capture button: a white camera body with a lens and a
// viewfinder bump, on a transparent background (the button's colour shows through the
// lens). Deterministic.
//
//   make_camera_icon [--out PATH] [--width W] [--height H]
//
// Without --out it writes assets/pictures/camera_icon.png in the source tree.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/math.h"
#include "core/texture.h"
#include "tools/picture_tool.h"

namespace {

float Box(float x, float y, float cx, float cy, float hx, float hy, float r) {
    float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           r;
}

float Alpha(float x, float y, float px) {
    float body = Box(x, y, 0.5f, 0.45f, 0.4f, 0.26f, 0.07f);
    body = std::min(body, Box(x, y, 0.5f, 0.73f, 0.14f, 0.07f, 0.03f));
    float lensRing = std::hypot(x - 0.5f, y - 0.45f);
    // A hole around the lens, and the lens inside it.
    float shape = std::max(body, -(lensRing - 0.17f));
    shape = std::min(shape, lensRing - 0.11f);
    return std::clamp(0.5f - shape / px, 0.0f, 1.0f);
}

}  // namespace

int main(int argc, char** argv) {
    picture_tool::Options o{std::string(JIGSAW_SOURCE_DIR) + "/assets/pictures/camera_icon.png",
                            64, 64};
    if (!picture_tool::ParseArgs(argc, argv, o, 8, 8, 1024)) {
        std::fprintf(stderr, "usage: make_camera_icon [--out PATH] [--width W] [--height H]\n");
        return 2;
    }
    platform::Texture t(o.width, o.height, false);
    const float px = 1.2f / static_cast<float>(std::min(o.width, o.height));
    for (int j = 0; j < o.height; ++j)
        for (int i = 0; i < o.width; ++i)
            t.SetPixel(i, j, {1, 1, 1, Alpha((i + 0.5f) / o.width, (j + 0.5f) / o.height, px)});
    return picture_tool::Save("make_camera_icon", o, t);
}
