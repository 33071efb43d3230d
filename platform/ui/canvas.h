#pragma once
// A screen-space canvas: the root of a user interface drawn over the world. Its rectangle is
// the screen, measured in canvas units: with ScaleWithScreenSize one canvas unit is one pixel
// of the reference resolution, scaled so that the reference fits the screen (Shrink), covers
// it (Expand) or follows a blend of its width and height (MatchWidthOrHeight). With
// FollowScreenForm it does that on a desktop-sized screen and counts in the device's points
// on a phone (platform/ui/screen_form.h), where the screen's own layout places its widgets.

#include "core/math.h"
#include "platform/scene/component.h"

namespace platform {

struct ComponentType;

class Canvas : public ComponentBase<Canvas> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "Canvas";
    static void Bind(ComponentType& t);

    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, FollowScreenForm = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280.0f, 720.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Shrink;
    // 0 follows the width, 1 the height (MatchWidthOrHeight only).
    float matchWidthOrHeight = 0.5f;
    // Pixels per canvas unit with ConstantPixelSize.
    float scaleFactor = 1.0f;
    // Canvases draw in increasing order; equal orders in creation order.
    int sortingOrder = 0;

    // Pixels per canvas unit on a screen of that size.
    float ScaleFor(int screenWidth, int screenHeight, float pixelRatio = 1.0f) const;
};

// Fades a subtree and switches its interaction off.
class CanvasGroup : public ComponentBase<CanvasGroup> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "CanvasGroup";
    static void Bind(ComponentType& t);

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Shows its children only inside its own rectangle: what lies outside is cut off and takes no
// pointer (a list that scrolls under a fixed header and footer).
class RectMask : public ComponentBase<RectMask> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "RectMask";
    static void Bind(ComponentType& t);
};

}  // namespace platform
