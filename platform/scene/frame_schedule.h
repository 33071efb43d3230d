#pragma once
// When frames are made and drawn. On the real clock the game draws a frame only when what it
// shows has changed, and between changes the loop waits for the next event or the next moment
// something is due, so a still screen costs nothing. Whatever knows of a change or a deadline
// tells the schedule; game code rarely has to, because input, scene loads, texture uploads,
// routines and the drawn content itself (see SceneView::Gather) feed it. A component that
// changes what is shown at a time of its own reckoning (a clock, a pause in an animation)
// asks to be woken then.
//
// The decision "draw this frame" is a plain function of this state (NeedsRedraw), apart from
// any sleeping, so a loop driven from outside (a browser's animation frames) asks the same.

#include <optional>

namespace platform {

class FrameSchedule {
  public:
    // What is shown has changed (or may have): the frame being made is drawn, and the next
    // one follows at once.
    void MarkChanged() { changed_ = true; }
    // Something is under way that shows later (a load, an upload): the next frame follows at
    // once, drawn or not. Asked again each frame while it lasts.
    void KeepStepping() { stepping_ = true; }
    // Something shown changes at that moment (unscaled seconds, Time::unscaledTime): a frame
    // is made by then. Asked again each frame while it lasts; the earliest wins.
    void WakeAt(double unscaledTime) {
        if (!wake_ || unscaledTime < *wake_)
            wake_ = unscaledTime;
    }

    // Whether the frame must be drawn: a change since the last decision.
    bool NeedsRedraw() const { return changed_; }
    // The drawing stage's decision, once a frame; the changes it answers for are spent.
    bool TakeRedraw() {
        lastDecision_ = changed_;
        changed_ = false;
        return lastDecision_;
    }
    // What the last drawing stage decided.
    bool lastDecision() const { return lastDecision_; }

    bool stepping() const { return stepping_; }
    const std::optional<double>& wake() const { return wake_; }
    // A frame begins: the requests of the last one are spent (changes are kept until drawn).
    void BeginFrame() {
        stepping_ = false;
        wake_.reset();
    }

  private:
    bool changed_ = true;  // the first frame is always drawn
    bool stepping_ = false;
    bool lastDecision_ = true;
    std::optional<double> wake_;
};

}  // namespace platform
