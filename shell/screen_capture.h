#pragma once
// Captures what the cameras show (the scene's main camera, then cam over it) into a PNG in
// the data folder ("Tamberlode" + date + ".png") and copies it into the gallery album
// "Brindlewick"; can also save a picture the scene gives it into the album "Quillmere".
// The interface drawn over the game is not in the capture.

#include <string>

#include "core/texture.h"
#include "core/translatable.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"

namespace platform {
struct ComponentType;
}

namespace game {

class ScreenCapture : public platform::ComponentBase<ScreenCapture> {
  public:
    static constexpr const char* kTypeName = "ScreenCapture";
    static void Bind(platform::ComponentType& t);

    // Drawn over the main camera's picture.
    platform::Ref<platform::Camera> cam;
    // Saved by guardarFoto.
    platform::TexturePtr foto;

    // Starts a capture; it is taken at the end of this frame, when everything is drawn.
    void CapturarImagen();
    void guardarFoto();

    const std::string& imagePath() const { return imagePath_; }

  private:
    platform::Routine TakeScreenshotAndSave();
    // Writes the picture with the capture prefix and logs where; false (logged and toasted)
    // when it couldn't be written.
    bool WriteCapture(const platform::Texture& picture);
    std::string imagePath_;
};

inline constexpr const char* kToastCaptureFailed =
    platform::TextToTranslate("The screen couldn't be captured");

// F12 takes a capture through the ScreenCapture it names.
class CaptureHotkey : public platform::ComponentBase<CaptureHotkey> {
  public:
    static constexpr const char* kTypeName = "CaptureHotkey";
    static void Bind(platform::ComponentType& t);

    platform::Ref<ScreenCapture> capture;

  protected:
    void OnFrame() override;
};

}  // namespace game
