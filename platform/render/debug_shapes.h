#pragma once
// Collects debug shapes for the overlay: lines, wire boxes and solid boxes, drawn after the
// sprites by DebugShapes::Draw.

#include <span>
#include <vector>

#include "core/math.h"
#include "platform/render/gl_renderer.h"

namespace platform {

class DebugShapes {
  public:
    void Line(const Vector3& from, const Vector3& to, const Color& color);
    // The twelve edges of an axis-aligned box.
    void WireBox(const Bounds& box, const Color& color);
    // The box's six faces as quads (a flat box shows as one rectangle).
    void SolidBox(const Bounds& box, const Color& color);
    void Clear();
    bool empty() const { return lines_.empty() && quads_.empty(); }

    std::span<const DebugLine> lines() const { return lines_; }
    std::span<const SpriteDrawItem> quads() const { return quads_; }
    // Solid boxes first, lines over them.
    void Draw(GlRenderer& renderer, const Matrix4& viewProjection) const;

  private:
    std::vector<DebugLine> lines_;
    std::vector<SpriteDrawItem> quads_;
};

}  // namespace platform
