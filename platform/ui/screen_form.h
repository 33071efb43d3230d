#pragma once
// The shape of the screen the user interface is laid out for. A desktop window keeps the
// scenes' 1280 x 720 layout, shrunk to fit; a phone held upright or sideways is too small for
// it (its buttons would be a third of a finger wide), so there the interface is laid out
// afresh in units of the device's own points, and each screen's layout places its widgets
// for that form. Everything here is a plain function of the screen's size, its pixels per
// point and its safe insets.

#include "core/math.h"

namespace platform {

// Pixels along each edge that the device covers or rounds (a notch, a home indicator, rounded
// corners): nothing that must be seen or touched goes there. Zero on the desktop.
struct SafeInsets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool operator==(const SafeInsets&) const = default;
};

enum class ScreenForm { Wide, Upright, Sideways };

// The scenes' design size, which Wide screens shrink to fit.
inline constexpr float kDesignWidth = 1280.0f;
inline constexpr float kDesignHeight = 720.0f;
// Below this shrink the design's text and buttons are too small to read and touch.
inline constexpr float kSmallestDesignScale = 0.6f;
// A phone's narrow side in points, which compact layouts are drawn for.
inline constexpr float kPhoneNarrowSide = 390.0f;
// The smallest touch target and text, in points.
inline constexpr float kMinTouchPoints = 44.0f;
inline constexpr float kMinTextPoints = 14.0f;

// Upright when taller than wide; Sideways when wider but too small for the design; Wide
// otherwise. `pixelRatio` is pixels per point (1 on the desktop).
ScreenForm FormOf(int width, int height, float pixelRatio = 1.0f);
// Pixels per canvas unit: the design shrunk to fit on a Wide screen; on a compact one a canvas
// unit is a point, grown a little on large phones and tablets so the layout keeps its shape.
float UiScale(int width, int height, float pixelRatio = 1.0f);

}  // namespace platform
