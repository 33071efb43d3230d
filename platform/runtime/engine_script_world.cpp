#include "platform/runtime/engine_script_world.h"

#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_layout.h"

namespace platform {

namespace {

// The object counts as being within itself, because the walk up the parents starts at its own
// transform.
bool IsWithin(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &ancestor)
            return true;
    }
    return false;
}

}  // namespace

bool EngineScriptWorld::IsShown(const std::string& name) {
    // A UI element counts as shown only once a click can press it: a panel fading in is
    // active before anything of it is drawn, and a wait that ended then would leave the
    // click after it nothing to press.
    std::string why;
    if (ElementCentre(name, why))
        return true;
    for (const auto& o : engine_.objects()) {
        if (!o->destroyed() && o->name() == name && o->activeInHierarchy() &&
            o->GetComponent<RectTransform>())
            return false;
    }
    return engine_.Find(name) != nullptr;
}

std::optional<Vector2> EngineScriptWorld::ElementCentre(const std::string& name, std::string& why) {
    bool any = false;
    // Hidden objects count here, so the reason can tell an unknown name from an element that
    // exists but is not shown.
    for (const auto& o : engine_.objects()) {
        if (!o->destroyed() && o->name() == name)
            any = true;
    }
    if (!any) {
        why = "there is no object of that name";
        return std::nullopt;
    }
    // A fresh layout: the element may have been shown during the last frame's steps.
    const std::vector<UiGraphicEntry> entries = LayoutCanvases(engine_);
    for (const auto& o : engine_.objects()) {
        if (o->destroyed() || o->name() != name || !o->activeInHierarchy())
            continue;
        const auto* rect = o->GetComponent<RectTransform>();
        if (!rect)
            continue;
        for (const UiGraphicEntry& e : entries) {
            if (e.alpha <= 0.0f || e.graphic->color.a <= 0.0f)
                continue;
            if (!IsWithin(e.graphic->gameObject(), *o))
                continue;
            const auto corners = rect->ScreenCorners();
            // The centre comes from the named object's own rectangle, even when the visible
            // graphic belongs to a child: corners (100, 40) and (300, 80) give (200, 60).
            return (corners[0] + corners[2]) * 0.5f;
        }
    }
    why = "it is hidden or not a UI element";
    return std::nullopt;
}

}  // namespace platform
