#pragma once
// Undo and redo of whole steps: a step is remembered by the state before it, so taking it
// back restores that state and keeps the state it replaced for redoing. Knows nothing of
// what a state holds; the board keeps snapshots of its pieces in it.

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace game {

template <class State>
class MoveHistory {
  public:
    // Oldest steps are forgotten beyond this many, so a long solve keeps bounded memory.
    explicit MoveHistory(size_t limit = 200) : limit_(limit) {}

    // A new step was made from `before`; whatever was undone can no longer be redone.
    void Record(State before) {
        undo_.push_back(std::move(before));
        while (undo_.size() > limit_)
            undo_.pop_front();
        redo_.clear();
    }
    // The state to go back to, given the one now shown (kept for Redo); none when there is
    // nothing to take back.
    std::optional<State> Undo(State current) { return Swap(undo_, redo_, std::move(current)); }
    std::optional<State> Redo(State current) { return Swap(redo_, undo_, std::move(current)); }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t undoCount() const { return undo_.size(); }
    size_t redoCount() const { return redo_.size(); }
    void Clear() {
        undo_.clear();
        redo_.clear();
    }

  private:
    static std::optional<State> Swap(std::deque<State>& from, std::deque<State>& to,
                                     State current) {
        if (from.empty())
            return std::nullopt;
        State target = std::move(from.back());
        from.pop_back();
        to.push_back(std::move(current));
        return target;
    }

    size_t limit_;
    std::deque<State> undo_;
    std::deque<State> redo_;
};

}  // namespace game
