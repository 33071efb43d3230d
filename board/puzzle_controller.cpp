/*
 * Builds the piece records of a board from its transform's children, measures the picture, finds
 * the piece under the pointer and sends pieces to places or home. Prepare comes first: it fills
 * pieces, whose index is the piece id used everywhere else, and empties the lists. The return
 * operations all go through MovePiece, which moves the transform and updates movedPieces and
 * ungroupedPieces in the same call. IsAssembled then only has to look at whether movedPieces is
 * empty, without measuring positions.
 */
#include "board/puzzle_controller.h"

#include <algorithm>
#include <cmath>

#include "board/puzzle_piece_group.h"
#include "core/log.h"
#include "platform/random.h"
#include "platform/scene/engine.h"

namespace game {

using platform::Bounds;
using platform::Vector3;

namespace {

void Remove(std::vector<int>& list, int id) {
    // Keeps the order of the remaining ids, which GetPointedPieceId relies on to settle equal
    // depths.
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The picture area from the top-left (first) and bottom-right (last) piece boxes.
Bounds PictureArea(const Bounds& first, const Bounds& last) {
    Bounds b;
    // Relies on the order of the pieces: a first box of x 0..1, y 2..3 and a last box of x 3..4, y
    // 0..1 give x 0..4, y 0..3.
    b.SetMinMax(Vector3(first.min().x, last.min().y, first.max().z),
                Vector3(last.max().x, first.max().y, last.max().z));
    return b;
}

}  // namespace

platform::Transform& PuzzleController::BoardTransform() const {
    return thisTransform ? *thisTransform : transform();
}

void PuzzleController::Prepare() {
    if (invertedRules)
        enablePiecesGroups = false;
    // Running glides and groups point at the old records, which are about to go.
    StopAllCoroutines();
    currentPiece = -1;
    currentObject.reset();
    currentGroup.reset();
    for (platform::Transform* child : transform().children()) {
        if (auto* group = child->gameObject().GetComponent<PuzzlePieceGroup>())
            group->puzzlePieces.clear();
    }

    thisTransform = &transform();
    // Boxes are measured on the unrotated board.
    puzzleInitialRotation = thisTransform->rotation();
    thisTransform->set_rotation(platform::IdentityRotation());

    const int count = thisTransform->childCount();
    pieces.clear();
    pieces.reserve(static_cast<size_t>(count));
    if (count > 0) {
        platform::Renderer* first =
            thisTransform->GetChild(0)->gameObject().GetComponent<platform::Renderer>();
        // A copy, so that setting the alpha leaves the pieces' own shared material as it was. One
        // copy serves every piece; a first child without a renderer or material gives a default
        // one.
        auto material = std::make_shared<platform::Material>(
            first && first->sharedMaterial() ? *first->sharedMaterial() : platform::Material{});
        material->color.a = finalTransparency;
        pieceMaterial_assembled = std::move(material);
    } else {
        platform::Log::Warning("In some reason the amount of pieces is 0!");
    }
    for (int i = 0; i < count; ++i) {
        pieces.emplace_back(*thisTransform->GetChild(i), pieceMaterial_assembled);
        const Vector3& s = pieces.back().size;
        maxPieceSize.x = std::max(maxPieceSize.x, s.x);
        maxPieceSize.y = std::max(maxPieceSize.y, s.y);
    }

    // The rotation goes back before CalculateBounds, because puzzleBounds is measured in the
    // board's actual placement.
    thisTransform->set_rotation(puzzleInitialRotation);
    CalculateBounds();
    if (calculateDecomposeOffset)
        decomposeOffset = Vector3(maxPieceSize.x * 0.5f, maxPieceSize.y * 0.5f, 0.0f);

    movedPieces.clear();
    ungroupedPieces.clear();
    overlappedPieces.clear();
    prepared_ = true;
}

void PuzzleController::CalculateBounds() {
    // front() and back() need at least one piece; an empty board keeps the bounds it had.
    if (pieces.empty())
        return;
    puzzleBounds = PictureArea(pieces.front().bounds(), pieces.back().bounds());
    platform::Transform& board = BoardTransform();
    puzzleInitialRotation = board.rotation();
    // Turned only for the second measurement. The rotation has to be put back afterwards, or the
    // board would stay visibly straightened.
    board.set_rotation(platform::IdentityRotation());
    puzzleDefaultBounds = PictureArea(pieces.front().bounds(), pieces.back().bounds());
    board.set_rotation(puzzleInitialRotation);
}

int PuzzleController::GetPointedPieceId(Vector3 _pointerPosition, bool _onlyMoved) const {
    auto hit = [&](int id) {
        Bounds b = pieces[static_cast<size_t>(id)].bounds();
        // The pointer borrows the box's own centre depth, so only x and y decide a hit.
        return b.Contains(Vector3(_pointerPosition.x, _pointerPosition.y, b.center.z));
    };
    if (_onlyMoved) {
        // The piece seen under the pointer: the nearest to the camera (the smallest depth),
        // and among equally near ones the latest in the list.
        int best = -1;
        float bestZ = 0.0f;
        for (int i = static_cast<int>(movedPieces.size()) - 1; i >= 0; --i) {
            int id = movedPieces[static_cast<size_t>(i)];
            if (!ValidId(id) || !hit(id))
                continue;
            const float z = pieces[static_cast<size_t>(id)].bounds().center.z;
            // The walk runs from the newest entry back, so an older piece must be nearer by more
            // than the tolerance to win. With ids 3 and 7 listed in that order, both at -0.002, 7
            // is found first and stays.
            if (best < 0 || z < bestZ - 1e-6f) {
                best = id;
                bestZ = z;
            }
        }
        return best;
    }
    // Depth plays no part here: where boxes overlap, the highest id wins.
    for (int id = static_cast<int>(pieces.size()) - 1; id >= 0; --id) {
        if (hit(id))
            return id;
    }
    return -1;
}

bool PuzzleController::IsPieceInPlace(int _id, float _allowedDistance,
                                      float _allowedRotation) const {
    if (!ValidId(_id))
        return false;
    return IsPieceInPlace(pieces[static_cast<size_t>(_id)], _allowedDistance, _allowedRotation);
}

bool PuzzleController::IsPieceInPlace(const PuzzlePiece& _piece, float _allowedDistance,
                                      float _allowedRotation) const {
    platform::Transform* t = _piece.transform.get();
    if (!t)
        return false;
    // startPosition is local to the board, so it is brought into world space. The test therefore
    // also holds for a piece whose parent is a group.
    Vector3 home = BoardTransform().TransformPoint(_piece.startPosition);
    // Negated so that a NaN distance counts as not in place; a distance equal to the allowance
    // fails too.
    if (!(glm::distance(t->position(), home) < _allowedDistance))
        return false;
    if (!randomizeRotation)
        return true;
    // Compares quaternion z components, not angles.
    float r = std::fabs(t->localRotation().z - _piece.startRotation.z) * 57.29578f;
    // From an unrotated start, an allowance of 10 admits a z difference below about 0.1745, which
    // is a turn of about 20 degrees around z.
    return r < _allowedRotation;
}

int PuzzleController::GetPieceId(const PuzzlePiece& _piece) const {
    if (pieces.empty())
        return -1;
    const PuzzlePiece* first = pieces.data();
    if (&_piece < first || &_piece >= first + pieces.size())
        return -1;
    // The id comes from the record's address, so the argument must be an element of pieces; a copy
    // of a record gives -1.
    return static_cast<int>(&_piece - first);
}

PuzzlePiece* PuzzleController::GetCurrentPiece() {
    return ValidId(currentPiece) ? &pieces[static_cast<size_t>(currentPiece)] : nullptr;
}

PuzzlePieceGroup* PuzzleController::currentPieceGroup() const {
    return currentGroup.get();
}

// A time of 0 places the piece at once, a negative one glides for movementTime, a positive one for
// that time. The lists change immediately in each case, so IsAssembled can be true while the last
// piece is still gliding home.
void PuzzleController::MovePiece(int _id, Vector3 _targetPosition, bool _useLocalSpace,
                                 float _movementTime) {
    if (!ValidId(_id)) {
        platform::Log::Info("WARNING: No suitable piece for returning (all in place or grouped)");
        return;
    }
    PuzzlePiece& piece = pieces[static_cast<size_t>(_id)];
    piece.NoteTarget(_targetPosition, _useLocalSpace);
    // Home is in the board's space; a piece in a group would take it in the group's.
    const bool sendingHome = platform::SamePosition(_targetPosition, piece.startPosition);
    if (sendingHome && _useLocalSpace)
        LeaveGroup(piece);
    if (_movementTime != 0.0f) {
        float time = _movementTime < 0.0f ? movementTime : _movementTime;
        StartCoroutine(piece.Move(_targetPosition, _useLocalSpace, time));
    } else if (platform::Transform* t = piece.transform.get()) {
        _useLocalSpace ? t->set_localPosition(_targetPosition) : t->set_position(_targetPosition);
    }
    // Compared in whatever space the caller used; sending home passes startPosition, local.
    if (sendingHome) {
        piece.Assemble();
        Remove(movedPieces, _id);
        Remove(ungroupedPieces, _id);
    } else if (!Contains(movedPieces, _id)) {
        // Added only when absent, so a piece moved again keeps its single entry and its place in
        // the order.
        movedPieces.push_back(_id);
    }
}

void PuzzleController::ReturnPiece(int _id, float _movementTime) {
    if (_id >= static_cast<int>(pieces.size()))
        return;
    if (_id < 0) {
        // With groups enabled, an empty ungroupedPieces means no hint, even if movedPieces still
        // holds ids.
        const std::vector<int>& from = enablePiecesGroups ? ungroupedPieces : movedPieces;
        if (from.empty())
            return;
        _id = from[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(from.size())))];
    }
    PuzzlePiece& piece = pieces[static_cast<size_t>(_id)];
    if (randomizeRotation) {
        if (platform::Transform* t = piece.transform.get())
            t->set_localRotation(piece.startRotation);
    }
    // Passing startPosition itself makes MovePiece treat this as sending home and drop the id from
    // both lists.
    MovePiece(_id, piece.startPosition, true, _movementTime);
}

void PuzzleController::ReturnCurrentPiece(float _movementTime) {
    if (!ValidId(currentPiece))
        return;
    PuzzlePiece& piece = pieces[static_cast<size_t>(currentPiece)];
    MovePiece(currentPiece, piece.startPosition, true, _movementTime);
    if (randomizeRotation) {
        if (platform::Transform* t = piece.transform.get())
            t->set_localRotation(piece.startRotation);
    }
}

void PuzzleController::ReturnAll(float _movementTime) {
    // Goes by id rather than over movedPieces, since MovePiece erases from that list along the
    // way.
    for (int id = 0; id < static_cast<int>(pieces.size()); ++id)
        MovePiece(id, pieces[static_cast<size_t>(id)].startPosition, true, _movementTime);
}

void PuzzleController::SetPiecesActive(bool isActive) {
    if (pieces.empty())
        return;
    platform::Transform* first = pieces.front().transform.get();
    // The first piece answers for all: if it already has the wanted state, the others are not
    // looked at.
    if (first && first->gameObject().activeSelf() == isActive)
        return;
    for (PuzzlePiece& piece : pieces) {
        if (platform::Transform* t = piece.transform.get())
            t->gameObject().SetActive(isActive);
    }
}

bool PuzzleController::IsAssembled() const {
    // movedPieces is also empty before Prepare has run, hence the check of prepared_.
    return prepared_ && movedPieces.empty();
}

void PuzzleController::RemapReferences(const platform::ObjectRemap& remap) {
    thisTransform = prepared_ ? &transform() : nullptr;
    for (PuzzlePiece& piece : pieces)
        piece.RemapReferences(remap);
    remap.Remap(currentObject);
    remap.Remap(currentGroup);
    // Derived again from currentObject, so this must follow its remapping; with nothing held it
    // stays empty.
    currentObjectTransform = TransformRef();
    if (platform::GameObject* o = currentObject.get())
        currentObjectTransform = TransformRef(o->transform());
    // These are raw pointers to piece records, not scene references, so they are dropped instead
    // of remapped.
    overlappedPieces.clear();
}

}  // namespace game
