#pragma once
// The user interface's draw list for one frame.

#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_layout.h"

namespace platform {

class Engine;
class TextRenderer;

// Lays out every active canvas and lists its quads; labels need a text renderer (without
// one they are left out). Graphics of inactive objects or switched off are not drawn.
UiDrawList BuildUiDrawList(Engine& engine, TextRenderer* text);
// The same into lists kept by the caller from frame to frame (out is replaced).
void BuildUiDrawList(Engine& engine, TextRenderer* text, UiLayout& layout, UiDrawList& out);

}  // namespace platform
