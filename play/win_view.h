#pragma once
// Where the view goes when a panel covers part of the screen: the picture shown whole in
// the part left free. A plain function of boxes and the screen's size, free of the scene.

#include "board/table_layout.h"
#include "core/math.h"

namespace game {

// A box on the screen in pixels from the bottom-left.
struct ScreenBox {
    platform::Vector2 min{0.0f, 0.0f};
    platform::Vector2 max{0.0f, 0.0f};
};

// An orthographic view that shows `picture` whole, as large as it goes, in the part of a
// width x height screen between its top `topBar` and bottom `bottomBar` pixels that `covered`
// (a panel) leaves free:
// left or right of it, or above or below it, whichever holds the picture largest, with
// `margin` pixels to spare. With no room beside the panel, the view that FitView gives.
ViewFit FitViewBeside(const platform::Bounds& picture, int width, int height, float topBar,
                      float margin, const ScreenBox& covered, float bottomBar = 0.0f);

}  // namespace game
