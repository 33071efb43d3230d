#pragma once
// Game time and the frame step. Game time and deltaTime are scaled by timeScale
// (0 pauses the game); the unscaled values keep running.

namespace platform {

struct Time {
    float time = 0.0f;       // seconds of game time since the start
    float deltaTime = 0.0f;  // game seconds of this frame
    float unscaledTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    long long frameCount = 0;
};

}  // namespace platform
