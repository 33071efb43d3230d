/*
 * Turns laid-out graphics into one flat list of quads, in the order they are to be painted. A
 * layout pass fills the entries, each entry with some opacity appends its quads, and a focused
 * widget's ring follows straight after its own quads, so later graphics can cover it. The overload
 * without lists runs the same steps on lists that last for one call.
 */
#include "platform/ui/ui_renderer.h"

#include <algorithm>

#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_layout.h"

namespace platform {

namespace {

// A ring of four solid quads just outside a widget chosen with the keyboard.
void AppendFocusOutline(const UiGraphicEntry& e, UiDrawList& out) {
    const Vector2 lo = e.toScreen.Apply({e.rect.x, e.rect.y});
    const Vector2 hi = e.toScreen.Apply({e.rect.xMax(), e.rect.yMax()});
    // A mirrored transform can swap the corners, so they are sorted before the ring is built
    // outwards from them.
    const Vector2 a = glm::min(lo, hi), b = glm::max(lo, hi);
    const float t = std::max(3.0f * e.canvasScale, 2.0f);
    const Color color{1.0f, 0.84f, 0.25f, e.alpha};
    auto quad = [&](Vector2 p, Vector2 q) {
        UiDrawItem item;
        item.corners = {Vector2(p.x, p.y), Vector2(q.x, p.y), Vector2(q.x, q.y), Vector2(p.x, q.y)};
        item.color = color;
        out.push_back(std::move(item));
    };
    // With t = 3 the ring covers the band from 3 to 6 pixels outside the box. Top and bottom
    // include the corners and the sides fit between them, so no quads overlap.
    quad({a.x - 2.0f * t, b.y + t}, {b.x + 2.0f * t, b.y + 2.0f * t});  // top
    quad({a.x - 2.0f * t, a.y - 2.0f * t}, {b.x + 2.0f * t, a.y - t});  // bottom
    quad({a.x - 2.0f * t, a.y - t}, {a.x - t, b.y + t});                // left
    quad({b.x + t, a.y - t}, {b.x + 2.0f * t, b.y + t});                // right
}

bool IsFocusedTarget(const UiGraphicEntry& e) {
    if (!e.graphic->raycastTarget)
        return false;
    const Selectable* s = e.graphic->gameObject().GetComponentInParent<Selectable>();
    if (!s || !s->focused())
        return false;
    const Graphic* target = s->targetGraphic.get();
    return target ? target == e.graphic : &e.graphic->gameObject() == &s->gameObject();
}

}  // namespace

UiDrawList BuildUiDrawList(Engine& engine, TextRenderer* text) {
    UiLayout layout;
    UiDrawList out;
    BuildUiDrawList(engine, text, layout, out);
    return out;
}

void BuildUiDrawList(Engine& engine, TextRenderer* text, UiLayout& layout, UiDrawList& out) {
    out.clear();
    LayoutCanvases(engine, layout);
    for (const UiGraphicEntry& e : layout.entries) {
        if (e.alpha <= 0.0f)
            continue;
        UiDrawContext ctx{e.rect, e.toScreen, e.canvasScale, e.alpha, text, &engine.translator()};
        e.graphic->AppendQuads(ctx, out);
        if (IsFocusedTarget(e))
            AppendFocusOutline(e, out);
    }
    // Numbered last, over the whole list, so order equals list position whatever the graphics put
    // there.
    for (size_t i = 0; i < out.size(); ++i)
        out[i].order = static_cast<int>(i);
}

}  // namespace platform
