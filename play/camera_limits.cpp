#include "play/camera_limits.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Room around the table when zoomed out all the way, as a share of its size.
constexpr float kTableMargin = 1.1f;
// The smallest view, as a share of the one the board starts with.
constexpr float kSmallestShare = 0.05f;
}  // namespace

CameraLimits LimitsForBoard(const CameraLimits& authored, float startSize,
                            platform::Vector3 startPosition, const platform::Bounds& table,
                            float pieceHeight, float aspect) {
    CameraLimits limits = authored;
    if (!(startSize > 0.0f) || !std::isfinite(startSize))
        return limits;
    if (pieceHeight > 0.0f && std::isfinite(pieceHeight)) {
        // The view is twice its orthographic size high: a piece is a quarter of it at twice
        // the piece's height. Never so deep that the size reaches 0.
        const float deepest = std::min(startSize + authored.zoomLimits.y, 2.0f * pieceHeight);
        limits.zoomLimits.y = std::max(deepest, kSmallestShare * startSize) - startSize;
    }
    const platform::Vector3 lo = table.min(), hi = table.max();
    if (!std::isfinite(lo.x) || !std::isfinite(hi.x) || !std::isfinite(lo.y) ||
        !std::isfinite(hi.y))
        return limits;
    const float a = aspect > 0.0f && std::isfinite(aspect) ? aspect : 16.0f / 9.0f;
    // The whole table from its centre: half its height, or half its width over the aspect.
    const float whole = kTableMargin * std::max(0.5f * (hi.y - lo.y), 0.5f * (hi.x - lo.x) / a);
    limits.zoomLimits.x = std::max(authored.zoomLimits.x, whole - startSize);
    limits.zoomLimits.x = std::max(limits.zoomLimits.x, limits.zoomLimits.y);
    limits.panLimits.x = std::max(
        {authored.panLimits.x, std::abs(hi.x - startPosition.x), std::abs(lo.x - startPosition.x)});
    limits.panLimits.y = std::max(
        {authored.panLimits.y, std::abs(hi.y - startPosition.y), std::abs(lo.y - startPosition.y)});
    return limits;
}

}  // namespace game
