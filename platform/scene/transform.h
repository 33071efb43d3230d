#pragma once
// Position, rotation and scale of a scene object relative to its parent, with the world
// pose cached and recomputed only after a change somewhere up the parent chain.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace platform {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void set_localPosition(const Vector3& p);
    // Written rotations may be unnormalised; they are normalised here.
    void set_localRotation(const Quaternion& q);
    void set_localScale(const Vector3& s);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void set_position(const Vector3& p);
    void set_rotation(const Quaternion& q);

    Vector3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
    Vector3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    void set_localEulerAngles(const Vector3& e) { set_localRotation(EulerDegrees(e)); }
    void set_eulerAngles(const Vector3& e) { set_rotation(EulerDegrees(e)); }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

    // Turns about a world point and axis by angleDegrees, moving and rotating this object.
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
    // Turns by Euler angles in local (self) space.
    void Rotate(const Vector3& eulerDegrees);
    void Translate(const Vector3& worldDelta) { set_position(position() + worldDelta); }

    Transform* parent() const { return parent_; }
    // With worldPositionStays the world pose is kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() - 1 : 0); }
    bool IsChildOf(const Transform& other) const;
    Transform* Find(std::string_view childName) const;

    // Changes whenever the world pose does; caches keyed on it stay valid while it holds.
    uint64_t worldStamp() const;

  private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void Recompute() const;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_ = IdentityRotation();
    Vector3 localScale_{1.0f};

    mutable bool dirty_ = true;
    mutable Matrix4 world_{1.0f};
    mutable Quaternion worldRotation_ = IdentityRotation();
    mutable uint64_t stamp_ = 0;
};

}  // namespace platform
