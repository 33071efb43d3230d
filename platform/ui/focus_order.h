#pragma once
// The order in which the keyboard walks the controls on the screen: reading order, rows from
// the top of the screen down, each row from left to right. A plain function of the controls'
// screen boxes, so the event system only gathers the boxes and applies the choice.

#include <vector>

#include "core/math.h"

namespace platform {

struct FocusBox {
    Vector2 center{0.0f};  // screen pixels from the bottom-left
    Vector2 size{0.0f};
};

// Indices of the boxes in reading order. Boxes whose centres lie within half the lower box's
// height of a row's first box share that row.
std::vector<size_t> ReadingOrder(const std::vector<FocusBox>& boxes);

// The box to focus after `current` (an index into boxes, or -1 for none) one step forward, or
// back; wraps round at either end. With no focus yet the first (last when going back) box;
// -1 when there are no boxes.
int NextFocus(const std::vector<FocusBox>& boxes, int current, bool backwards);

}  // namespace platform
