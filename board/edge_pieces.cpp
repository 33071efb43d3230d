/*
 * Measures the extremes of all homes in one pass, then flags each home near any of the four sides.
 */
#include "board/edge_pieces.h"

#include <algorithm>
#include <limits>

namespace game {

std::vector<bool> FindEdgePieces(const std::vector<platform::Vector2>& homes, float tolerance) {
    std::vector<bool> edge(homes.size(), false);
    if (homes.empty())
        return edge;
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    float minY = minX, maxY = maxX;
    for (const platform::Vector2& h : homes) {
        minX = std::min(minX, h.x);
        maxX = std::max(maxX, h.x);
        minY = std::min(minY, h.y);
        maxY = std::max(maxY, h.y);
    }
    for (size_t i = 0; i < homes.size(); ++i) {
        const platform::Vector2& h = homes[i];
        // The comparison is strict, so a zero tolerance flags nothing. With minX 0 and tolerance
        // 0.4, x = 0.1 still belongs to the first column.
        edge[i] = h.x - minX < tolerance || maxX - h.x < tolerance || h.y - minY < tolerance ||
                  maxY - h.y < tolerance;
    }
    return edge;
}

}  // namespace game
