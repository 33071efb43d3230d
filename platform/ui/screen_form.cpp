/*
 * Classifies a screen by its orientation and its size in points, then picks the pixels per canvas
 * unit for that form.
 */
#include "platform/ui/screen_form.h"

#include <algorithm>

namespace platform {

namespace {

float DesignShrink(int width, int height) {
    return std::min(static_cast<float>(std::max(1, width)) / kDesignWidth,
                    static_cast<float>(std::max(1, height)) / kDesignHeight);
}

float Ratio(float pixelRatio) {
    return pixelRatio > 0.0f ? pixelRatio : 1.0f;
}

}  // namespace

ScreenForm FormOf(int width, int height, float pixelRatio) {
    // A square screen is not Upright; it goes on to the size test.
    if (height > width)
        return ScreenForm::Upright;
    // The design is measured in points: a sharp phone's many pixels do not make it larger.
    const float points = DesignShrink(width, height) / Ratio(pixelRatio);
    return points < kSmallestDesignScale ? ScreenForm::Sideways : ScreenForm::Wide;
}

float UiScale(int width, int height, float pixelRatio) {
    const float ratio = Ratio(pixelRatio);
    if (FormOf(width, height, ratio) == ScreenForm::Wide)
        return DesignShrink(width, height);
    const float narrow = static_cast<float>(std::max(1, std::min(width, height))) / ratio;
    // Stays between ratio and twice ratio: at ratio 3, a narrow side of 1.5 times kPhoneNarrowSide
    // gives 4.5.
    return ratio * std::clamp(narrow / kPhoneNarrowSide, 1.0f, 2.0f);
}

}  // namespace platform
