#include "shell/picture_export_registration.h"

#include "platform/scene/registry.h"
#include "shell/level_picture.h"
#include "shell/print_test.h"
#include "shell/screen_capture.h"

namespace game {

void RegisterPictureExportComponents() {
    using platform::AddField;
    using platform::AddOperation;
    auto& reg = platform::ComponentRegistry::Instance();

    auto& level = reg.Register<LevelPicture>("LevelPicture");
    AddField(level, "foto", &LevelPicture::foto);
    AddField(level, "level", &LevelPicture::level);
    AddOperation(level, "guardarFoto", &LevelPicture::guardarFoto);
    AddOperation(level, "OnSetWallpaperFromTexture", &LevelPicture::OnSetWallpaperFromTexture);

    auto& capture = reg.Register<ScreenCapture>("ScreenCapture");
    AddField(capture, "cam", &ScreenCapture::cam);
    AddField(capture, "foto", &ScreenCapture::foto);
    AddOperation(capture, "CapturarImagen", &ScreenCapture::CapturarImagen);
    AddOperation(capture, "guardarFoto", &ScreenCapture::guardarFoto);

    auto& hotkey = reg.Register<CaptureHotkey>("CaptureHotkey");
    AddField(hotkey, "capture", &CaptureHotkey::capture);

    auto& print = reg.Register<PrintTest>("PrintTest");
    AddField(print, "image", &PrintTest::image);
    AddField(print, "pageUrl", &PrintTest::pageUrl);
    AddOperation(print, "OnPrintImage", &PrintTest::OnPrintImage);
    AddOperation(print, "OnPrintHtmlText", &PrintTest::OnPrintHtmlText);
    AddOperation(print, "OnPrintHtmlFromUrl", &PrintTest::OnPrintHtmlFromUrl);
}

}  // namespace game
