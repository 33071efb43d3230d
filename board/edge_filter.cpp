// Edge pieces first: while on, only edge and corner pieces can be picked among the loose ones
// and the inner ones fade. Pieces in a group stay pickable: a group is already being built.
#include <algorithm>

#include "board/edge_pieces.h"
#include "board/puzzle_controller.h"
#include "platform/scene/renderer.h"

namespace game {

namespace {
constexpr float kFadedAlpha = 0.2f;
// The shadow of a piece: the sprite of its first child, when it has one.
platform::SpriteRenderer* ShadowOf(const PuzzlePiece& piece) {
    const platform::Transform* t = piece.transform.get();
    if (!t || t->childCount() == 0)
        return nullptr;
    return t->GetChild(0)->gameObject().GetComponent<platform::SpriteRenderer>();
}
}  // namespace

// The flags are filled before the fade because IsPickable is const and only reads them. Switching
// off runs the same refresh, which then finds no piece faded and restores the alphas.
void PuzzleController::SetEdgePiecesOnly(bool on) {
    edgePiecesOnly_ = on;
    if (on)
        EdgeFlags();
    RefreshEdgeFade();
}

const std::vector<bool>& PuzzleController::EdgeFlags() {
    // The flags are kept until the number of pieces changes, so repeated calls cost nothing.
    if (edgePieces_.size() != pieces.size()) {
        std::vector<platform::Vector2> homes;
        float smallest = 1e30f;
        for (const PuzzlePiece& p : pieces) {
            homes.emplace_back(p.startPosition.x, p.startPosition.y);
            smallest = std::min({smallest, p.size.x, p.size.y});
        }
        // A quarter of the shortest side over all pieces: sizes 2 x 1.6 and 1.8 x 2 give 1.6 *
        // 0.25 = 0.4.
        edgePieces_ = FindEdgePieces(homes, pieces.empty() ? 0.0f : smallest * 0.25f);
    }
    return edgePieces_;
}

bool PuzzleController::IsPickable(int id) const {
    // An id without a flag counts as pickable, so flags not yet computed block nothing.
    if (!edgePiecesOnly_ || !ValidId(id) || static_cast<size_t>(id) >= edgePieces_.size())
        return true;
    if (edgePieces_[static_cast<size_t>(id)])
        return true;
    const platform::Transform* t = pieces[static_cast<size_t>(id)].transform.get();
    // An inner piece is pickable once its parent is something other than the board, as joining
    // makes it a child of its group.
    return t && t->parent() != &BoardTransform();
}

int PuzzleController::PickablePieceAt(platform::Vector3 pointer) const {
    const int preferred = preferredPick_;
    // The preference serves one call only: it is cleared even when the piece turns out not to be
    // pickable or moved.
    preferredPick_ = -1;
    if (preferred >= 0 && IsPickable(preferred) &&
        std::find(movedPieces.begin(), movedPieces.end(), preferred) != movedPieces.end())
        return preferred;
    // Searched from the back, so where boxes overlap the later entry in movedPieces wins.
    for (int i = static_cast<int>(movedPieces.size()) - 1; i >= 0; --i) {
        int id = movedPieces[static_cast<size_t>(i)];
        if (!ValidId(id) || !IsPickable(id))
            continue;
        platform::Bounds b = pieces[static_cast<size_t>(id)].bounds();
        // The pointer takes the box's own depth, so only x and y decide the hit.
        if (b.Contains(platform::Vector3(pointer.x, pointer.y, b.center.z)))
            return id;
    }
    return -1;
}

void PuzzleController::RefreshEdgeFade() {
    std::vector<unsigned char> moved(pieces.size(), 0);
    for (int id : movedPieces) {
        if (ValidId(id))
            moved[static_cast<size_t>(id)] = 1;
    }
    // The shadows' own alpha, read before the first fade changes it.
    if (shadowAlpha_.size() != pieces.size()) {
        // -1 marks a piece without a shadow, which the loop below then leaves alone.
        shadowAlpha_.assign(pieces.size(), -1.0f);
        for (size_t id = 0; id < pieces.size(); ++id) {
            if (platform::SpriteRenderer* shadow = ShadowOf(pieces[id]))
                shadowAlpha_[id] = shadow->color().a;
        }
    }
    for (size_t id = 0; id < pieces.size(); ++id) {
        // Pieces not in movedPieces stay at full alpha, whatever their flag.
        const bool faded = moved[id] && !IsPickable(static_cast<int>(id));
        if (auto* sprite = dynamic_cast<platform::SpriteRenderer*>(pieces[id].renderer.get())) {
            platform::Color c = sprite->color();
            c.a = faded ? kFadedAlpha : 1.0f;
            if (c.a != sprite->color().a)
                sprite->set_color(c);
        }
        platform::SpriteRenderer* shadow = ShadowOf(pieces[id]);
        if (shadow && shadowAlpha_[id] >= 0.0f) {
            platform::Color c = shadow->color();
            // Scaled from the remembered alpha, not the current one, so repeated refreshes do not
            // darken it further: 0.5 fades to 0.1 and returns to 0.5.
            c.a = shadowAlpha_[id] * (faded ? kFadedAlpha : 1.0f);
            if (c.a != shadow->color().a)
                shadow->set_color(c);
        }
    }
}

}  // namespace game
