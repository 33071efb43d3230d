#pragma once
// Registers everything scene files can name from the engine layer: the camera, the sprite
// renderer, the UI components and the texture and sprite asset types. Safe to call more
// than once; the application and tests call it before loading a scene file.

namespace platform {

void RegisterEngineComponents();

}  // namespace platform
