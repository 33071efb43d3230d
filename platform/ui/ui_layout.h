#pragma once
// One layout pass over every active canvas: places each RectTransform, stores its rectangle
// and screen mapping on it, and lists the graphics in drawing order (canvases by sorting
// order, then depth first: a parent before its children, earlier siblings first). The event
// system hit-tests that list from the end; the draw list walks it from the start.

#include <cstdint>
#include <vector>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

class Engine;
class Canvas;
class Graphic;

struct UiGraphicEntry {
    Graphic* graphic = nullptr;
    Rect rect;  // canvas units
    UiAffine toScreen;
    float canvasScale = 1.0f;
    float alpha = 1.0f;          // product of the canvas groups above
    bool blocksRaycasts = true;  // every canvas group above lets hits through to it
    // The screen box a RectMask above keeps it inside, in pixels; none: unclipped.
    bool clipped = false;
    Vector2 clipMin{0.0f}, clipMax{0.0f};
    // Whether a screen point lies inside its clip (always, when unclipped).
    bool InsideClip(const Vector2& p) const {
        return !clipped ||
               (p.x >= clipMin.x && p.x <= clipMax.x && p.y >= clipMin.y && p.y <= clipMax.y);
    }
};

// Cuts the screen-space quads from `first` on to a clip box; a quad wholly outside it goes
// empty, a turned one (not axis-aligned) is left whole.
void ClipQuads(UiDrawList& items, size_t first, const Vector2& clipMin, const Vector2& clipMax);

std::vector<UiGraphicEntry> LayoutCanvases(Engine& engine);

// The same pass into lists kept by the caller from frame to frame, so a frame's layout takes
// no memory once they have grown to the screen's size.
struct UiLayout {
    std::vector<UiGraphicEntry> entries;
    std::vector<Canvas*> canvases;
    // The canvases at the top of their trees, in the objects' order: found again only when
    // the engine's objects, their activity or components changed.
    std::vector<Canvas*> found;
    const Engine* foundIn = nullptr;
    uint64_t foundAt = 0;
    // Objects the last pass looked at: every object when it looked for the canvases again,
    // else only those of the canvases' trees.
    size_t objectsVisited = 0;
};
void LayoutCanvases(Engine& engine, UiLayout& layout);

}  // namespace platform
