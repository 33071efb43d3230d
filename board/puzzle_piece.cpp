#include "board/puzzle_piece.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace game {

using platform::Vector2;
using platform::Vector3;

Vector3 SmoothStep(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime) {
    float t = std::max(0.0001f, smoothTime);
    float omega = 2.0f / t;
    float x = omega * deltaTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    Vector3 out = target + (change + temp) * k;
    // Never overshoot: a step that would pass the target lands on it.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = Vector3(0.0f);
    }
    return out;
}

PuzzlePiece::PuzzlePiece(platform::Transform& _transform, platform::MaterialPtr _materialAssembled)
    : transform(_transform),
      startPosition(_transform.localPosition()),
      startRotation(_transform.localRotation()),
      renderer(_transform.gameObject().GetComponent<platform::Renderer>()),
      materialAssembled(std::move(_materialAssembled)) {
    platform::Bounds box = bounds();
    size = box.size();
    localBoxCenter_ = _transform.InverseTransformPoint(box.center);
}

platform::Bounds PuzzlePiece::bounds() const {
    if (platform::Renderer* r = renderer.get())
        return r->bounds();
    platform::Bounds b;
    if (platform::Transform* t = transform.get())
        b.center = t->position();
    return b;
}

Vector2 PuzzlePiece::GetPieceCenterOffset() const {
    platform::Transform* t = transform.get();
    if (!t)
        return Vector2(0.0f);
    Vector3 c = bounds().center;
    Vector3 p = t->position();
    return Vector2(c.x - p.x, c.y - p.y);
}

platform::Routine PuzzlePiece::Move(Vector3 _targetPosition, bool _inLocalSpace,
                                    float _movementTime) {
    targetPosition = _targetPosition;
    movementTime = _movementTime;
    useLocalSpace = _inLocalSpace;
    // Target, space and smooth time are read again at every step, so the newest move of this
    // piece steers every routine still running on it.
    while (platform::Transform* t = transform.get()) {
        Vector3 c = useLocalSpace ? t->localPosition() : t->position();
        if (glm::distance(c, targetPosition) > 0.1f) {
            float dt = t->gameObject().engine().time().deltaTime;
            Vector3 next = SmoothStep(c, targetPosition, velocity, movementTime, dt);
            useLocalSpace ? t->set_localPosition(next) : t->set_position(next);
            co_await platform::NextFrame();
            continue;
        }
        useLocalSpace ? t->set_localPosition(targetPosition) : t->set_position(targetPosition);
        if (platform::SamePosition(targetPosition, startPosition))
            Assemble();
        co_return;
    }
}

void PuzzlePiece::Assemble() {
    platform::Transform* t = transform.get();
    if (!t)
        return;
    if (t->childCount() > 0)
        t->GetChild(0)->gameObject().SetActive(false);
    if (platform::Renderer* r = renderer.get())
        r->set_sharedMaterial(materialAssembled);
}

void PuzzlePiece::RemapReferences(const platform::ObjectRemap& remap) {
    remap.Remap(transform.object());
    remap.Remap(renderer);
}

}  // namespace game
