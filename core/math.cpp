#include "core/math.h"

#include <cmath>

namespace platform {

namespace {
constexpr float kDegToRad = 0.01745329251994329577f;
constexpr float kRadToDeg = 57.295779513082320876f;

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}
}  // namespace

bool Color::operator==(const Color& o) const {
    float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

Quaternion AngleAxis(float angleDegrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len < 1e-12f)
        return IdentityRotation();
    return glm::angleAxis(angleDegrees * kDegToRad, axis / len);
}

Quaternion EulerDegrees(float x, float y, float z) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    Quaternion qx = glm::angleAxis(x * kDegToRad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(y * kDegToRad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(z * kDegToRad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(const Quaternion& qIn) {
    Quaternion q = NormalizedOrIdentity(qIn);
    // Rotation matrix R = Ry * Rx * Rz; read the angles back from its entries.
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quaternion NormalizedOrIdentity(const Quaternion& q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n < 1e-12f || !std::isfinite(n))
        return IdentityRotation();
    return Quaternion(q.w / n, q.x / n, q.y / n, q.z / n);
}

}  // namespace platform
