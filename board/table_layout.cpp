/*
 * Places boxes on a grid of equal cells beside a picture, and works out the camera that shows a
 * given box between the bars of a screen. FreeSpotsBesidePicture builds on LayOutBesidePicture: it
 * asks for a layout of identical cells, then filters and orders what comes back. FitView stands
 * apart from both. Nothing is kept between calls, so equal input gives equal places.
 */
#include "board/table_layout.h"

#include <algorithm>
#include <cmath>

namespace game {

std::vector<platform::Vector2> LayOutBesidePicture(const platform::Bounds& picture,
                                                   const std::vector<platform::Vector2>& sizes,
                                                   float gap) {
    std::vector<platform::Vector2> centres;
    centres.reserve(sizes.size());
    if (sizes.empty())
        return centres;
    platform::Vector2 largest{0.0f, 0.0f};
    for (const platform::Vector2& s : sizes)
        largest = glm::max(largest, s);
    gap = std::max(gap, 0.0f);
    // The floor keeps the divisions by cell height valid when sizes and gap are all zero.
    const float cellW = std::max(largest.x + gap, 1e-4f);
    const float cellH = std::max(largest.y + gap, 1e-4f);
    const float columnHeight = picture.size().y + 2.0f * cellH;
    // With a picture 10 high and cells 3 high, 16 / 3 gives 5 rows; the stack of 15 starts 7.5
    // above the picture's centre, so it stays centred. At least one row, as the loop divides by
    // this.
    const int perColumn = std::max(1, static_cast<int>(std::floor(columnHeight / cellH)));
    const float top = picture.center.y + 0.5f * static_cast<float>(perColumn) * cellH;
    for (size_t k = 0; k < sizes.size(); ++k) {
        const int column = static_cast<int>(k) / perColumn;
        const int row = static_cast<int>(k) % perColumn;
        // Columns alternate right and left, each pair one cell farther out.
        const int out = column / 2;
        const bool right = column % 2 == 0;
        // With 5 rows, box 7 is in column 1, row 2: the nearest column on the left.
        const float x = right ? picture.max().x + gap + cellW * (static_cast<float>(out) + 0.5f)
                              : picture.min().x - gap - cellW * (static_cast<float>(out) + 0.5f);
        const float y = top - cellH * (static_cast<float>(row) + 0.5f);
        centres.emplace_back(x, y);
    }
    return centres;
}

std::vector<platform::Vector2> FreeSpotsBesidePicture(const platform::Bounds& picture,
                                                      platform::Vector2 cell, float gap,
                                                      const std::vector<platform::Bounds>& taken,
                                                      const platform::Bounds& view, size_t count) {
    std::vector<platform::Vector2> inView, outside;
    if (count == 0)
        return inView;
    // The tested box leaves out the gap, and the strict comparisons below let a spot touch a taken
    // box.
    const platform::Vector2 half = 0.5f * glm::max(cell, platform::Vector2(1e-4f));
    auto isFree = [&](platform::Vector2 c) {
        for (const platform::Bounds& b : taken) {
            if (c.x - half.x < b.max().x && c.x + half.x > b.min().x && c.y - half.y < b.max().y &&
                c.y + half.y > b.min().y)
                return false;
        }
        return true;
    };
    auto isInView = [&](platform::Vector2 c) {
        return c.x - half.x >= view.min().x && c.x + half.x <= view.max().x &&
               c.y - half.y >= view.min().y && c.y + half.y <= view.max().y;
    };
    // Enough cells that the taken ones cannot use them all up; more only when the free ones
    // found lie outside the view.
    size_t cells = count + taken.size() + 8;
    // For 3 spots and 2 taken boxes the rounds lay 13, 26, 52 and 104 cells. Each layout repeats
    // the cells of the one before, so both lists start empty again.
    for (int round = 0; round < 4; ++round, cells *= 2) {
        inView.clear();
        outside.clear();
        const std::vector<platform::Vector2> layout =
            LayOutBesidePicture(picture, std::vector<platform::Vector2>(cells, cell), gap);
        for (const platform::Vector2& c : layout) {
            if (isFree(c))
                (isInView(c) ? inView : outside).push_back(c);
        }
        if (inView.size() >= count)
            break;
    }
    inView.insert(inView.end(), outside.begin(), outside.end());
    // Trims but does not pad: one taken box can cover several cells, so fewer than count may come
    // back.
    inView.resize(std::min(inView.size(), count));
    return inView;
}

ViewFit FitView(const platform::Bounds& table, int width, int height, float topBar, float margin,
                float bottomBar, float rightBar) {
    ViewFit fit;
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    // At least one pixel, so bars wider than the window cannot make the scale infinite or
    // negative.
    const float usableW = std::max(w - rightBar - 2.0f * margin, 1.0f);
    const float usableH = std::max(h - topBar - bottomBar - 2.0f * margin, 1.0f);
    const platform::Vector3 size = table.size();
    // World units per pixel that hold the table across and down.
    const float unitsPerPixel = std::max({size.x / usableW, size.y / usableH, 1e-6f});
    // Uses the full height, since the view also runs under the bars. A table of 8 x 4 on 1000 x
    // 600 pixels with only a top bar of 100 gives 0.008 units per pixel, size 2.4 and a camera 0.4
    // above the table's centre, which lowers the table on screen.
    fit.orthographicSize = 0.5f * h * unitsPerPixel;
    // The table's centre sits in the middle of the part of the screen between the bars.
    fit.position = {table.center.x + 0.5f * rightBar * unitsPerPixel,
                    table.center.y + 0.5f * (topBar - bottomBar) * unitsPerPixel};
    return fit;
}

}  // namespace game
