#pragma once
// Draws the toast that is showing: a dark box near the bottom of the screen with the
// message in white, on top of everything else.

#include "platform/ui/ui_draw_list.h"
#include "services/toast/toast_queue.h"

namespace platform {

class TextRenderer;
class Translator;

// Appends the quads of queue's current toast for a screen of width x height pixels; nothing
// when no toast shows or there is no text renderer. On a phone (pixelRatio pixels a point)
// it is sized in points; it stands above `bottomClear` pixels (the banner's strip).
void AppendToastQuads(ToastQueue& queue, int width, int height, TextRenderer* text,
                      const Translator* translator, UiDrawList& out, float pixelRatio = 1.0f,
                      float bottomClear = 0.0f);

}  // namespace platform
