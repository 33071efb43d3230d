#pragma once
// A built-in player for demos, end-to-end runs and benchmarks of real play (--autoplay).
// Whenever a board is being played it takes one loose piece (or the group it belongs to) with
// the mouse, turns it with the wheel on boards that turn their pieces, drags it onto its home
// and lets go, one every few frames, until the board is assembled. It reaches the board only
// through the same pointer input a person uses, so picking, joining, snapping and the sounds
// all run as in play; what it reads of the board is only where things are. A first-play tour
// in the way is skipped with its Skip button.

#include <optional>
#include <vector>

#include "core/math.h"
#include "platform/window/input_events.h"

namespace platform {
class Engine;
}

namespace game {

class Autoplayer {
  public:
    // Frames between letting one piece go and taking the next, and at least restSeconds of
    // game time: more than the camera's double-tap window (CameraController's
    // doubleClickMaxDelay), so two releases never zoom however fast the frames come.
    int restFrames = 24;
    float restSeconds = 0.4f;
    // Pixels the pointer travels at most per frame while dragging.
    float dragSpeed = 70.0f;
    // Frames a single drag may take before the piece is let go and another is tried.
    int giveUpFrames = 300;

    // Appends this frame's events; call once a frame before the engine steps.
    void operator()(platform::Engine& engine, std::vector<platform::InputEvent>& events);

    int piecesDropped() const { return dropped_; }

  private:
    void Release(std::vector<platform::InputEvent>& events, float now);
    // Presses Skip on a first-play tour that is showing, as a player would; true while it
    // does (the board waits behind the tour).
    bool SkipTour(platform::Engine& engine, std::vector<platform::InputEvent>& events);

    bool holding_ = false;
    int heldFrames_ = 0;
    int rest_ = 0;
    float restUntil_ = 0.0f;
    int dropped_ = 0;
    float wheelSign_ = 1.0f;
    std::optional<float> lastTurnError_;
    platform::Vector2 pointer_{0.0f};
    // Pieces that could not be taken from where they lie (under a control, off screen).
    std::vector<int> skipped_;
    // Where the Skip button was pressed, to release it on the next frame.
    std::optional<platform::Vector2> skipPressedAt_;
};

}  // namespace game
