// The board's per-frame drag-and-drop step: pick up, follow, turn, tilt, drop.
#include <algorithm>
#include <functional>
#include <vector>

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
    float px = _pointerPosition.x;
    float py = _pointerPosition.y;
    const float dt = engine().time().deltaTime;

    // Tried on every pressed frame while nothing is held, so sliding onto a piece picks it up.
    if (_dragInput && currentPiece < 0) {
        currentPiece = PickablePieceAt(Vector3(px, py, 0.0f));
        if (currentPiece >= 0 && !pieces[static_cast<size_t>(currentPiece)].transform)
            currentPiece = -1;
        if (currentPiece >= 0) {
            // Taken before the piece lifts: the drop that ends this drag is one undo step.
            BeginStep(StepKind::Drag);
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
            // A mouse holds the piece where it took it; a finger takes it by its centre and
            // floats it above itself.
            if (pointerIsMouse) {
                const Vector3 at = currentObjectTransform->position();
                pieceCenterOffset = Vector3(px - at.x, py - at.y, 0.0f);
            }
            if (!changeOnlyRotation) {
                platform::Transform& held = *currentObjectTransform;
                float z = fullyIn3D ? held.position().z - dragOffsetZ : -dragOffsetZ;
                held.set_position(Vector3(px - pieceCenterOffset.x, py - pieceCenterOffset.y, z));
            }
            ForEachHeldPiece([](PuzzlePiece& p) { p.SetLifted(true); });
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

    // However far the pointer goes (a script, a touch outside the window), the held piece
    // follows it only to the edge of the table's reach, where it can be seen and taken again.
    const platform::Bounds reach = TableReach();
    px = std::clamp(px, reach.min().x, reach.max().x);
    py = std::clamp(py, reach.min().y, reach.max().y);
    const float yLifted = pointerIsMouse ? py : py + maxPieceSize.y * mobileDragOffsetY;
    if (!changeOnlyRotation) {
        held->set_position(
            Vector3(px - pieceCenterOffset.x, yLifted - pieceCenterOffset.y, held->position().z));
    }

    if (_rotationDirection != 0.0f && randomizeRotation) {
        PuzzlePiece& piece = pieces[static_cast<size_t>(currentPiece)];
        pieceCenterOffset = Vector3(piece.GetPieceCenterOffset(), 0.0f);
        Vector3 pivot = piece.bounds().center;
        held->RotateAround(pivot, Vector3(0, 0, 1), rotationSpeed * _rotationDirection * dt);
        // The grab point stays under the mouse through the turn.
        if (pointerIsMouse) {
            const Vector3 at = held->position();
            pieceCenterOffset = Vector3(px - at.x, py - at.y, 0.0f);
        }
        state = PuzzleState::RotatePiece;
    }

    KeepHeldOnTable();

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

void PuzzleController::ForEachHeldPiece(const std::function<void(PuzzlePiece&)>& visit) {
    if (PuzzlePieceGroup* group = currentGroup.get()) {
        for (PuzzlePiece* m : group->puzzlePieces)
            visit(*m);
    } else if (ValidId(currentPiece)) {
        visit(pieces[static_cast<size_t>(currentPiece)]);
    }
}

void PuzzleController::BringToFront(platform::Transform& dropped) {
    // The loose objects (pieces straight under the board, and groups) from back to front by
    // their depth, the dropped one last, then spaced again one step apart: the dropped one
    // lies on top of whatever pile it fell on, and depths never drift toward the camera.
    std::vector<platform::Transform*> loose;
    platform::Transform& board = BoardTransform();
    for (int k = 0; k < board.childCount(); ++k) {
        platform::Transform* child = board.GetChild(k);
        if (child == &dropped)
            continue;
        const bool group = child->gameObject().GetComponent<PuzzlePieceGroup>() != nullptr;
        const bool movedPiece = [&] {
            for (int id : movedPieces) {
                if (ValidId(id) && pieces[static_cast<size_t>(id)].transform == child)
                    return true;
            }
            return false;
        }();
        if (group || movedPiece)
            loose.push_back(child);
    }
    std::stable_sort(loose.begin(), loose.end(),
                     [](platform::Transform* a, platform::Transform* b) {
                         return a->position().z > b->position().z;
                     });
    loose.push_back(&dropped);
    for (size_t k = 0; k < loose.size(); ++k) {
        const Vector3 p = loose[k]->position();
        loose[k]->set_position(Vector3(p.x, p.y, -kDepthStep * static_cast<float>(k + 1)));
    }
}

PuzzleState PuzzleController::DropHeldObject() {
    platform::Transform& held = *currentObjectTransform;
    platform::Quaternion q = held.localRotation();
    held.set_localRotation(platform::Quat(0.0f, 0.0f, q.z, q.w));
    if (!changeOnlyRotation)
        held.set_position(held.position() + Vector3(0.0f, 0.0f, dragOffsetZ));
    ForEachHeldPiece([](PuzzlePiece& p) { p.SetLifted(false); });
    // Flat boards keep loose pieces in drop order; in 3D the depth is the piece's own.
    if (!changeOnlyRotation && !fullyIn3D)
        BringToFront(held);

    PuzzlePieceGroup* group = currentGroup.get();
    bool joined = false;
    if (enablePiecesGroups) {
        joined = OfferHeldForJoining();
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
            for (PuzzlePiece* m : members)
                StartCoroutine(m->Highlight(kHighlightSeconds));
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
            StartCoroutine(pieces[static_cast<size_t>(currentPiece)].Highlight(kHighlightSeconds));
            state = PuzzleState::ReturnPiece;
        } else {
            state = PuzzleState::DropPiece;
        }
    }
    // Joined but not home: the whole new group glows once.
    if (joined && state == PuzzleState::DropPiece) {
        PuzzlePiece& current = pieces[static_cast<size_t>(currentPiece)];
        platform::Transform* parent = current.transform ? current.transform->parent() : nullptr;
        PuzzlePieceGroup* now =
            parent ? parent->gameObject().GetComponent<PuzzlePieceGroup>() : nullptr;
        if (now) {
            for (PuzzlePiece* m : now->puzzlePieces)
                StartCoroutine(m->Highlight(kHighlightSeconds));
        } else {
            StartCoroutine(current.Highlight(kHighlightSeconds));
        }
    }

    currentObject.reset();
    currentPiece = -1;
    EndStep(StepKind::Drag);
    return state;
}

bool PuzzleController::OfferHeldForJoining() {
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
    return merged;
}

}  // namespace game
