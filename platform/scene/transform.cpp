/*
 * Keeps local position, rotation and scale as the source values and derives a cached world matrix,
 * world rotation and stamp from them on demand. Setters write local values and mark the subtree
 * dirty; the world getters recompute a dirty transform, which first brings its ancestors up to
 * date. A clean transform therefore has clean ancestors, and the dirty walk depends on that. World
 * setters convert through the parent into local values. Code that writes a local value or the
 * parent link directly has to call MarkDirty itself.
 */
#include "platform/scene/transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace platform {

namespace {
// One counter serves all transforms, so two computed poses do not share a stamp. The first value
// handed out is 1, which leaves the initial 0 for a pose not yet computed.
uint64_t NextStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}
}  // namespace

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty already (a child can only be recomputed after
    // its parent), so the walk stops there.
    if (dirty_)
        return;
    dirty_ = true;
    // Renderers are told only on the change from clean to dirty; further writes before the next
    // read return above.
    if (owner_->renderers_ > 0)
        owner_->MarkRenderersChanged();
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::Recompute() const {
    // Translation * rotation * scale, written out: the columns are the rotation's columns
    // scaled, then the position. Far cheaper than multiplying three full matrices, and
    // re-centring a large group recomputes every member.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    Matrix4 local;
    local[0] = Vector4(r[0] * localScale_.x, 0.0f);
    local[1] = Vector4(r[1] * localScale_.y, 0.0f);
    local[2] = Vector4(r[2] * localScale_.z, 0.0f);
    local[3] = Vector4(localPosition_, 1.0f);
    if (parent_) {
        // This call recomputes a dirty parent first, and so on up the chain, which keeps the rule
        // that a clean child has clean ancestors.
        const Matrix4& p = parent_->localToWorldMatrix();
        // The parent is affine too: its last row is (0, 0, 0, 1).
        const glm::mat3 pr(p);
        world_[0] = Vector4(pr * Vector3(local[0]), 0.0f);
        world_[1] = Vector4(pr * Vector3(local[1]), 0.0f);
        world_[2] = Vector4(pr * Vector3(local[2]), 0.0f);
        world_[3] = Vector4(pr * localPosition_ + Vector3(p[3]), 1.0f);
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    stamp_ = NextStamp();
    dirty_ = false;
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_)
        Recompute();
    return world_;
}

uint64_t Transform::worldStamp() const {
    if (dirty_)
        Recompute();
    return stamp_;
}

void Transform::set_localPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::set_localRotation(const Quaternion& q) {
    localRotation_ = NormalizedOrIdentity(q);
    MarkDirty();
}

void Transform::set_localScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

Quaternion Transform::rotation() const {
    if (dirty_)
        Recompute();
    return worldRotation_;
}

// Multiplies the scales up the chain axis by axis and leaves rotations out: 3 under a parent of 2
// gives 6. Under rotated, unevenly scaled parents this only approximates what the matrix does.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

void Transform::set_position(const Vector3& p) {
    if (parent_) {
        set_localPosition(Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1.0f)));
    } else {
        set_localPosition(p);
    }
}

void Transform::set_rotation(const Quaternion& q) {
    Quaternion n = NormalizedOrIdentity(q);
    if (parent_) {
        // World is parent times local, so the parent's inverse goes on the left.
        set_localRotation(glm::inverse(parent_->rotation()) * n);
    } else {
        set_localRotation(n);
    }
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees) {
    Quaternion q = AngleAxis(angleDegrees, axis);
    Vector3 pos = position();
    set_position(point + q * (pos - point));
    set_rotation(q * rotation());
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    set_localRotation(localRotation_ * EulerDegrees(eulerDegrees));
}

void Transform::DetachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // Refuse to make an object its own ancestor.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this)
            return;
    }
    // World pose and active state are read before relinking, since they depend on the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    owner_->engine().MarkHierarchyChanged();
    DetachFromParent();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        // World scale 6 under a parent of 2 becomes local 3. An axis the parent flattens to 0 gets
        // 0, which avoids a division by zero.
        localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        dirty_ = false;  // force the walk below
        MarkDirty();
        set_rotation(worldRot);
        set_position(worldPos);
    } else {
        dirty_ = false;
        MarkDirty();
    }
    owner_->OnParentChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& s = parent_->children_;
    // Removal comes before clamping, so the largest index is the last place: of four children
    // three remain, and 10 becomes 3.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* p = this; p; p = p->parent_) {
        if (p == &other)
            return true;
    }
    return false;
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_) {
        if (c->owner_->name() == childName)
            return c;
    }
    return nullptr;
}

}  // namespace platform
