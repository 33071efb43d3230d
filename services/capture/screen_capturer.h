#pragma once
// Drawing cameras into a picture off screen: what the renderer would show of them, without
// the interface on top. The application installs one that draws through its renderer.

#include <string>
#include <vector>

#include "core/texture.h"

namespace platform {

class Engine;
class Camera;

class ScreenCapturer {
  public:
    virtual ~ScreenCapturer() = default;
    // Draws the cameras, in the order given, into an off-screen picture of out's size (the
    // first camera clears it with its colour, later ones draw over) and copies the result
    // into out, opaque. False with the reason in error when nothing could be drawn.
    virtual bool Capture(Engine& engine, const std::vector<Camera*>& cameras, Texture& out,
                         std::string& error) = 0;
};

class NullScreenCapturer : public ScreenCapturer {
  public:
    bool Capture(Engine&, const std::vector<Camera*>&, Texture&, std::string& error) override {
        error = "nothing draws the scene here";
        return false;
    }
};

}  // namespace platform
