#pragma once
// The user interface's draw list for one frame.

#include "platform/ui/ui_draw_list.h"

namespace platform {

class Engine;
class TextRasterizer;

// Lays out every active canvas and lists its quads; labels need a text rasterizer (without
// one they are left out). Graphics of inactive objects or switched off are not drawn.
UiDrawList BuildUiDrawList(Engine& engine, TextRasterizer* text);

}  // namespace platform
