/*
 * Turns a board into a plain value and back again; undo and redo capture the current board and
 * then restore an earlier or later one. Capture walks the pieces by id and discovers the groups
 * through their members. Restore first dissolves the groups that exist, then builds the saved
 * ones, and last hands each piece its parent, pose and look. A piece's id is its index on both
 * sides, so a snapshot fits only a board with the same number of pieces.
 */
#include "board/board_snapshot.h"

#include <algorithm>
#include <map>

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "platform/scene/engine.h"

namespace game {

using platform::Transform;

namespace {

PuzzlePieceGroup* GroupOn(Transform* t) {
    return t ? t->gameObject().GetComponent<PuzzlePieceGroup>() : nullptr;
}

// Child 0 is taken to be the shadow; a piece without children is left alone.
void SetShadowActive(Transform& piece, bool active) {
    if (piece.childCount() > 0)
        piece.GetChild(0)->gameObject().SetActive(active);
}

}  // namespace

BoardSnapshot CaptureBoard(const PuzzleController& board) {
    BoardSnapshot s;
    s.movedPieces = board.movedPieces;
    s.ungroupedPieces = board.ungroupedPieces;
    s.pieces.resize(board.pieces.size());
    Transform* boardTransform = &board.BoardTransform();
    std::map<const PuzzlePieceGroup*, int> groupIndex;
    // One flag per id spares a search of the moved list for each piece.
    std::vector<unsigned char> moved(board.pieces.size(), 0);
    for (int id : board.movedPieces) {
        if (board.ValidId(id))
            moved[static_cast<size_t>(id)] = 1;
    }
    for (size_t id = 0; id < board.pieces.size(); ++id) {
        const PuzzlePiece& piece = board.pieces[id];
        PieceSnapshot& p = s.pieces[id];
        Transform* t = piece.transform.get();
        if (!t)
            continue;
        if (platform::Renderer* r = piece.renderer.get())
            p.material = r->sharedMaterial();
        // A piece with no child is recorded as active, the same as the field's default.
        p.shadowActive = t->childCount() == 0 || t->GetChild(0)->gameObject().activeSelf();
        // Under inverted rules a piece counts once dropped, wherever it lies.
        const bool home = !moved[id] && !board.invertedRules;
        // A piece that is not moved but still sits under a group fails this test and keeps its
        // real pose, because startPosition is in the board's space.
        if (home && t->parent() == boardTransform) {
            // A piece sent home may still be gliding there; home is where it ends.
            p.localPosition = piece.startPosition;
            p.localRotation = board.randomizeRotation ? piece.startRotation : t->localRotation();
            continue;
        }
        p.localPosition = t->localPosition();
        p.localRotation = t->localRotation();
        const PuzzlePieceGroup* group =
            t->parent() != boardTransform ? GroupOn(t->parent()) : nullptr;
        if (!group)
            continue;
        // The first member met gives its group the next index, later members find that one: with
        // pieces 0 and 2 in one group and 1 in another, they get 0, 0 and 1.
        auto [it, added] = groupIndex.emplace(group, static_cast<int>(s.groups.size()));
        if (added) {
            GroupSnapshot g;
            g.localPosition = group->thisTransform->localPosition();
            g.localRotation = group->thisTransform->localRotation();
            for (const PuzzlePiece* m : group->puzzlePieces)
                g.members.push_back(board.GetPieceId(*m));
            s.groups.push_back(std::move(g));
        }
        p.group = it->second;
    }
    return s;
}

void RestoreBoard(PuzzleController& board, const BoardSnapshot& snapshot) {
    // On a mismatch the board stays untouched, glides included.
    if (snapshot.pieces.size() != board.pieces.size())
        return;
    platform::Engine& engine = board.engine();
    // Glides toward the replaced state would pull the pieces away again.
    board.StopAllCoroutines();
    Transform* boardTransform = &board.BoardTransform();

    // The groups of now go; their pieces are put back wherever the snapshot says.
    std::vector<platform::GameObject*> oldGroups;
    for (PuzzlePiece& piece : board.pieces) {
        Transform* t = piece.transform.get();
        if (!t || t->parent() == boardTransform)
            continue;
        if (PuzzlePieceGroup* g = GroupOn(t->parent())) {
            // Members share a parent, so the search keeps each group object in the list once.
            if (std::find(oldGroups.begin(), oldGroups.end(), &g->gameObject()) == oldGroups.end())
                oldGroups.push_back(&g->gameObject());
            g->puzzlePieces.clear();
        }
        t->SetParent(boardTransform, true);
    }
    for (platform::GameObject* g : oldGroups)
        engine.Destroy(g);

    // Built in snapshot order, so that groups[k] is the group a piece with index k refers to.
    std::vector<PuzzlePieceGroup*> groups;
    for (const GroupSnapshot& gs : snapshot.groups) {
        platform::GameObject* object = engine.CreateObject("_PieceGroup");
        object->transform().SetParent(boardTransform, false);
        object->transform().set_localPosition(gs.localPosition);
        object->transform().set_localRotation(gs.localRotation);
        PuzzlePieceGroup* group = object->AddComponent<PuzzlePieceGroup>();
        group->thisTransform = &object->transform();
        for (int id : gs.members) {
            if (board.ValidId(id))
                group->puzzlePieces.push_back(&board.pieces[static_cast<size_t>(id)]);
        }
        groups.push_back(group);
    }

    for (size_t id = 0; id < board.pieces.size(); ++id) {
        PuzzlePiece& piece = board.pieces[id];
        const PieceSnapshot& p = snapshot.pieces[id];
        Transform* t = piece.transform.get();
        if (!t)
            continue;
        Transform* parent = boardTransform;
        // An index of -1, or one past the end, leaves the piece on the board.
        if (p.group >= 0 && static_cast<size_t>(p.group) < groups.size())
            parent = groups[static_cast<size_t>(p.group)]->thisTransform;
        if (t->parent() != parent)
            t->SetParent(parent, false);
        // The pose is relative to the parent, so it is written only after the parent is right.
        t->set_localPosition(p.localPosition);
        t->set_localRotation(p.localRotation);
        // A piece captured without a renderer has no material, and keeps the one it wears.
        if (platform::Renderer* r = piece.renderer.get(); r && p.material)
            r->set_sharedMaterial(p.material);
        SetShadowActive(*t, p.shadowActive);
    }
    board.movedPieces = snapshot.movedPieces;
    board.ungroupedPieces = snapshot.ungroupedPieces;
    board.state = PuzzleState::None;
}

}  // namespace game
