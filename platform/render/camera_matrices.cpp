/*
 * Builds the matrices that take world points through a camera's view into orthographic clip space.
 */
#include "platform/render/camera_matrices.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Matrix4 OrthographicProjection(float size, float aspect, float nearClip, float farClip) {
    // glm's ortho expects a camera looking along -z; flipping z gives the +z convention.
    Matrix4 ortho = glm::ortho(-size * aspect, size * aspect, -size, size, nearClip, farClip);
    // The flip applies first: a point at view z = nearClip becomes -nearClip, which glm puts on
    // the near plane.
    return ortho * glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f));
}

Matrix4 CameraView(const Vector3& position, const Quaternion& rotation) {
    // Rotates, then translates, giving camera-to-world; its inverse is the view.
    Matrix4 world = glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

Matrix4 OrthographicViewProjection(const Vector3& position, const Quaternion& rotation, float size,
                                   float aspect, float nearClip, float farClip) {
    return OrthographicProjection(size, aspect, nearClip, farClip) * CameraView(position, rotation);
}

}  // namespace platform
