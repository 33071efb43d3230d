/*
 * Bounds how far from the picture pieces may lie, and pushes a held piece or group back once it
 * passes that bound. The free TableReach builds the box, and the controller's method of the same
 * name feeds it the board's own values. KeepHeldOnTable measures the held pieces, gets the
 * correction from ShiftIntoReach and moves the held transform by it. The reach is worked out anew
 * on each call, so it follows changes to the board.
 */
#include "board/table_reach.h"

#include <algorithm>
#include <cmath>

#include "board/puzzle_controller.h"

namespace game {

using platform::Vector3;

namespace {

// One axis of ShiftIntoReach.
float ShiftInto(float lo, float hi, float reachLo, float reachHi) {
    // Tested first, because lining up one edge of too wide a box would push the other out. A span
    // 0..10 in a reach 2..6 moves by -1 to -1..9, centred on 4.
    if (hi - lo > reachHi - reachLo)
        return 0.5f * (reachLo + reachHi) - 0.5f * (lo + hi);
    if (lo < reachLo)
        return reachLo - lo;
    if (hi > reachHi)
        return reachHi - hi;
    return 0.0f;
}

}  // namespace

platform::Bounds TableReach(const platform::Bounds& picture, platform::Vector2 maxPieceSize,
                            Vector3 decomposeOffset, Vector3 decomposeDistance, size_t pieceCount) {
    const Vector3 offset = glm::abs(decomposeOffset), distance = glm::abs(decomposeDistance);
    const float scatter = std::max(offset.x + distance.x, offset.y + distance.y);
    // The columns of the tidy layout beside the picture (table_layout.h), for twice the
    // pieces: Find may take cells beyond those that gathering fills.
    const platform::Vector2 piece = glm::max(maxPieceSize, platform::Vector2(1e-4f));
    const float gap = 0.12f * std::max(piece.x, piece.y);
    const platform::Vector2 cell = piece + gap;
    const float columnHeight = picture.size().y + 2.0f * cell.y;
    const size_t perColumn =
        std::max<size_t>(1, static_cast<size_t>(std::floor(columnHeight / cell.y)));
    // Rounds up: 10 pieces at 6 per column need 4 columns for 20 places.
    const size_t columns = (2 * pieceCount + perColumn - 1) / perColumn;
    // Columns alternate sides, so the right gets the odd one: 5 columns put 3 there.
    const float gathered = gap + cell.x * static_cast<float>((columns + 1) / 2);
    const float side = std::max(picture.size().x, picture.size().y);
    // Scatter 3, gathered 4, side 10 and pieces of 1 give 5 * 10 + 2 = 52.
    const float margin =
        kReachFactor * std::max({scatter, gathered, side}) + 2.0f * std::max(piece.x, piece.y);
    const Vector3 size = picture.size();
    return platform::Bounds(picture.center,
                            Vector3(size.x + 2.0f * margin, size.y + 2.0f * margin, size.z));
}

Vector3 ShiftIntoReach(const platform::Bounds& box, const platform::Bounds& reach) {
    return Vector3(ShiftInto(box.min().x, box.max().x, reach.min().x, reach.max().x),
                   ShiftInto(box.min().y, box.max().y, reach.min().y, reach.max().y), 0.0f);
}

bool WithinReach(const Vector3& point, const platform::Bounds& reach) {
    return point.x >= reach.min().x && point.x <= reach.max().x && point.y >= reach.min().y &&
           point.y <= reach.max().y;
}

platform::Bounds PuzzleController::TableReach() const {
    return game::TableReach(puzzleBounds, maxPieceSize, decomposeOffset, decomposeDistance,
                            pieces.size());
}

void PuzzleController::KeepHeldOnTable() {
    platform::Transform* held = currentObject ? currentObjectTransform.get() : nullptr;
    if (!held || changeOnlyRotation)
        return;
    // Measured as it will land: a group leaning with the drag draws its members together.
    const platform::Quaternion leaning = held->localRotation();
    // Drops the x and y parts to leave the turn in the table's plane. The pose lasts only while
    // the bounds are read.
    held->set_localRotation(platform::Quat(0.0f, 0.0f, leaning.z, leaning.w));
    bool any = false;
    platform::Bounds box;
    ForEachHeldPiece([&](PuzzlePiece& p) {
        const platform::Bounds b = p.bounds();
        if (!any) {
            // Starts from the first piece's box, so the default box adds nothing to the union.
            box = b;
        } else {
            box.Encapsulate(b.min());
            box.Encapsulate(b.max());
        }
        any = true;
    });
    // Put back before the early return, so the lean survives even when no piece was measured.
    held->set_localRotation(leaning);
    if (!any)
        return;
    const Vector3 shift = ShiftIntoReach(box, TableReach());
    if (shift.x != 0.0f || shift.y != 0.0f)
        held->set_position(held->position() + shift);
}

}  // namespace game
