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
//   quit                  the application is asked to end

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/input_events.h"

namespace platform {

class InputScript {
  public:
    // Nullopt, with the line number and reason in *error, when a line is not understood.
    static std::optional<InputScript> Parse(const std::string& text, std::string* error);

    // The events of one frame, in script order; empty when none.
    const std::vector<InputEvent>& EventsFor(long long frame) const;
    long long lastFrame() const { return events_.empty() ? -1 : events_.rbegin()->first; }
    bool empty() const { return events_.empty(); }

  private:
    std::map<long long, std::vector<InputEvent>> events_;
};

}  // namespace platform
