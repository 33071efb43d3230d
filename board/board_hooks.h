#pragma once
// The two hooks through which the aids beside a board (undo, the solve record, the edge
// filter, the statistics, saving) take part in play without living in it: a pick filter,
// which says which pieces may be picked up, and listeners that hear the start and the end of
// every step. A step is what the player does in one go: a pick-up and its drop, or a step
// made for the player from outside (a hint, a step taken back or made again).

#include <functional>
#include <vector>

#include "platform/scene/ref.h"

namespace game {

class PuzzleController;

enum class StepKind {
    Drag,  // a piece or group picked up and dropped
    Hint,  // a piece sent home for the player
    Undo,  // the board put back as it was before the last step
    Redo,  // a step taken back made again
};

// Hears the steps of one board at a time. Leaving the board (or the listener going) ends the
// listening; a board that goes first simply falls silent.
class StepListener {
  public:
    StepListener() = default;
    // The board holds listeners by address.
    StepListener(const StepListener&) = delete;
    StepListener& operator=(const StepListener&) = delete;

    // Listens to `board` from now on, none for no board; leaves the board it heard before.
    void ListenTo(PuzzleController* board);
    PuzzleController* board() const;

    virtual void StepStarted(PuzzleController& /*board*/, StepKind /*kind*/) {}
    virtual void StepEnded(PuzzleController& /*board*/, StepKind /*kind*/) {}

  protected:
    virtual ~StepListener();

  private:
    platform::Ref<PuzzleController> board_;
};

// Whether the piece with this id may be picked up.
using PickFilter = std::function<bool(int id)>;

// What the board keeps of its hooks. A copy of a board (a clone) starts without them: the
// aids belong to the board they were set on.
struct BoardHooks {
    BoardHooks() = default;
    BoardHooks(const BoardHooks&) {}
    BoardHooks& operator=(const BoardHooks&) = delete;

    PickFilter pickFilter;
    // In the order they began listening; notified in that order.
    std::vector<StepListener*> listeners;
    // A step has begun and not yet ended.
    bool stepOpen = false;
};

}  // namespace game
