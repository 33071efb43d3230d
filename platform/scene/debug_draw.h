#pragma once
// Lines and boxes that components draw in their debug step; the renderer shows them on top
// of the frame while the debug overlay is on.

#include <vector>

#include "core/math.h"

namespace platform {

class DebugDraw {
  public:
    struct Line {
        Vector3 a, b;
        Color color;
    };
    struct Box {
        Vector3 center, size;
        Color color;
        bool solid;
    };
    void set_color(const Color& c) { color_ = c; }
    const Color& color() const { return color_; }
    void DrawLine(const Vector3& a, const Vector3& b) { lines_.push_back({a, b, color_}); }
    void DrawWireCube(const Vector3& center, const Vector3& size) {
        boxes_.push_back({center, size, color_, false});
    }
    void DrawCube(const Vector3& center, const Vector3& size) {
        boxes_.push_back({center, size, color_, true});
    }
    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<Box>& boxes() const { return boxes_; }
    void Clear() {
        lines_.clear();
        boxes_.clear();
    }

  private:
    Color color_ = Color::White();
    std::vector<Line> lines_;
    std::vector<Box> boxes_;
};

}  // namespace platform
