#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace platform {

namespace {

struct Walker {
    std::vector<UiGraphicEntry>& out;
    float canvasScale;

    void Visit(GameObject& go, const Rect& parentRect, const UiAffine& parentToScreen, float alpha,
               bool blocks, bool isCanvasRoot) {
        if (!go.activeInHierarchy())
            return;
        Rect rect = parentRect;
        UiAffine toScreen = parentToScreen;
        if (auto* rt = go.GetComponent<RectTransform>()) {
            if (!isCanvasRoot)
                rect = rt->Place(parentRect);
            // The object's scale works about its pivot.
            Vector3 s = go.transform().localScale();
            Vector2 pivot{rect.x + rect.width * rt->pivot.x, rect.y + rect.height * rt->pivot.y};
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
                out.push_back({g, rect, toScreen, canvasScale, alpha, blocks});
        }
        for (Transform* child : go.transform().children())
            Visit(child->gameObject(), rect, toScreen, alpha, blocks, false);
    }
};

bool UnderAnotherCanvas(const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>())
            return true;
    }
    return false;
}

}  // namespace

std::vector<UiGraphicEntry> LayoutCanvases(Engine& engine) {
    UiLayout layout;
    LayoutCanvases(engine, layout);
    return std::move(layout.entries);
}

void LayoutCanvases(Engine& engine, UiLayout& layout) {
    std::vector<Canvas*>& canvases = layout.canvases;
    canvases.clear();
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy())
            continue;
        Canvas* c = o->GetComponent<Canvas>();
        if (c && c->enabled() && !UnderAnotherCanvas(*o))
            canvases.push_back(c);
    }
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
        float scale = c->ScaleFor(w, h);
        Rect screen{0, 0, w / scale, h / scale};
        Walker walker{out, scale};
        UiAffine toScreen{Vector2(scale), Vector2(0.0f)};
        walker.Visit(c->gameObject(), screen, toScreen, 1.0f, true, true);
    }
}

}  // namespace platform
