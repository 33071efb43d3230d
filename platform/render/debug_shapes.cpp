/*
 * Turns lines and boxes into line and quad lists that build up until Clear. Both box methods work
 * from the box's two extreme corners, WireBox by way of Line. Draw passes the lists to the
 * renderer and keeps them, so the same shapes can be drawn again.
 */
#include "platform/render/debug_shapes.h"

namespace platform {

void DebugShapes::Line(const Vector3& from, const Vector3& to, const Color& color) {
    lines_.push_back(DebugLine{from, to, color});
}

void DebugShapes::WireBox(const Bounds& box, const Color& color) {
    const Vector3 lo = box.min(), hi = box.max();
    // Bits 0, 1 and 2 of i pick the high x, y and z: corner 5 is (hi.x, lo.y, hi.z).
    auto corner = [&](int i) {
        return Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    };
    // Corners differing in exactly one bit share an edge.
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Starting only where the bit is clear draws each edge once: 8 corners times 3 bits,
            // halved, is 12.
            if (!(i & bit))
                Line(corner(i), corner(i | bit), color);
        }
    }
}

void DebugShapes::SolidBox(const Bounds& box, const Color& color) {
    const Vector3 lo = box.min(), hi = box.max();
    // Corners must be given in order around the face, not crosswise.
    auto face = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        SpriteDrawItem q;
        q.corners = {a, b, c, d};
        q.color = color;
        quads_.push_back(q);
    };
    // Front (z = lo.z) and back faces, then the four sides; flat boxes need only one.
    face({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z});
    if (hi.z <= lo.z)
        return;
    face({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});
    face({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z});
    face({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z});
    face({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z});
    face({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});
}

void DebugShapes::Clear() {
    lines_.clear();
    quads_.clear();
}

void DebugShapes::Draw(GlRenderer& renderer, const Matrix4& viewProjection) const {
    if (!quads_.empty())
        renderer.DrawSprites(quads_, viewProjection);
    if (!lines_.empty())
        renderer.DrawLines(lines_, viewProjection);
}

}  // namespace platform
