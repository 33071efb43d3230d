/*
 * Writes a picture to a file and then copies that file into a gallery album. The picture is either
 * what the cameras show at the end of a frame, taken by a coroutine, or one the scene has
 * assigned. Both paths meet in WriteCapture, which leaves the file's path in imagePath_ for the
 * copy, so a copy is made only after a successful write.
 */
#include "shell/screen_capture.h"

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "services/device_services.h"
#include "shell/picture_files.h"

namespace game {

void ScreenCapture::CapturarImagen() {
    StartCoroutine(TakeScreenshotAndSave());
}

// imagePath_ changes only on success: after a failed write it still names the last picture
// written.
bool ScreenCapture::WriteCapture(const platform::Texture& picture) {
    std::string error;
    std::filesystem::path attempted;
    auto file = WritePictureFile(picture, kCapturePrefix, error, &attempted);
    if (!file) {
        platform::Log::Error("The picture couldn't be written to " + attempted.string() + ": " +
                             error);
        platform::Devices(engine()).toasts().Show(kToastNotWritten);
        return false;
    }
    imagePath_ = file->string();
    // Said once the file is there, not before.
    platform::Log::Info("Foto Android dcim Guardada en: " + imagePath_);
    platform::Log::Warning("Photo in " + imagePath_);
    return true;
}

void ScreenCapture::guardarFoto() {
    if (!foto) {
        platform::Log::Error("There is no picture to save");
        platform::Devices(engine()).toasts().Show(kToastNotWritten);
        return;
    }
    if (WriteCapture(*foto))
        CopyIntoGallery(engine(), imagePath_, kLevelPictureAlbum);
}

platform::Routine ScreenCapture::TakeScreenshotAndSave() {
    co_await platform::EndOfFrame();
    platform::Engine& e = engine();
    const int w = e.screenWidth(), h = e.screenHeight();
    std::vector<platform::Camera*> cameras;
    if (platform::Camera* main = e.mainCamera())
        cameras.push_back(main);
    // The list is in drawing order, so cam goes last. It isn't listed twice when it is the main
    // camera too, and without a main camera an active cam alone is enough.
    if (platform::Camera* second = cam.get();
        second && second->isActiveAndEnabled() && (cameras.empty() || cameras.front() != second))
        cameras.push_back(second);
    platform::Texture shot(w, h, false);
    std::string error;
    // The capturer is asked only when there is a camera and a screen with a size; whichever step
    // fails, the one report below tells it.
    bool captured = false;
    if (cameras.empty())
        error = "no camera is on";
    else if (w <= 0 || h <= 0)
        error = "the screen has no size";
    else
        captured = platform::Devices(e).capturer().Capture(e, cameras, shot, error);
    if (!captured) {
        platform::Log::Error("The screen couldn't be captured: " + error);
        platform::Devices(e).toasts().Show(kToastCaptureFailed);
        co_return;
    }
    if (!WriteCapture(shot))
        co_return;
    // Waits for another frame's end, so writing and copying don't fall in the same frame.
    co_await platform::EndOfFrame();
    CopyIntoGallery(engine(), imagePath_, kCaptureAlbum);
}

void CaptureHotkey::OnFrame() {
    if (!engine().input().GetKeyDown(platform::Key::F12))
        return;
    // With no ScreenCapture to reach, the key does nothing.
    if (ScreenCapture* c = capture.get())
        c->CapturarImagen();
}

void ScreenCapture::Bind(platform::ComponentType& t) {
    platform::AddField(t, "cam", &ScreenCapture::cam);
    platform::AddField(t, "foto", &ScreenCapture::foto);
    platform::AddOperation(t, "CapturarImagen", &ScreenCapture::CapturarImagen);
    platform::AddOperation(t, "guardarFoto", &ScreenCapture::guardarFoto);
}

void CaptureHotkey::Bind(platform::ComponentType& t) {
    platform::AddField(t, "capture", &CaptureHotkey::capture);
}

}  // namespace game
