// Edge pieces first: while on, only edge and corner pieces can be picked among the loose ones
// and the inner ones fade. Pieces in a group stay pickable: a group is already being built.
#include "board/edge_filter.h"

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

EdgeFilter::~EdgeFilter() {
    if (PuzzleController* board = this->board())
        board->SetPickFilter(nullptr);
}

void EdgeFilter::Attach(PuzzleController* board) {
    if (board == this->board())
        return;
    if (PuzzleController* old = this->board())
        old->SetPickFilter(nullptr);
    ListenTo(board);
    edgePieces_.clear();
    shadowAlpha_.clear();
    if (board)
        board->SetPickFilter([this](int id) { return Allows(id); });
}

void EdgeFilter::SetEdgePiecesOnly(bool on) {
    on_ = on;
    if (on)
        EdgeFlags();
    RefreshEdgeFade();
}

const std::vector<bool>& EdgeFilter::EdgeFlags() {
    const PuzzleController* board = this->board();
    const size_t count = board ? board->pieces.size() : 0;
    if (edgePieces_.size() != count)
        edgePieces_ = board ? FindEdgePieces(board->pieces) : std::vector<bool>();
    return edgePieces_;
}

bool EdgeFilter::Allows(int id) const {
    const PuzzleController* board = this->board();
    if (!on_ || !board || id < 0 || static_cast<size_t>(id) >= board->pieces.size() ||
        static_cast<size_t>(id) >= edgePieces_.size())
        return true;
    if (edgePieces_[static_cast<size_t>(id)])
        return true;
    const platform::Transform* t = board->pieces[static_cast<size_t>(id)].transform.get();
    return t && t->parent() != &board->transform();
}

void EdgeFilter::StepEnded(PuzzleController&, StepKind kind) {
    // A step taken back or made again can bring back any look; a step of play only changes
    // what the switch fades.
    if (on_ || kind == StepKind::Undo || kind == StepKind::Redo)
        RefreshEdgeFade();
}

void EdgeFilter::RefreshEdgeFade() {
    PuzzleController* board = this->board();
    if (!board)
        return;
    std::vector<PuzzlePiece>& pieces = board->pieces;
    std::vector<unsigned char> moved(pieces.size(), 0);
    for (int id : board->movedPieces) {
        if (id >= 0 && static_cast<size_t>(id) < pieces.size())
            moved[static_cast<size_t>(id)] = 1;
    }
    // The shadows' own alpha, read before the first fade changes it.
    if (shadowAlpha_.size() != pieces.size()) {
        shadowAlpha_.assign(pieces.size(), -1.0f);
        for (size_t id = 0; id < pieces.size(); ++id) {
            if (platform::SpriteRenderer* shadow = ShadowOf(pieces[id]))
                shadowAlpha_[id] = shadow->color().a;
        }
    }
    for (size_t id = 0; id < pieces.size(); ++id) {
        const bool faded = moved[id] && !Allows(static_cast<int>(id));
        if (auto* sprite = dynamic_cast<platform::SpriteRenderer*>(pieces[id].renderer.get())) {
            platform::Color c = sprite->color();
            c.a = faded ? kFadedAlpha : 1.0f;
            if (c.a != sprite->color().a)
                sprite->set_color(c);
        }
        platform::SpriteRenderer* shadow = ShadowOf(pieces[id]);
        if (shadow && shadowAlpha_[id] >= 0.0f) {
            platform::Color c = shadow->color();
            c.a = shadowAlpha_[id] * (faded ? kFadedAlpha : 1.0f);
            if (c.a != shadow->color().a)
                shadow->set_color(c);
        }
    }
}

}  // namespace game
