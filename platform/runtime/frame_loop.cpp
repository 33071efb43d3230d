/*
 * Blocks its caller until a frame returns false.
 */
#include "platform/runtime/frame_loop.h"

namespace platform {

int RunFrameLoop(const std::function<bool()>& frame, const std::function<void()>& between,
                 const std::function<int()>& finish) {
    // The last frame skips between, so quitting never waits.
    while (frame())
        between();
    return finish();
}

}  // namespace platform
