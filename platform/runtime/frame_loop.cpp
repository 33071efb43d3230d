#include "platform/runtime/frame_loop.h"

namespace platform {

int RunFrameLoop(const std::function<bool()>& frame, const std::function<int()>& finish) {
    while (frame()) {
    }
    return finish();
}

}  // namespace platform
