#pragma once
// The whole game run: component registration, the build list, the UI overlay and the frame
// loop. main() calls it; end-to-end tests call it in-process with their own options.

#include <functional>

#include "shell/game_options.h"

namespace platform {
class Engine;
}

namespace game {

struct GameRunHooks {
    // After the last frame, before the quit steps: tests read the game's state here.
    std::function<void(platform::Engine&)> onFinish;
    // After each frame, with the count of frames run so far: benchmarks sample here.
    std::function<void(platform::Engine&, long long)> onFrame;
    // At the start of every frame, before the device's events are read.
    std::function<void(platform::Engine&, long long frame)> onFrameStart;
    // Once the start scene is loaded, before its first frame.
    std::function<void(platform::Engine&)> onStart;
    // Each frame before the engine steps, with the frame's number (input may be injected).
    std::function<void(platform::Engine&, long long)> onBeforeStep;
};

int RunGame(const GameOptions& options, const GameRunHooks& hooks = {});

}  // namespace game
