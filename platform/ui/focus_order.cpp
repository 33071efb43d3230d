/*
 * Sorts boxes into rows and steps through them with wrap-around. ReadingOrder first sorts by
 * height, cuts that list into rows, then sorts each row from left to right. NextFocus finds the
 * current box in that order and returns its neighbour as an index into the caller's list, not as a
 * place in the order.
 */
#include "platform/ui/focus_order.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<size_t> ReadingOrder(const std::vector<FocusBox>& boxes) {
    std::vector<size_t> byHeight(boxes.size());
    for (size_t k = 0; k < byHeight.size(); ++k)
        byHeight[k] = k;
    // Top of the screen first (y grows upwards); ties left to right.
    std::stable_sort(byHeight.begin(), byHeight.end(), [&](size_t a, size_t b) {
        if (boxes[a].center.y != boxes[b].center.y)
            return boxes[a].center.y > boxes[b].center.y;
        return boxes[a].center.x < boxes[b].center.x;
    });
    std::vector<size_t> order;
    order.reserve(boxes.size());
    size_t rowStart = 0;
    while (rowStart < byHeight.size()) {
        const FocusBox& first = boxes[byHeight[rowStart]];
        size_t rowEnd = rowStart + 1;
        while (rowEnd < byHeight.size()) {
            const FocusBox& next = boxes[byHeight[rowEnd]];
            // Measured from the row's first box, so a staircase of small steps cannot chain into
            // one row. With heights 40 and 20 the reach is 10: centres at 100 and 92 share a row,
            // 100 and 85 do not.
            const float reach = 0.5f * std::min(first.size.y, next.size.y);
            if (first.center.y - next.center.y > reach)
                break;
            ++rowEnd;
        }
        std::vector<size_t> row(byHeight.begin() + static_cast<std::ptrdiff_t>(rowStart),
                                byHeight.begin() + static_cast<std::ptrdiff_t>(rowEnd));
        std::stable_sort(row.begin(), row.end(),
                         [&](size_t a, size_t b) { return boxes[a].center.x < boxes[b].center.x; });
        order.insert(order.end(), row.begin(), row.end());
        rowStart = rowEnd;
    }
    return order;
}

int NextFocus(const std::vector<FocusBox>& boxes, int current, bool backwards) {
    if (boxes.empty())
        return -1;
    const std::vector<size_t> order = ReadingOrder(boxes);
    const int n = static_cast<int>(order.size());
    int at = -1;
    for (int k = 0; k < n; ++k) {
        if (static_cast<int>(order[static_cast<size_t>(k)]) == current)
            at = k;
    }
    // Adding n before the remainder avoids a negative index: going back from place 0 of 3 gives 2.
    int next;
    if (at < 0)
        next = backwards ? n - 1 : 0;
    else
        next = backwards ? (at + n - 1) % n : (at + 1) % n;
    return static_cast<int>(order[static_cast<size_t>(next)]);
}

}  // namespace platform
