#pragma once
// How the application runs: the window, the start scene, the clock and the recorded input.
// The game's own settings build on these (shell/game_options.h), and the command line fills
// both (app/app_options.h).

#include <string>

namespace platform {

struct RunOptions {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string scene;
    long long frames = -1;
    float fixedStep = 0.0f;  // 0: real time
    std::string script;
    std::string screenshot;
    int seed = -1;
    std::string dataDir;
};

}  // namespace platform
