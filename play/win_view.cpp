/*
 * Works out the orthographic view that shows a picture beside a covering panel. It cuts the free
 * screen into four strips around the panel, keeps the one where the picture comes out largest, and
 * moves the view so the picture's centre falls there.
 */
#include "play/win_view.h"

#include <algorithm>
#include <array>

namespace game {

ViewFit FitViewBeside(const platform::Bounds& picture, int width, int height, float topBar,
                      float margin, const ScreenBox& covered, float bottomBar) {
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    const float top = h - std::max(topBar, 0.0f);
    const float bottom = std::clamp(bottomBar, 0.0f, top);
    const platform::Vector2 lo =
        glm::clamp(covered.min, platform::Vector2(0.0f, bottom), platform::Vector2(w, top));
    // Clamped from lo upwards, so a panel wholly off the screen shrinks to an empty box instead of
    // turning inside out.
    const platform::Vector2 hi = glm::clamp(covered.max, lo, platform::Vector2(w, top));
    const std::array<ScreenBox, 4> free = {{
        {{0.0f, bottom}, {lo.x, top}},  // left
        {{hi.x, bottom}, {w, top}},     // right
        {{0.0f, bottom}, {w, lo.y}},    // below
        {{0.0f, hi.y}, {w, top}},       // above
    }};
    const platform::Vector3 size = picture.size();
    float best = 0.0f;
    ScreenBox chosen;
    for (const ScreenBox& area : free) {
        const float usableW = area.max.x - area.min.x - 2.0f * margin;
        const float usableH = area.max.y - area.min.y - 2.0f * margin;
        if (usableW < 1.0f || usableH < 1.0f)
            continue;
        // World units per pixel that hold the picture across and down.
        const float unitsPerPixel = std::max({size.x / usableW, size.y / usableH, 1e-6f});
        // Fewer units per pixel means a larger picture. Zero marks that no strip has fitted yet,
        // and a tie keeps the earlier one.
        if (best == 0.0f || unitsPerPixel < best) {
            best = unitsPerPixel;
            chosen = area;
        }
    }
    if (best == 0.0f)
        return FitView(picture, width, height, topBar, margin, bottomBar);
    ViewFit fit;
    fit.orthographicSize = 0.5f * h * best;
    // The picture's centre on the middle of the area, which lies off the screen's middle.
    const platform::Vector2 middle = 0.5f * (chosen.min + chosen.max);
    // With a free strip from 0 to 1124 on a 1280 screen, the middle is 562, so the view moves 78
    // pixels' worth right.
    fit.position = {picture.center.x - (middle.x - 0.5f * w) * best,
                    picture.center.y - (middle.y - 0.5f * h) * best};
    return fit;
}

}  // namespace game
