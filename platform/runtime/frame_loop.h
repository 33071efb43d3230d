#pragma once
// Who calls the frames. The desktop's loop calls them one after another in the calling thread;
// the browser's calls one per animation frame, from its own event loop, and never returns to
// the caller (the page lives on after the game ends).

#include <functional>

namespace platform {

// frame runs one frame and says whether another follows; between runs after each frame that
// has a next where the loop itself must wait for it (the desktop's: sleep while nothing
// changes, pace to the display); the browser's animation frames do that waiting instead.
// finish runs once after the last and gives the program's exit code, which this returns.
int RunFrameLoop(const std::function<bool()>& frame, const std::function<void()>& between,
                 const std::function<int()>& finish);

}  // namespace platform
