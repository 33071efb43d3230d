// Groups of pieces that fit together: the fit test, joining, and the board's lists of loose
// pieces.
#include <algorithm>
#include <cmath>

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "platform/scene/engine.h"

namespace game {

using platform::Transform;
using platform::Vector3;

namespace {
constexpr float kDegToRad = 0.01745329251994329577f;
// Members sit just in front of the group object.
constexpr float kMemberDepth = -0.0001f;

Transform* GroupTransformOf(PuzzlePiece& piece) {
    Transform* t = piece.transform.get();
    if (!t)
        return nullptr;
    return &PuzzlePieceGroup::GetGroupObjectIfPossible(&t->gameObject())->transform();
}
}  // namespace

PuzzlePieceGroup::PuzzlePieceGroup(const PuzzlePieceGroup& other) : ComponentBase(other) {}

void PuzzlePieceGroup::OnCreate() {
    thisTransform = &transform();
}

void PuzzlePieceGroup::AddNewPiece(PuzzlePiece* puzzlePiece) {
    Transform* t = puzzlePiece ? puzzlePiece->transform.get() : nullptr;
    if (!t)
        return;
    if (!thisTransform)
        thisTransform = &transform();
    if (puzzlePieces.empty())
        thisTransform->set_localRotation(t->localRotation());
    puzzlePieces.push_back(puzzlePiece);
    Vector3 own = thisTransform->localPosition();
    if (t->localPosition().z != own.z)
        thisTransform->set_localPosition(Vector3(own.x, own.y, t->localPosition().z));
}

void PuzzlePieceGroup::RecalculateCenterAndTransformGroup() {
    if (!thisTransform)
        thisTransform = &transform();
    if (puzzlePieces.empty())
        return;
    // The mean of the members' box centres, the group moved onto it, and every member made a
    // child of the group keeping its world pose. Members already in the group are handled in
    // the group's own space: their centres come from their local poses, and since the group
    // only shifts, they all shift back by one common vector. That keeps re-centring a large
    // group from recomputing every member's world pose and box on each join.
    const platform::Matrix4 oldToWorld = thisTransform->localToWorldMatrix();
    Vector3 insideSum(0.0f), outsideSum(0.0f);
    size_t inside = 0;
    std::vector<Vector3> outsideWorld;
    for (PuzzlePiece* m : puzzlePieces) {
        Transform* t = m->transform.get();
        if (!t)
            continue;
        if (t->parent() == thisTransform) {
            // Members carry no turn of their own, so the rotation is almost always skipped.
            const Vector3 scaled = t->localScale() * m->localBoxCenter();
            const platform::Quaternion& r = t->localRotation();
            const bool unturned = r.w == 1.0f && r.x == 0.0f && r.y == 0.0f && r.z == 0.0f;
            insideSum += t->localPosition() + (unturned ? scaled : r * scaled);
            ++inside;
        } else {
            outsideSum += m->bounds().center;
            outsideWorld.push_back(t->position());
        }
    }
    const size_t count = inside + outsideWorld.size();
    if (count == 0)
        return;
    Vector3 sum = outsideSum;
    if (inside > 0) {
        Vector3 mean = insideSum / static_cast<float>(inside);
        sum += Vector3(oldToWorld * platform::Vector4(mean, 1.0f)) * static_cast<float>(inside);
    }
    const Vector3 oldOrigin(oldToWorld[3]);
    thisTransform->set_position(sum / static_cast<float>(count));
    const platform::Matrix4 toLocal = thisTransform->worldToLocalMatrix();
    const Vector3 shift(toLocal * platform::Vector4(oldOrigin, 1.0f));

    size_t next = 0;
    for (PuzzlePiece* m : puzzlePieces) {
        Transform* t = m->transform.get();
        if (!t)
            continue;
        Vector3 local;
        if (t->parent() == thisTransform) {
            local = t->localPosition() + shift;
        } else {
            t->SetParent(thisTransform, true);
            local = Vector3(toLocal * platform::Vector4(outsideWorld[next++], 1.0f));
        }
        if (t->localRotation() != platform::IdentityRotation())
            t->set_localRotation(platform::IdentityRotation());
        t->set_localPosition(Vector3(local.x, local.y, kMemberDepth));
    }
}

platform::GameObject* PuzzlePieceGroup::GetGroupObjectIfPossible(
    platform::GameObject* _pieceOrGroupObject) {
    if (!_pieceOrGroupObject)
        return nullptr;
    if (!_pieceOrGroupObject->GetComponent<PuzzlePieceGroup>()) {
        if (Transform* parent = _pieceOrGroupObject->transform().parent()) {
            if (parent->gameObject().GetComponent<PuzzlePieceGroup>())
                return &parent->gameObject();
        }
    }
    return _pieceOrGroupObject;
}

bool PuzzlePieceGroup::TryClampPieces(PuzzlePiece& _puzzlePiece1, PuzzlePiece& _puzzlePiece2,
                                      PuzzleController& _puzzleController) {
    const float d = _puzzleController.allowedDistance;
    const float r = _puzzleController.allowedRotation;

    // Where piece 1 lies relative to piece 2 in the finished picture: they must be direct
    // neighbours in one row or column. Tested before the angle, as it is the cheaper test and
    // neither changes anything.
    const float dx = _puzzlePiece1.startPosition.x - _puzzlePiece2.startPosition.x;
    const float dy = _puzzlePiece1.startPosition.y - _puzzlePiece2.startPosition.y;
    if (std::fabs(dx) > d && std::fabs(dy) > d)
        return false;
    if (std::fabs(dx) > (_puzzlePiece1.size.x + _puzzlePiece2.size.x) * 0.5f * 1.1f)
        return false;
    if (std::fabs(dy) > (_puzzlePiece1.size.y + _puzzlePiece2.size.y) * 0.5f * 1.1f)
        return false;

    Transform* t1 = _puzzlePiece1.transform.get();
    Transform* t2 = _puzzlePiece2.transform.get();
    if (!t1 || !t2)
        return false;
    float z = platform::ToEulerDegrees(t1->rotation() * glm::inverse(t2->rotation())).z;
    if (std::min(z, 360.0f - z) > r)
        return false;

    const Vector3 c1 = _puzzlePiece1.bounds().center;
    const Vector3 c2 = _puzzlePiece2.bounds().center;

    Transform* side1 = GroupTransformOf(_puzzlePiece1);
    Transform* side2 = GroupTransformOf(_puzzlePiece2);
    const platform::Quaternion remembered = side1->localRotation();
    side1->set_localRotation(side2->localRotation());

    // The home offset turned by piece 1's new angle about the view axis.
    const float theta = platform::ToEulerDegrees(t1->rotation()).z * kDegToRad;
    const float rx = dx * std::cos(theta) - dy * std::sin(theta);
    const float ry = dx * std::sin(theta) + dy * std::cos(theta);

    if (std::hypot(c1.x - c2.x - rx, c1.y - c2.y - ry) > d) {
        side1->set_localRotation(remembered);
        return false;
    }
    const Vector3 p1 = t1->position();
    const Vector3 p2 = t2->position();
    // A world shift, so that the snap also lands on a board that is turned.
    side1->set_position(side1->position() + Vector3(rx - (p1.x - p2.x), ry - (p1.y - p2.y), 0.0f));
    return true;
}

bool PuzzlePieceGroup::MergeGroupsOrPieces(PuzzlePiece& _puzzlePiece1, PuzzlePiece& _puzzlePiece2,
                                           PuzzleController& _puzzleController) {
    if (!_puzzlePiece1.transform || !_puzzlePiece2.transform)
        return false;
    platform::GameObject* o1 = GetGroupObjectIfPossible(&_puzzlePiece1.transform->gameObject());
    platform::GameObject* o2 = GetGroupObjectIfPossible(&_puzzlePiece2.transform->gameObject());
    if (o1 == o2)
        return false;
    PuzzlePieceGroup* g1 = o1->GetComponent<PuzzlePieceGroup>();
    PuzzlePieceGroup* g2 = o2->GetComponent<PuzzlePieceGroup>();

    if (!g1 && !g2) {
        if (!TryClampPieces(_puzzlePiece1, _puzzlePiece2, _puzzleController))
            return false;
        platform::GameObject* groupObject = _puzzleController.engine().CreateObject("_PieceGroup");
        groupObject->transform().SetParent(&_puzzleController.BoardTransform(), true);
        PuzzlePieceGroup* group = groupObject->AddComponent<PuzzlePieceGroup>();
        group->AddNewPiece(&_puzzlePiece1);
        group->AddNewPiece(&_puzzlePiece2);
        group->RecalculateCenterAndTransformGroup();
        return true;
    }

    if (g1 && g2) {
        // Group 1 turns, shifts and survives.
        for (PuzzlePiece* a : g1->puzzlePieces) {
            for (PuzzlePiece* b : g2->puzzlePieces) {
                if (!TryClampPieces(*a, *b, _puzzleController))
                    continue;
                std::vector<PuzzlePiece*> absorbed;
                absorbed.swap(g2->puzzlePieces);
                for (PuzzlePiece* m : absorbed)
                    g1->AddNewPiece(m);
                g1->RecalculateCenterAndTransformGroup();
                _puzzleController.engine().Destroy(o2);
                return true;
            }
        }
        return false;
    }

    // A group and a loose piece: the loose piece is the one that moves.
    PuzzlePieceGroup* group = g1 ? g1 : g2;
    PuzzlePiece& loose = g1 ? _puzzlePiece2 : _puzzlePiece1;
    for (size_t i = 0; i < group->puzzlePieces.size(); ++i) {
        if (TryClampPieces(loose, *group->puzzlePieces[i], _puzzleController)) {
            group->AddNewPiece(&loose);
            group->RecalculateCenterAndTransformGroup();
            return true;
        }
    }
    return false;
}

void PuzzleController::LeaveGroup(PuzzlePiece& piece) {
    Transform* t = piece.transform.get();
    Transform* board = &BoardTransform();
    Transform* parent = t ? t->parent() : nullptr;
    if (!parent || parent == board)
        return;
    auto* group = parent->gameObject().GetComponent<PuzzlePieceGroup>();
    if (!group)
        return;
    t->SetParent(board, true);
    std::erase(group->puzzlePieces, &piece);
    if (group->puzzlePieces.size() >= 2)
        return;
    // A group of one is no group: its last member is a loose piece again.
    for (PuzzlePiece* m : group->puzzlePieces) {
        Transform* mt = m->transform.get();
        if (!mt)
            continue;
        mt->SetParent(board, true);
        const int id = GetPieceId(*m);
        const bool moved =
            std::find(movedPieces.begin(), movedPieces.end(), id) != movedPieces.end();
        const bool listed =
            std::find(ungroupedPieces.begin(), ungroupedPieces.end(), id) != ungroupedPieces.end();
        if (moved && !listed)
            ungroupedPieces.push_back(id);
    }
    group->puzzlePieces.clear();
    if (currentGroup.get() == group) {
        // The held group is gone, and with it the drag.
        currentGroup.reset();
        currentObject.reset();
        currentPiece = -1;
    }
    engine().Destroy(&group->gameObject());
}

void PuzzleController::UpdateUngroupedPiecesList() {
    Transform* board = &BoardTransform();
    size_t i = 0;
    while (i < ungroupedPieces.size()) {
        int id = ungroupedPieces[i];
        Transform* t = ValidId(id) ? pieces[static_cast<size_t>(id)].transform.get() : nullptr;
        if (!t || t->parent() != board) {
            ungroupedPieces.erase(ungroupedPieces.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void PuzzleController::CreateUngroupedPiecesList() {
    ungroupedPieces.clear();
    Transform* board = &BoardTransform();
    for (int id : movedPieces) {
        Transform* t = ValidId(id) ? pieces[static_cast<size_t>(id)].transform.get() : nullptr;
        if (t && t->parent() == board)
            ungroupedPieces.push_back(id);
    }
}

void PuzzleController::TryToClampAllGroups() {
    if (!enablePiecesGroups)
        return;
    overlappedPieces.clear();
    Transform* board = &BoardTransform();
    // Boxes and parents are read once; a merge marks the boxes of the pieces it may have
    // moved as stale, to be read again only when a pair needs them: nothing else moves while
    // the pairs are scanned, and the scan is quadratic.
    const size_t count = pieces.size();
    scanBoxes_.assign(count, platform::Bounds());
    scanParents_.assign(count, nullptr);
    scanStale_.assign(count, 1);
    auto parentOf = [&](size_t id) {
        Transform* t = pieces[id].transform.get();
        return t ? t->parent() : nullptr;
    };
    auto box = [&](size_t id) -> const platform::Bounds& {
        if (scanStale_[id]) {
            scanBoxes_[id] = pieces[id].bounds();
            scanStale_[id] = 0;
        }
        return scanBoxes_[id];
    };
    for (int id : movedPieces) {
        if (ValidId(id))
            scanParents_[static_cast<size_t>(id)] = parentOf(static_cast<size_t>(id));
    }
    for (size_t i = 0; i < movedPieces.size(); ++i) {
        const int cid = movedPieces[i];
        if (!ValidId(cid))
            continue;
        const size_t ci = static_cast<size_t>(cid);
        PuzzlePiece& c = pieces[ci];
        Transform* cParent = scanParents_[ci];
        if (!cParent)
            continue;
        const platform::Bounds cBox = box(ci);
        for (int k : movedPieces) {
            if (k == cid || !ValidId(k))
                continue;
            const size_t ki = static_cast<size_t>(k);
            Transform* kParent = scanParents_[ki];
            if (!kParent)
                continue;
            // Two members of one group are never paired.
            if (cParent != board && cParent == kParent)
                continue;
            if (BoxesOverlapForJoining(cBox, box(ki)))
                overlappedPieces.push_back(&pieces[ki]);
        }
        for (PuzzlePiece* o : overlappedPieces) {
            if (!PuzzlePieceGroup::MergeGroupsOrPieces(c, *o, *this))
                continue;
            // Every piece that can have moved now shares c's group.
            const size_t oi = static_cast<size_t>(o - pieces.data());
            for (size_t id : {ci, oi}) {
                scanParents_[id] = parentOf(id);
                scanStale_[id] = 1;
            }
            Transform* ct = c.transform.get();
            auto* group = ct && ct->parent()
                              ? ct->parent()->gameObject().GetComponent<PuzzlePieceGroup>()
                              : nullptr;
            if (group) {
                for (PuzzlePiece* m : group->puzzlePieces) {
                    const size_t mi = static_cast<size_t>(m - pieces.data());
                    scanParents_[mi] = ct->parent();
                    scanStale_[mi] = 1;
                }
            }
        }
        overlappedPieces.clear();
    }
    CreateUngroupedPiecesList();
}

}  // namespace game
