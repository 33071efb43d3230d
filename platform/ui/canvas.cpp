/*
 * Turns a screen size into pixels per canvas unit: a fixed factor, the phone scale from UiScale,
 * or a ratio to the reference resolution.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/screen_form.h"

namespace platform {

float Canvas::ScaleFor(int screenWidth, int screenHeight, float pixelRatio) const {
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // A Wide screen falls through to the reference scaling below.
    if (scaleMode == ScaleMode::FollowScreenForm &&
        FormOf(screenWidth, screenHeight, pixelRatio) != ScreenForm::Wide)
        return UiScale(screenWidth, screenHeight, pixelRatio);
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    // At least one pixel, so log2 below never sees zero.
    float sx = std::max(1, screenWidth) / referenceResolution.x;
    float sy = std::max(1, screenHeight) / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::max(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::min(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending in log space keeps halving one side and doubling the other neutral.
            float m = Clamp01(matchWidthOrHeight);
            // For 2560x720 against 1280x720 with m 0.5, the logs 1 and 0 average to 0.5, giving
            // about 1.41.
            return std::exp2(std::log2(sx) * (1.0f - m) + std::log2(sy) * m);
        }
    }
}

}  // namespace platform
