// Scattering the pieces beside the picture before play, the inverted-rules start and the
// reshuffle.
#include <algorithm>

#include "board/puzzle_controller.h"
#include "core/clock.h"
#include "board/table_spread.h"
#include "platform/random.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"

namespace game {

using platform::Vector2;
using platform::Vector3;

namespace {
// Bottom has no case label of its own in the switch below, where it is the default; a new side
// needs its own case.
enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
}

// Turns about the centre of the box instead of the transform's origin, so the piece stays in place
// visually while its position may change. A rotationSpeed of 90 and a drawn z of 0.5 give an angle
// of 45.
void PuzzleController::RandomTurn(PuzzlePiece& piece) {
    platform::Transform* t = piece.transform.get();
    if (!t)
        return;
    // A gliding piece has made only the first step of its glide here.
    Vector3 pivot = piece.bounds().center;
    float angle = rotationSpeed * platform::Random::rotationUniform().z;
    t->RotateAround(pivot, Vector3(0, 0, 1), angle);
}

// Scatters the filtered pieces, or the whole board when the filter is null, in one of three ways:
// turning in place, an even spread, or random places on the chosen sides. Without
// _allowForUnassembled it does nothing once any piece counts as moved, so a game in progress is
// not scattered again.
void PuzzleController::DecomposePuzzle(bool _allowForUnassembled,
                                       const std::vector<int>* _filterList) {
    if (!movedPieces.empty() && !_allowForUnassembled)
        return;
    platform::Random::InitState(platform::NowMilliseconds());

    std::vector<int> sides;
    if (decomposeToLeft)
        sides.push_back(kLeft);
    if (decomposeToTop)
        sides.push_back(kTop);
    if (decomposeToRight)
        sides.push_back(kRight);
    if (decomposeToBottom)
        sides.push_back(kBottom);

    // Copied up front: the filter may be one of the board's own lists, which moving changes.
    const size_t count = pieces.size();
    // One flag per piece: ids outside the board are dropped and a repeated id counts once.
    std::vector<char> selected(count, _filterList ? 0 : 1);
    if (_filterList) {
        for (int id : *_filterList) {
            if (ValidId(id))
                selected[static_cast<size_t>(id)] = 1;
        }
    }

    if (changeOnlyRotation) {
        for (size_t i = 0; i < count; ++i) {
            if (!selected[i])
                continue;
            int id = static_cast<int>(i);
            // Nothing is moved in this mode, so the pieces are entered as loose by hand, and the
            // search keeps an id from being listed twice.
            if (std::find(movedPieces.begin(), movedPieces.end(), id) == movedPieces.end())
                movedPieces.push_back(id);
            if (randomizeRotation)
                RandomTurn(pieces[i]);
        }
    } else if (spreadScattered) {
        SpreadScattered(selected);
    } else if (!sides.empty()) {
        const platform::Bounds& b = puzzleBounds;
        const Vector3 mn = b.min(), mx = b.max(), c = b.center;
        const Vector3& d = decomposeDistance;
        const Vector3& o = decomposeOffset;
        for (size_t i = 0; i < count; ++i) {
            if (!selected[i])
                continue;
            const Vector3& s = pieces[i].size;
            int side = sides[static_cast<size_t>(
                platform::Random::Range(0, static_cast<int>(sides.size())))];
            // Flat boards give each piece its own depth, -0.001 for piece 0 and -0.010 for piece
            // 9, so overlapping pieces keep a fixed order.
            float z = fullyIn3D ? platform::Random::Range(c.z + d.z / 2 + o.z, c.z - d.z / 2 + o.z)
                                : -0.001f * static_cast<float>(i + 1);
            float x = 0.0f, y = 0.0f;
            switch (side) {
                case kLeft:
                    // The near limits treat the position as the piece's top left corner. With the
                    // picture's left edge at -5, an offset of 1, a piece 1 wide and a distance of
                    // 4, x lies between -7 and -10, and at -7 the piece's right edge is at -6,
                    // clear of the picture by the offset.
                    x = platform::Random::Range(mn.x - o.x - s.x, mn.x - o.x - d.x);
                    y = platform::Random::Range(c.y + d.y / 2 + s.y / 2, c.y - d.y / 2 + s.y / 2);
                    break;
                case kTop:
                    x = platform::Random::Range(c.x - d.x / 2, c.x + d.x / 2 - s.x);
                    y = platform::Random::Range(mx.y + o.y + s.y, mx.y + o.y + d.y);
                    break;
                case kRight:
                    x = platform::Random::Range(mx.x + o.x, mx.x + d.x + o.x - s.x / 2);
                    y = platform::Random::Range(c.y + d.y / 2 + s.y / 2, c.y - d.y / 2 + s.y / 2);
                    break;
                default:
                    x = platform::Random::Range(c.x - d.x / 2, c.x + d.x / 2 - s.x);
                    y = platform::Random::Range(mn.y - o.y, mn.y - o.y - d.y + s.y);
                    break;
            }
            MovePiece(static_cast<int>(i), Vector3(x, y, z), false, movementTime * 0.5f);
            if (randomizeRotation)
                RandomTurn(pieces[i]);
        }
    }

    if (enablePiecesGroups)
        CreateUngroupedPiecesList();
}

// Gives each selected piece a place of its own around the picture, clear of the loose pieces that
// stay. The flags must match pieces in length and order.
void PuzzleController::SpreadScattered(const std::vector<char>& selected) {
    std::vector<int> ids;
    std::vector<platform::Bounds> taken;
    Vector2 largest(0.0f);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PuzzlePiece& piece = pieces[i];
        // Pieces whose scene object is gone never enter ids, which is why the last loop can use
        // the transform without a check.
        if (!piece.transform)
            continue;
        const int id = static_cast<int>(i);
        if (selected[i]) {
            ids.push_back(id);
            const Vector3 s = piece.bounds().size();
            largest = glm::max(largest, Vector2(s.x, s.y));
        } else if (std::find(movedPieces.begin(), movedPieces.end(), id) != movedPieces.end()) {
            // Loose pieces that stay keep their places free.
            taken.push_back(piece.bounds());
        }
    }
    if (ids.empty())
        return;
    // A turned piece's box is at most its diagonal across.
    const Vector2 cell = randomizeRotation ? Vector2(glm::length(largest)) : largest;
    const float gap = 0.12f * std::max(largest.x, largest.y);
    const platform::Camera* camera = engine().mainCamera();
    const float aspect = camera ? camera->aspect() : 16.0f / 9.0f;
    const TableSpread spread =
        SpreadAroundPicture(puzzleBounds, ViewAroundPicture(puzzleBounds, aspect, cell, gap), cell,
                            ids.size(), gap, taken, TableReach());
    // Which piece takes which place is the random part.
    std::vector<Vector2> places = spread.centres;
    // A Fisher-Yates shuffle from the back: j may equal k - 1, which leaves that place where it
    // is. It relies on the integer Range leaving out its upper bound, since j = k would read past
    // the end on the first pass.
    for (size_t k = places.size(); k > 1; --k) {
        const size_t j = static_cast<size_t>(platform::Random::Range(0, static_cast<int>(k)));
        std::swap(places[k - 1], places[j]);
    }
    // Reads one place per id, so the spread must return at least as many centres as it was asked
    // for.
    for (size_t k = 0; k < ids.size(); ++k) {
        const int id = ids[k];
        PuzzlePiece& piece = pieces[static_cast<size_t>(id)];
        // Turned first, so the place is measured on the box the piece will have.
        if (randomizeRotation)
            RandomTurn(piece);
        // MovePiece takes a position, while a place is a box centre, so the difference is carried
        // over: position 2, centre 2.5 and place 8 give a target of 7.5. Both are read after the
        // turn, which can shift the position.
        const Vector3 position = piece.transform->position();
        const Vector3 centre = piece.bounds().center;
        const Vector3 c = puzzleBounds.center, &d = decomposeDistance, &o = decomposeOffset;
        const float z = fullyIn3D
                            ? platform::Random::Range(c.z + d.z / 2 + o.z, c.z - d.z / 2 + o.z)
                            : -0.001f * static_cast<float>(id + 1);
        MovePiece(
            id,
            Vector3(position.x + places[k].x - centre.x, position.y + places[k].y - centre.y, z),
            false, movementTime * 0.5f);
    }
}

// Marks every piece as loose and ungrouped without moving any. The guard keeps ids from being
// entered twice when some pieces are already loose.
void PuzzleController::NonrandomPuzzle() {
    if (!movedPieces.empty())
        return;
    invertedRules = true;
    for (int id = 0; id < static_cast<int>(pieces.size()); ++id) {
        movedPieces.push_back(id);
        ungroupedPieces.push_back(id);
    }
}

void PuzzleController::ShufflePuzzle() {
    // With groups on, only ungrouped pieces are scattered, so joined ones stay together. The true
    // is needed because loose pieces are normally present by now, and DecomposePuzzle would
    // otherwise return at once.
    DecomposePuzzle(true, enablePiecesGroups ? &ungroupedPieces : &movedPieces);
}

// Covers the picture and every loose piece, both where it is now and where its glide will end, so
// the result need not grow while pieces are still travelling. With no loose pieces it is just the
// picture.
platform::Bounds PuzzleController::TableBounds() const {
    platform::Bounds table = puzzleBounds;
    for (int id : movedPieces) {
        if (!ValidId(id))
            continue;
        const PuzzlePiece& piece = pieces[static_cast<size_t>(id)];
        platform::Transform* t = piece.transform.get();
        if (!t)
            continue;
        const platform::Bounds box = piece.bounds();
        table.Encapsulate(box.min());
        table.Encapsulate(box.max());
        // Where a glide under way ends.
        const Vector3 shift = piece.TargetInWorld() - t->position();
        // Only pieces directly under the board add their destination; a group's member hangs under
        // the group object and counts with its present box. A box from 1 to 2 with a shift of 5
        // also takes in 6 to 7.
        if (t->parent() == &BoardTransform()) {
            table.Encapsulate(box.min() + Vector3(shift.x, shift.y, 0.0f));
            table.Encapsulate(box.max() + Vector3(shift.x, shift.y, 0.0f));
        }
    }
    return table;
}

}  // namespace game
