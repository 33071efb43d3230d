#include "board/table_spread.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Bounds;
using platform::Vector2;
using platform::Vector3;

namespace {

bool Overlaps(Vector2 c, Vector2 half, const Bounds& b) {
    return c.x - half.x < b.max().x && c.x + half.x > b.min().x && c.y - half.y < b.max().y &&
           c.y + half.y > b.min().y;
}

// The free cells of a grid of `pitch` centred on `region`, in rows from the top left.
std::vector<Vector2> FreeCells(const Bounds& region, Vector2 pitch, Vector2 cell,
                               const Bounds& picture, const std::vector<Bounds>& taken) {
    std::vector<Vector2> cells;
    const Vector3 size = region.size();
    const long cols = std::max(0L, static_cast<long>(std::floor(size.x / pitch.x)));
    const long rows = std::max(0L, static_cast<long>(std::floor(size.y / pitch.y)));
    // A board that asks for millions of cells is not a table anyone plays on.
    if (cols * rows > 4'000'000L)
        return cells;
    const Vector2 half = 0.5f * cell;
    const float left = region.center.x - 0.5f * static_cast<float>(cols) * pitch.x;
    const float top = region.center.y + 0.5f * static_cast<float>(rows) * pitch.y;
    for (long r = 0; r < rows; ++r) {
        for (long c = 0; c < cols; ++c) {
            const Vector2 at(left + (static_cast<float>(c) + 0.5f) * pitch.x,
                             top - (static_cast<float>(r) + 0.5f) * pitch.y);
            if (Overlaps(at, half, picture))
                continue;
            bool free = true;
            for (const Bounds& b : taken) {
                if (Overlaps(at, half, b)) {
                    free = false;
                    break;
                }
            }
            if (free)
                cells.push_back(at);
        }
    }
    return cells;
}

Bounds Scaled(const Bounds& box, float factor) {
    return Bounds(box.center, box.size() * factor);
}

// The part of `box` inside `limit` in x and y; `box` itself when they do not meet.
Bounds Within(const Bounds& box, const Bounds& limit) {
    const Vector3 mn = glm::max(box.min(), limit.min());
    const Vector3 mx = glm::min(box.max(), limit.max());
    if (mn.x >= mx.x || mn.y >= mx.y)
        return box;
    Bounds out;
    out.SetMinMax(Vector3(mn.x, mn.y, box.min().z), Vector3(mx.x, mx.y, box.max().z));
    return out;
}

}  // namespace

Bounds ViewAroundPicture(const Bounds& picture, float aspect, Vector2 cell, float gap) {
    aspect = std::isfinite(aspect) && aspect > 1e-3f ? aspect : 16.0f / 9.0f;
    const Vector3 p = picture.size();
    float w = p.x + 2.0f * (cell.x + 2.0f * gap);
    float h = p.y + 2.0f * (cell.y + 2.0f * gap);
    if (w < h * aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return Bounds(Vector3(picture.center.x, picture.center.y, picture.center.z),
                  Vector3(w, h, p.z));
}

TableSpread SpreadAroundPicture(const Bounds& picture, const Bounds& view, Vector2 cell,
                                size_t count, float gap, const std::vector<Bounds>& taken,
                                const Bounds& reach) {
    TableSpread spread;
    spread.region = view;
    if (count == 0)
        return spread;
    cell = glm::max(cell, Vector2(1e-4f));
    gap = std::isfinite(gap) ? std::max(gap, 0.0f) : 0.0f;
    const Vector2 pitch = cell + Vector2(gap);
    const Bounds keepOff(picture.center, picture.size() + Vector3(2.0f * gap, 2.0f * gap, 0.0f));

    std::vector<Vector2> cells;
    Bounds region = view;
    // Grows by a twentieth a step: the first region that holds them all is barely larger
    // than it needs to be.
    for (int step = 0; step < 400; ++step) {
        region = Within(Scaled(view, std::pow(1.05f, static_cast<float>(step))), reach);
        cells = FreeCells(region, pitch, cell, keepOff, taken);
        if (cells.size() >= count)
            break;
        const Vector3 r = region.size(), l = reach.size();
        if (r.x >= l.x && r.y >= l.y)
            break;
    }
    // Too many for the table: closer cells, overlapping as little as the count allows.
    Vector2 closer = pitch;
    for (int step = 0; cells.size() < count && step < 200; ++step) {
        closer *= 0.97f;
        cells = FreeCells(region, closer, glm::min(cell, closer), keepOff, taken);
    }
    if (cells.empty())
        cells.emplace_back(region.center.x, region.max().y);
    spread.region = region;
    spread.centres.reserve(count);
    const double step = static_cast<double>(cells.size()) / static_cast<double>(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t at = std::min(cells.size() - 1, static_cast<size_t>(step * (k + 0.5)));
        spread.centres.push_back(cells[at]);
    }
    return spread;
}

}  // namespace game
