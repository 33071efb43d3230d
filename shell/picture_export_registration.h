#pragma once
// Registers the picture export components (ScreenCapture, CaptureHotkey, PrintTest) for
// scene files and bindings. Safe to call more than once.

namespace game {

void RegisterPictureExportComponents();

}  // namespace game
