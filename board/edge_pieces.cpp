/*
 * Finds the extreme home coordinates and flags each home near one of them; the overload for pieces
 * feeds in startPosition, so scattering the pieces does not change the answer.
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
        // Strictly less, so a tolerance of 0 would flag nothing. By x alone, with homes at 0, 0.1,
        // 1 and 2 and a tolerance of 0.25, only 1 is left unflagged.
        edge[i] = h.x - minX < tolerance || maxX - h.x < tolerance || h.y - minY < tolerance ||
                  maxY - h.y < tolerance;
    }
    return edge;
}

std::vector<bool> FindEdgePieces(const std::vector<PuzzlePiece>& pieces) {
    std::vector<platform::Vector2> homes;
    float smallest = 1e30f;
    for (const PuzzlePiece& p : pieces) {
        homes.emplace_back(p.startPosition.x, p.startPosition.y);
        smallest = std::min({smallest, p.size.x, p.size.y});
    }
    return FindEdgePieces(homes, pieces.empty() ? 0.0f : smallest * 0.25f);
}

}  // namespace game
