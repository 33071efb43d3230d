#pragma once
// Recorded input, replayed frame by frame so a play session runs exactly again.
//
// One command a line; blank lines and lines starting with # are skipped. Frames count from
// 0 (the first frame the game runs). Positions are pixels from the bottom-left corner.
//
//   @ 30                  the commands below happen on frame 30
//   + 5                   ... five frames after the current one
//   touch down ID X Y     a finger goes down (touch move ID X Y, touch up ID X Y)
//   mouse down X Y        left button (mouse down right X Y for another button)
//   mouse move X Y
//   mouse up X Y
//   drag X0 Y0 X1 Y1 N    left button down at X0 Y0 on this frame, moved over N frames to
//                         X1 Y1, released there on the frame after; the current frame moves
//                         to that last frame
//   wheel STEPS           the wheel (negative: toward the user); "wheel STEPS ctrl" with Ctrl
//   key down NAME         key up NAME; "key press NAME" is down now and up on the next frame
//   drop PATH             a file dropped on the window
//   click NAME            left button down at the centre of the shown UI element of the object
//                         named NAME, up there on the next frame; the current frame moves on
//                         by one. Fails the run when no such element is shown.
//   wait NAME [FRAMES]    the commands after it wait until the object named NAME is shown
//                         (a UI element: until click can press it), and their frames count
//                         from the frame it was first seen; fails the
//                         run when it is not shown within FRAMES frames (3600 if not given)
//   quit                  the application is asked to end
//
// Commands between two waits happen in frame order (an "@" may go back in time); a wait and
// what follows it never happen before the commands above it.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/window/input_events.h"

namespace platform {

class InputScript {
  public:
    struct Step {
        enum class Kind { Event, Click, Wait };
        Kind kind = Kind::Event;
        int line = 0;
        long long frame = 0;  // on the script's own clock, before any wait moved it
        InputEvent event;     // Event
        std::string name;     // Click, Wait
        long long timeout = 3600;
    };

    // Nullopt, with the line number and reason in *error, when a line is not understood.
    static std::optional<InputScript> Parse(const std::string& text, std::string* error);

    const std::vector<Step>& steps() const { return steps_; }
    bool empty() const { return steps_.empty(); }
    // The text of a line (from 1), without surrounding white space; empty past the end.
    std::string LineText(int line) const;

  private:
    std::vector<Step> steps_;
    std::vector<std::string> lines_;
};

// What a running script asks of the game: where a shown UI element is, and whether an object
// is shown. The application answers from its engine; tests answer from a table.
class ScriptWorld {
  public:
    virtual ~ScriptWorld() = default;
    // The centre of the shown UI element of the object with that name, in screen pixels from
    // the bottom-left; nullopt with the reason in why when there is none.
    virtual std::optional<Vector2> ElementCentre(const std::string& name, std::string& why) = 0;
    // Whether the object is shown; for a UI element, whether ElementCentre finds it.
    virtual bool IsShown(const std::string& name) = 0;
};

// Plays a parsed script: call Next once per frame, in frame order.
class InputScriptPlayer {
  public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    // The events of this frame. On a failed click or an expired wait it returns what was due
    // before it, sets failed() and error(), and plays nothing more.
    std::vector<InputEvent> Next(long long frame, ScriptWorld& world);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Every command has been played.
    bool finished() const { return next_ >= script_.steps().size() && delayed_.empty(); }
    // Where a run that ends before the script did left it: the line of the next command with
    // its text, and whether a wait is holding it. Empty once finished.
    std::string Unplayed() const;

  private:
    InputScript script_;
    size_t next_ = 0;
    long long shift_ = 0;  // frames the waits so far have moved the script's clock
    std::optional<long long> waitingSince_;
    std::deque<std::pair<long long, InputEvent>> delayed_;  // a click's release
    std::string error_;
};

}  // namespace platform
