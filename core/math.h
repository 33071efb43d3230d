#pragma once
// Value types shared by the engine and the game: vectors, rotations, colours, boxes and
// rectangles, with the small helpers the game's rules are written in.

#include <algorithm>
#include <cstdint>

#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Matrix4 = glm::mat4;

// Rotation quaternion. glm stores w first in its constructor; Quat(x, y, z, w) keeps the
// game's x, y, z, w reading order.
using Quaternion = glm::quat;
inline Quaternion Quat(float x, float y, float z, float w) {
    return Quaternion(w, x, y, z);
}
inline Quaternion IdentityRotation() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quaternion EulerDegrees(float x, float y, float z);
inline Quaternion EulerDegrees(const Vector3& e) {
    return EulerDegrees(e.x, e.y, e.z);
}
// Euler angles in degrees of a rotation, each in 0 to below 360.
Vector3 ToEulerDegrees(const Quaternion& q);
// Rotation of angleDegrees about an axis (normalised here).
Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
// A rotation written component by component may be unnormalised; this is what gets applied.
Quaternion NormalizedOrIdentity(const Quaternion& q);

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Two positions are the same when their squared distance is below 1e-10.
inline bool SamePosition(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// RGBA colour with float channels, nominally 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    bool operator==(const Color& o) const;  // the colour equality threshold
    bool operator!=(const Color& o) const { return !(*this == o); }
    float& operator[](int i) { return (&r)[i]; }
    float operator[](int i) const { return (&r)[i]; }
};

// 8-bit RGBA colour as textures store it.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color32&) const = default;
};

// The one rule by which float channels become 8-bit channels: clamp to 0..1, scale by 255,
// round half up.
inline uint8_t ChannelToByte(float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
inline float ByteToChannel(uint8_t v) {
    return static_cast<float>(v) / 255.0f;
}
inline Color32 ToColor32(const Color& c) {
    return {ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}
inline Color ToColor(const Color32& c) {
    return {ByteToChannel(c.r), ByteToChannel(c.g), ByteToChannel(c.b), ByteToChannel(c.a)};
}

// Axis-aligned box held as centre and extents (half sizes).
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};
    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    void SetMinMax(const Vector3& mn, const Vector3& mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    void SetMin(const Vector3& mn) { SetMinMax(mn, max()); }
    void SetMax(const Vector3& mx) { SetMinMax(min(), mx); }
    // Ranges overlap on all three axes; touching faces count.
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
               a1.z >= b0.z;
    }
    bool Contains(const Vector3& p) const {
        Vector3 a0 = min(), a1 = max();
        return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z &&
               p.z <= a1.z;
    }
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
};

// Rectangle: x, y of its lower-left corner, width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

}  // namespace platform
