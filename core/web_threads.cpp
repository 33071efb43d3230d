#include <emscripten/threading.h>

#include "core/threads.h"

namespace platform {

// A program built without threads "starts" a thread that never runs, so it must be asked.
bool ThreadsAvailable() {
    return emscripten_has_threading_support();
}

}  // namespace platform
