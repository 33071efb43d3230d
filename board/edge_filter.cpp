// Edge pieces first: while on, only edge and corner pieces can be picked among the loose ones
// and the inner ones fade. Pieces in a group stay pickable: a group is already being built.
#include <algorithm>

#include "board/edge_pieces.h"
#include "board/puzzle_controller.h"
#include "platform/scene/renderer.h"

namespace game {

namespace {
constexpr float kFadedAlpha = 0.2f;
}

void PuzzleController::SetEdgePiecesOnly(bool on) {
    edgePiecesOnly_ = on;
    if (on && edgePieces_.size() != pieces.size()) {
        std::vector<platform::Vector2> homes;
        float smallest = 1e30f;
        for (const PuzzlePiece& p : pieces) {
            homes.emplace_back(p.startPosition.x, p.startPosition.y);
            smallest = std::min({smallest, p.size.x, p.size.y});
        }
        edgePieces_ = FindEdgePieces(homes, pieces.empty() ? 0.0f : smallest * 0.25f);
    }
    RefreshEdgeFade();
}

bool PuzzleController::IsPickable(int id) const {
    if (!edgePiecesOnly_ || !ValidId(id) || static_cast<size_t>(id) >= edgePieces_.size())
        return true;
    if (edgePieces_[static_cast<size_t>(id)])
        return true;
    const platform::Transform* t = pieces[static_cast<size_t>(id)].transform.get();
    return t && t->parent() != &BoardTransform();
}

int PuzzleController::PickablePieceAt(platform::Vector3 pointer) const {
    const int preferred = preferredPick_;
    preferredPick_ = -1;
    if (preferred >= 0 && IsPickable(preferred) &&
        std::find(movedPieces.begin(), movedPieces.end(), preferred) != movedPieces.end())
        return preferred;
    for (int i = static_cast<int>(movedPieces.size()) - 1; i >= 0; --i) {
        int id = movedPieces[static_cast<size_t>(i)];
        if (!ValidId(id) || !IsPickable(id))
            continue;
        platform::Bounds b = pieces[static_cast<size_t>(id)].bounds();
        if (b.Contains(platform::Vector3(pointer.x, pointer.y, b.center.z)))
            return id;
    }
    return -1;
}

void PuzzleController::RefreshEdgeFade() {
    for (size_t id = 0; id < pieces.size(); ++id) {
        auto* sprite = dynamic_cast<platform::SpriteRenderer*>(pieces[id].renderer.get());
        if (!sprite)
            continue;
        const bool loose = std::find(movedPieces.begin(), movedPieces.end(),
                                     static_cast<int>(id)) != movedPieces.end();
        platform::Color c = sprite->color();
        c.a = loose && !IsPickable(static_cast<int>(id)) ? kFadedAlpha : 1.0f;
        if (c.a != sprite->color().a)
            sprite->set_color(c);
    }
}

}  // namespace game
