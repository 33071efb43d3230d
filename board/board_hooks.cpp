// The board's two hooks for the aids beside it: the pick filter and the step listeners.
#include "board/board_hooks.h"

#include <algorithm>

#include "board/puzzle_controller.h"

namespace game {

void StepListener::ListenTo(PuzzleController* board) {
    PuzzleController* now = board_.get();
    if (now == board)
        return;
    if (now)
        now->RemoveStepListener(*this);
    board_ = board;
    if (board)
        board->AddStepListener(*this);
}

PuzzleController* StepListener::board() const {
    return board_.get();
}

StepListener::~StepListener() {
    ListenTo(nullptr);
}

void PuzzleController::SetPickFilter(PickFilter filter) {
    hooks_.pickFilter = std::move(filter);
}

bool PuzzleController::IsPickable(int id) const {
    return !hooks_.pickFilter || hooks_.pickFilter(id);
}

int PuzzleController::PickablePieceAt(platform::Vector3 pointer) const {
    const int preferred = preferredPick_;
    preferredPick_ = -1;
    if (preferred >= 0 && IsPickable(preferred) &&
        std::find(movedPieces.begin(), movedPieces.end(), preferred) != movedPieces.end())
        return preferred;
    // The piece seen at the point: of those whose own outline covers it, the one drawn on
    // top (the higher sorting order, then the nearer); a tie goes to the later moved piece.
    int best = -1;
    int bestOrder = 0;
    float bestDepth = 0.0f;
    for (int i = static_cast<int>(movedPieces.size()) - 1; i >= 0; --i) {
        int id = movedPieces[static_cast<size_t>(i)];
        if (!ValidId(id) || !IsPickable(id))
            continue;
        const PuzzlePiece& piece = pieces[static_cast<size_t>(id)];
        if (!piece.Covers(pointer))
            continue;
        const platform::Renderer* r = piece.renderer.get();
        const int order = r ? r->sortingOrder() : 0;
        const float depth = piece.bounds().center.z;
        if (best < 0 || order > bestOrder || (order == bestOrder && depth < bestDepth)) {
            best = id;
            bestOrder = order;
            bestDepth = depth;
        }
    }
    return best;
}

void PuzzleController::AddStepListener(StepListener& listener) {
    std::vector<StepListener*>& all = hooks_.listeners;
    if (std::find(all.begin(), all.end(), &listener) == all.end())
        all.push_back(&listener);
}

void PuzzleController::RemoveStepListener(StepListener& listener) {
    std::erase(hooks_.listeners, &listener);
}

void PuzzleController::BeginStep(StepKind kind) {
    if (!prepared_)
        return;
    hooks_.stepOpen = true;
    ForEachListener([&](StepListener& l) { l.StepStarted(*this, kind); });
}

void PuzzleController::EndStep(StepKind kind) {
    if (!hooks_.stepOpen)
        return;
    hooks_.stepOpen = false;
    ForEachListener([&](StepListener& l) { l.StepEnded(*this, kind); });
}

void PuzzleController::ForEachListener(const std::function<void(StepListener&)>& tell) {
    // Walked on a copy, and each one asked again: a listener may start or stop listening (or
    // go) while it hears the step.
    const std::vector<StepListener*> listeners = hooks_.listeners;
    for (StepListener* l : listeners) {
        const std::vector<StepListener*>& now = hooks_.listeners;
        if (std::find(now.begin(), now.end(), l) != now.end())
            tell(*l);
    }
}

}  // namespace game
