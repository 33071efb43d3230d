// The board's per-frame drag-and-drop step: pick up, follow, turn, tilt, drop.
#include <algorithm>

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "platform/scene/engine.h"

namespace game {

using platform::Vector2;
using platform::Vector3;

PuzzleState PuzzleController::ProcessPuzzle(Vector3 _pointerPosition, bool _dragInput,
                                            float _rotationDirection) {
    if (prepared_ && movedPieces.empty())
        return PuzzleState::PuzzleAssembled;
    state = PuzzleState::None;
    const float px = _pointerPosition.x;
    const float py = _pointerPosition.y;
    const float dt = engine().time().deltaTime;

    // Tried on every pressed frame while nothing is held, so sliding onto a piece picks it up.
    if (_dragInput && currentPiece < 0) {
        currentPiece = GetPointedPieceId(Vector3(px, py, 0.0f), true);
        if (currentPiece >= 0 && !pieces[static_cast<size_t>(currentPiece)].transform)
            currentPiece = -1;
        if (currentPiece >= 0) {
            PuzzlePiece& piece = pieces[static_cast<size_t>(currentPiece)];
            pieceCenterOffset = Vector3(piece.GetPieceCenterOffset(), 0.0f);
            platform::GameObject* pieceObject = &piece.transform->gameObject();
            if (enablePiecesGroups) {
                platform::GameObject* held =
                    PuzzlePieceGroup::GetGroupObjectIfPossible(pieceObject);
                currentObject = held;
                currentObjectTransform = TransformRef(held->transform());
                currentGroup = held->GetComponent<PuzzlePieceGroup>();
            } else {
                currentObject = pieceObject;
                currentObjectTransform = piece.transform;
            }
            if (!changeOnlyRotation) {
                platform::Transform& held = *currentObjectTransform;
                float z = fullyIn3D ? held.position().z - dragOffsetZ : -dragOffsetZ;
                held.set_position(Vector3(px - pieceCenterOffset.x, py - pieceCenterOffset.y, z));
            }
            state = PuzzleState::DragPiece;
        }
    }

    platform::Transform* held = currentObject ? currentObjectTransform.get() : nullptr;
    if (!held || !ValidId(currentPiece)) {
        // A held object that vanished ends the drag instead of blocking every later pick-up.
        currentObject.reset();
        currentPiece = -1;
        return PuzzleState::None;
    }

    const float yLifted = py + maxPieceSize.y * mobileDragOffsetY;
    if (!changeOnlyRotation) {
        held->set_position(
            Vector3(px - pieceCenterOffset.x, yLifted - pieceCenterOffset.y, held->position().z));
    }

    if (_rotationDirection != 0.0f && randomizeRotation) {
        PuzzlePiece& piece = pieces[static_cast<size_t>(currentPiece)];
        pieceCenterOffset = Vector3(piece.GetPieceCenterOffset(), 0.0f);
        Vector3 pivot = piece.bounds().center;
        held->RotateAround(pivot, Vector3(0, 0, 1), rotationSpeed * _rotationDirection * dt);
        state = PuzzleState::RotatePiece;
    }

    if (dragTiltSpeed > 0.0f) {
        platform::Quaternion q = held->localRotation();
        float x = platform::Lerp(q.x, (oldPointerPosition.y - yLifted) * dragTiltSpeed, dt);
        float y = platform::Lerp(q.y, (oldPointerPosition.x - px) * dragTiltSpeed, dt);
        held->set_localRotation(platform::Quat(x, y, q.z, q.w));
        oldPointerPosition = Vector2(px, yLifted);
    }

    if (_dragInput)
        return state;
    return DropHeldObject();
}

PuzzleState PuzzleController::DropHeldObject() {
    platform::Transform& held = *currentObjectTransform;
    platform::Quaternion q = held.localRotation();
    held.set_localRotation(platform::Quat(0.0f, 0.0f, q.z, q.w));
    if (!changeOnlyRotation)
        held.set_position(held.position() + Vector3(0.0f, 0.0f, dragOffsetZ));

    PuzzlePieceGroup* group = currentGroup.get();
    if (enablePiecesGroups) {
        OfferHeldForJoining();
        // A lone piece that has just joined a group is placed with its group: sent home on
        // its own it would leave its partners in a group that still counts it, home yet
        // dragged along with them, and its home taken in the group's space.
        platform::Transform* t = pieces[static_cast<size_t>(currentPiece)].transform.get();
        if (!group && t && t->parent())
            group = t->parent()->gameObject().GetComponent<PuzzlePieceGroup>();
    }

    if (group) {
        bool placed = invertedRules;
        if (!placed && !group->puzzlePieces.empty())
            placed = IsPieceInPlace(*group->puzzlePieces.front(), allowedDistance, allowedRotation);
        if (placed) {
            std::vector<PuzzlePiece*> members;
            members.swap(group->puzzlePieces);
            for (PuzzlePiece* m : members) {
                if (platform::Transform* t = m->transform.get())
                    t->SetParent(&BoardTransform(), true);
                int id = GetPieceId(*m);
                if (invertedRules) {
                    std::erase(movedPieces, id);
                    std::erase(ungroupedPieces, id);
                } else {
                    ReturnPiece(id, movementTime);
                }
            }
            engine().Destroy(&group->gameObject());
            state = PuzzleState::ReturnPiece;
        } else {
            state = PuzzleState::DropPiece;
        }
    } else {
        bool placed =
            invertedRules || IsPieceInPlace(currentPiece, allowedDistance, allowedRotation);
        if (placed) {
            if (invertedRules) {
                std::erase(movedPieces, currentPiece);
                // Ungrouped pieces are moved pieces by definition; a hint must not pick it.
                std::erase(ungroupedPieces, currentPiece);
            } else {
                ReturnPiece(currentPiece, movementTime);
            }
            state = PuzzleState::ReturnPiece;
        } else {
            state = PuzzleState::DropPiece;
        }
    }

    currentObject.reset();
    currentPiece = -1;
    return state;
}

void PuzzleController::OfferHeldForJoining() {
    PuzzlePiece& current = pieces[static_cast<size_t>(currentPiece)];
    PuzzlePieceGroup* group = currentGroup.get();
    const platform::Bounds currentBox = current.bounds();
    for (int id : movedPieces) {
        if (id == currentPiece || !ValidId(id))
            continue;
        PuzzlePiece& other = pieces[static_cast<size_t>(id)];
        if (group) {
            if (other.transform && other.transform->parent() == group->thisTransform)
                continue;
            const platform::Bounds otherBox = other.bounds();
            // Once per member it touches: the merge tries each pairing.
            for (PuzzlePiece* m : group->puzzlePieces) {
                if (BoxesOverlapForJoining(m->bounds(), otherBox))
                    overlappedPieces.push_back(&other);
            }
        } else if (BoxesOverlapForJoining(currentBox, other.bounds())) {
            overlappedPieces.push_back(&other);
        }
    }
    bool merged = false;
    for (PuzzlePiece* o : overlappedPieces) {
        // Every entry is offered, also after a success.
        bool joined = PuzzlePieceGroup::MergeGroupsOrPieces(current, *o, *this);
        merged = merged || joined;
    }
    overlappedPieces.clear();
    if (merged)
        UpdateUngroupedPiecesList();
}

}  // namespace game
