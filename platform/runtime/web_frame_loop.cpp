#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <string>

#include "core/log.h"
#include "platform/runtime/frame_loop.h"

namespace platform {
namespace {

// The browser calls each frame, and SDL's handlers of the page's events, from its event loop
// after the caller's stack has been given up (emscripten unwinds it to leave main). The
// objects of the game's run still live there, so from then on the stack starts below the
// point where the loop was started: nothing called later overwrites them.
struct WebLoop {
    const std::function<bool()>* frame = nullptr;
    const std::function<int()>* finish = nullptr;
    uintptr_t stackBelowRun = 0;
};

// Runs once the unwinding is over, before any event of the page can reach the program.
EM_JS(void, jigsaw_keep_stack_below, (uintptr_t pointer),
      { queueMicrotask(stackRestore.bind(null, pointer)); });

EM_JS(void, jigsaw_set_stack_pointer, (uintptr_t pointer), { stackRestore(pointer); });

[[gnu::noinline]] void StepOnce(WebLoop& loop) {
    if ((*loop.frame)())
        return;
    emscripten_cancel_main_loop();
    const int code = (*loop.finish)();
    Log::Info("The game ended with exit code " + std::to_string(code));
}

void OnAnimationFrame(void* arg) {
    auto* loop = static_cast<WebLoop*>(arg);
    if (emscripten_stack_get_current() > loop->stackBelowRun)
        jigsaw_set_stack_pointer(loop->stackBelowRun);
    StepOnce(*loop);
}

}  // namespace

int RunFrameLoop(const std::function<bool()>& frame, const std::function<void()>&,
                 const std::function<int()>& finish) {
    // The page keeps the loop for as long as it is open.
    static WebLoop loop;
    loop.frame = &frame;
    loop.finish = &finish;
    // Some room below this call's own frame for the calls emscripten makes while unwinding.
    loop.stackBelowRun = emscripten_stack_get_current() - 4096;
    jigsaw_keep_stack_below(loop.stackBelowRun);
    emscripten_set_main_loop_arg(OnAnimationFrame, &loop, 0, 1);
    return 0;
}

}  // namespace platform
