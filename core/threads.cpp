/*
 * Answers the question with a constant; nothing is probed at run time.
 */
#include "core/threads.h"

namespace platform {

bool ThreadsAvailable() {
    return true;
}

}  // namespace platform
