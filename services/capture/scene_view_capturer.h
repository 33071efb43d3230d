#pragma once
// Screen capture through the application's scene view and renderer.

#include <functional>

#include "platform/view/scene_view.h"
#include "services/capture/screen_capturer.h"

namespace platform {

class SceneViewCapturer : public ScreenCapturer {
  public:
    // screenSize gives the window's size in pixels, to bind it again afterwards.
    SceneViewCapturer(SceneView& view, std::function<std::pair<int, int>()> screenSize)
        : view_(view), screenSize_(std::move(screenSize)) {}

    bool Capture(Engine& engine, const std::vector<Camera*>& cameras, Texture& out,
                 std::string& error) override {
        auto [w, h] = screenSize_();
        return view_.Capture(engine, cameras, out, w, h, error);
    }

  private:
    SceneView& view_;
    std::function<std::pair<int, int>()> screenSize_;
};

}  // namespace platform
