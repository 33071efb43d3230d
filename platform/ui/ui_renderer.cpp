#include "platform/ui/ui_renderer.h"

#include "platform/ui/graphic.h"
#include "platform/ui/ui_layout.h"

namespace platform {

UiDrawList BuildUiDrawList(Engine& engine, TextRenderer* text) {
    UiDrawList out;
    for (const UiGraphicEntry& e : LayoutCanvases(engine)) {
        if (e.alpha <= 0.0f)
            continue;
        UiDrawContext ctx{e.rect, e.toScreen, e.canvasScale, e.alpha, text};
        e.graphic->AppendQuads(ctx, out);
    }
    for (size_t i = 0; i < out.size(); ++i)
        out[i].order = static_cast<int>(i);
    return out;
}

}  // namespace platform
