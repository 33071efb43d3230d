/*
 * Turns the canvases into one flat list of graphics with their place on screen, opacity and clip,
 * in drawing order: lower canvases first, parents before children. The root canvases are
 * remembered in the UiLayout and searched for again when the engine or its hierarchy revision
 * differs. The walk itself runs on every call, and on its way stores rectangles in the
 * RectTransforms and tints in the graphics. ClipQuads is a separate step that cuts finished quads
 * to a clip rectangle.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace platform {

namespace {

// Rectangle, transform and alpha pass down as arguments, so a child cannot alter its siblings'
// values. The clip is kept in members instead, and Visit has to put it back before it returns.
struct Walker {
    std::vector<UiGraphicEntry>& out;
    float canvasScale;
    size_t& visited;

    bool clipped = false;
    Vector2 clipMin{0.0f}, clipMax{0.0f};

    void Visit(GameObject& go, const Rect& parentRect, const UiAffine& parentToScreen, float alpha,
               bool blocks, bool isCanvasRoot) {
        if (!go.activeInHierarchy())
            return;
        ++visited;
        Rect rect = parentRect;
        UiAffine toScreen = parentToScreen;
        if (auto* rt = go.GetComponent<RectTransform>()) {
            // The root canvas takes the whole screen rectangle, whatever its own anchors say.
            if (!isCanvasRoot)
                rect = rt->Place(parentRect);
            // The object's scale works about its pivot.
            Vector3 s = go.transform().localScale();
            Vector2 pivot{rect.x + rect.width * rt->pivot.x, rect.y + rect.height * rt->pivot.y};
            // The offset keeps the pivot in place: with the pivot at 100 and a scale of 2 it is
            // 100 - 200 = -100, so 100 stays at 100 and 110 goes to 120.
            UiAffine local{Vector2(s.x, s.y), pivot - pivot * Vector2(s.x, s.y)};
            toScreen = parentToScreen.Then(local);
            rt->SetLayout(rect, toScreen);
        }
        // The components are walked in place: listing them would allocate for every object.
        for (const auto& c : go.components()) {
            auto* g = c->destroyed() ? nullptr : dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->enabled())
                continue;
            alpha *= Clamp01(g->alpha);
            blocks = blocks && g->blocksRaycasts;
        }
        // Selectables show their state on their target graphic.
        for (const auto& c : go.components()) {
            auto* s = c->destroyed() ? nullptr : dynamic_cast<Selectable*>(c.get());
            if (Graphic* g = s ? s->targetGraphic.get() : nullptr)
                g->set_tint(s->CurrentTint());
        }
        for (const auto& c : go.components()) {
            auto* g = c->destroyed() ? nullptr : dynamic_cast<Graphic*>(c.get());
            if (g && g->isActiveAndEnabled())
                out.push_back(
                    {g, rect, toScreen, canvasScale, alpha, blocks, clipped, clipMin, clipMax});
        }
        // The object's own graphics are already in the list with the clip from above, so a mask
        // cuts its children and not itself.
        const bool wasClipped = clipped;
        const Vector2 oldMin = clipMin, oldMax = clipMax;
        if (RectMask* mask = go.GetComponent<RectMask>(); mask && mask->enabled()) {
            const Vector2 a = toScreen.Apply({rect.x, rect.y});
            const Vector2 b = toScreen.Apply({rect.xMax(), rect.yMax()});
            // A negative scale swaps the corners, so they are put in order again.
            Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
            if (clipped) {
                lo = glm::max(lo, clipMin);
                // Nested masks intersect. The outer max keeps hi from falling below lo when they
                // do not meet: 0..100 with 150..200 gives lo = 150 and hi = max(150, 100) = 150,
                // an empty clip.
                hi = glm::max(lo, glm::min(hi, clipMax));
            }
            clipped = true;
            clipMin = lo;
            clipMax = hi;
        }
        for (Transform* child : go.transform().children())
            Visit(child->gameObject(), rect, toScreen, alpha, blocks, false);
        clipped = wasClipped;
        clipMin = oldMin;
        clipMax = oldMax;
    }
};

bool UnderAnotherCanvas(const GameObject& go) {
    // The walk from the outer canvas reaches a nested one, so listing it as a root too would lay
    // its graphics out twice.
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>())
            return true;
    }
    return false;
}

}  // namespace

void ClipQuads(UiDrawList& items, size_t first, const Vector2& clipMin, const Vector2& clipMax) {
    for (size_t i = first; i < items.size(); ++i) {
        UiDrawItem& item = items[i];
        auto& c = item.corners;
        const bool aligned =
            c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
        if (!aligned)
            continue;
        const Vector2 lo = c[0], hi = c[2];
        const Vector2 size = hi - lo;
        // An empty quad has nothing to cut, and the shares below divide by its size.
        if (size.x == 0.0f || size.y == 0.0f)
            continue;
        const Vector2 a = glm::clamp(lo, clipMin, clipMax), b = glm::clamp(hi, clipMin, clipMax);
        // The texture follows the cut: the same share of it is taken off each edge.
        const Vector2 t0 = (a - lo) / size, t1 = (b - lo) / size;
        // A quad from 0 to 200 cut at 50 gives t0.x = 0.25 and t1.x = 1, so it keeps the right
        // three quarters of its texture. Outside the clip both ends land on the same edge and the
        // quad has no area.
        const Rect uv = item.uv;
        item.uv = {uv.x + uv.width * t0.x, uv.y + uv.height * t0.y, uv.width * (t1.x - t0.x),
                   uv.height * (t1.y - t0.y)};
        c = {Vector2(a.x, a.y), Vector2(b.x, a.y), Vector2(b.x, b.y), Vector2(a.x, b.y)};
    }
}

std::vector<UiGraphicEntry> LayoutCanvases(Engine& engine) {
    UiLayout layout;
    LayoutCanvases(engine, layout);
    // A member of a local is not moved on return by itself, so without the move the list would be
    // copied.
    return std::move(layout.entries);
}

void LayoutCanvases(Engine& engine, UiLayout& layout) {
    layout.objectsVisited = 0;
    // The engine is compared as well, because another engine could be at the same revision number.
    if (layout.foundIn != &engine || layout.foundAt != engine.hierarchyRevision()) {
        layout.found.clear();
        for (const auto& o : engine.objects()) {
            if (o->destroyed() || !o->activeInHierarchy())
                continue;
            Canvas* c = o->GetComponent<Canvas>();
            if (c && c->enabled() && !UnderAnotherCanvas(*o))
                layout.found.push_back(c);
        }
        layout.foundIn = &engine;
        layout.foundAt = engine.hierarchyRevision();
        layout.objectsVisited = engine.objects().size();
    }
    std::vector<Canvas*>& canvases = layout.canvases;
    // Sorted in a copy on every call, so a changed sortingOrder takes effect without a new search,
    // and found keeps the objects' order for ties.
    canvases.assign(layout.found.begin(), layout.found.end());
    // Canvases of equal order keep the objects' order. A screen has a few canvases, which an
    // insertion sort orders without the buffer a stable sort takes.
    for (size_t i = 1; i < canvases.size(); ++i) {
        for (size_t k = i; k > 0 && canvases[k]->sortingOrder < canvases[k - 1]->sortingOrder; --k)
            std::swap(canvases[k], canvases[k - 1]);
    }
    std::vector<UiGraphicEntry>& out = layout.entries;
    out.clear();
    const int w = engine.screenWidth(), h = engine.screenHeight();
    for (Canvas* c : canvases) {
        float scale = c->ScaleFor(w, h, engine.pixelRatio());
        // The screen in canvas units: 1920 pixels at a scale of 1.5 are 1280 units, which toScreen
        // multiplies back into pixels.
        Rect screen{0, 0, w / scale, h / scale};
        Walker walker{out, scale, layout.objectsVisited};
        UiAffine toScreen{Vector2(scale), Vector2(0.0f)};
        walker.Visit(c->gameObject(), screen, toScreen, 1.0f, true, true);
    }
}

}  // namespace platform
