#pragma once
// One layout pass over every active canvas: places each RectTransform, stores its rectangle
// and screen mapping on it, and lists the graphics in drawing order (canvases by sorting
// order, then depth first: a parent before its children, earlier siblings first). The event
// system hit-tests that list from the end; the draw list walks it from the start.

#include <vector>

#include "platform/ui/rect_transform.h"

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
};

std::vector<UiGraphicEntry> LayoutCanvases(Engine& engine);

// The same pass into lists kept by the caller from frame to frame, so a frame's layout takes
// no memory once they have grown to the screen's size.
struct UiLayout {
    std::vector<UiGraphicEntry> entries;
    std::vector<Canvas*> canvases;
};
void LayoutCanvases(Engine& engine, UiLayout& layout);

}  // namespace platform
