/*
 * Glides one piece across the table, lifts and lights its shadow, and tests whether a point lies
 * on its solid part. The constructor records the home pose and the shadow's resting look, and the
 * later methods work from those stored values, not from what the scene shows at the moment. Move
 * and Highlight are routines that run over many frames and may overlap on one piece; they
 * cooperate through shared fields, the target and velocity for glides and the glow count for the
 * shadow. Assemble is where both meet: a glide that ends at home calls it, and it leaves the
 * shadow to any glow still running.
 */
#include "board/puzzle_piece.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace game {

using platform::Vector2;
using platform::Vector3;

Vector3 SmoothStep(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime) {
    // A smooth time of zero would divide by zero on the next line; the floor turns it into a
    // nearly instant step instead.
    float t = std::max(0.0001f, smoothTime);
    float omega = 2.0f / t;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it. With smoothTime 0.1 and deltaTime 0.02, omega is
    // 20, x is 0.4 and k is about 0.670. A piece at rest 10 units away then gets temp = 4 and ends
    // the step about 9.38 away, with its velocity now pointing at the target.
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
    // bounds() reads renderer and transform, so both must be set before this call.
    platform::Bounds box = bounds();
    size = box.size();
    localBoxCenter_ = _transform.InverseTransformPoint(box.center);
    if (auto* sprite = dynamic_cast<platform::SpriteRenderer*>(renderer.get())) {
        if (const platform::Sprite* s = sprite->sprite().get(); s && s->texture)
            mask_ = PieceMask::FromAlpha(*s->texture, s->rect);
    }
    // The first child is taken as the shadow. If it has no sprite renderer, shadow_ stays empty
    // and both SetLifted and Highlight do nothing.
    if (_transform.childCount() > 0) {
        platform::Transform& child = *_transform.GetChild(0);
        shadow_ = child.gameObject().GetComponent<platform::SpriteRenderer>();
        shadowPosition_ = child.localPosition();
        shadowScale_ = child.localScale();
        if (platform::SpriteRenderer* r = shadow_.get())
            shadowColor_ = r->color();
    }
}

Vector3 PuzzlePiece::TargetInWorld() const {
    platform::Transform* t = transform.get();
    if (!t)
        return targetPosition;
    if (!useLocalSpace)
        return targetPosition;
    // A local target is read through the parent the piece has now, so the same target gives
    // another world point after the piece changes parent.
    platform::Transform* parent = t->parent();
    return parent ? parent->TransformPoint(targetPosition) : targetPosition;
}

void PuzzlePiece::SetLifted(bool lifted) {
    platform::SpriteRenderer* r = shadow_.get();
    // Repeated calls with the same state end here, so a caller may pass the held state every
    // frame.
    if (!r || lifted == lifted_)
        return;
    lifted_ = lifted;
    platform::Transform& t = r->gameObject().transform();
    if (lifted) {
        // Higher above the table: the shadow falls farther off, spreads and softens.
        t.set_localPosition(
            Vector3(shadowPosition_.x * 2.5f, shadowPosition_.y * 2.5f, shadowPosition_.z));
        t.set_localScale(shadowScale_ * 1.08f);
        // Offset, scale and colour are worked out from the stored resting values, so repeated
        // lifts do not add up. A resting alpha of 0.5 becomes 0.375, and an offset of 0.1 becomes
        // 0.25.
        platform::Color c = shadowColor_;
        c.a *= 0.75f;
        r->set_color(c);
    } else {
        t.set_localPosition(shadowPosition_);
        t.set_localScale(shadowScale_);
        r->set_color(shadowColor_);
    }
}

platform::Routine PuzzlePiece::Highlight(float duration) {
    platform::SpriteRenderer* r = shadow_.get();
    if (!r)
        co_return;
    // Counts overlapping glows, so that one ending early does not reset the shadow under another.
    // Assemble reads the count too.
    ++glows_;
    const platform::Color glow{1.0f, 0.93f, 0.62f, 0.95f};
    const float length = std::max(duration, 0.01f);
    float elapsed = 0.0f;
    while (platform::SpriteRenderer* shadow = shadow_.get()) {
        // Falls from 1, full glow, to 0, the resting colour. With a length of 0.4 and 0.1 elapsed,
        // k is 0.75 and a resting alpha of 0.5 shows as 0.8375.
        const float k = 1.0f - std::min(elapsed / length, 1.0f);
        // A piece already at home has its shadow switched off, so the glow must switch it on to be
        // seen.
        shadow->gameObject().SetActive(true);
        shadow->set_color(platform::Color{shadowColor_.r + (glow.r - shadowColor_.r) * k,
                                          shadowColor_.g + (glow.g - shadowColor_.g) * k,
                                          shadowColor_.b + (glow.b - shadowColor_.b) * k,
                                          shadowColor_.a + (glow.a - shadowColor_.a) * k});
        // Tested after painting, so the last pass has drawn k = 0 before the loop ends.
        if (elapsed >= length)
            break;
        co_await platform::NextFrame();
        elapsed += shadow->gameObject().engine().time().deltaTime;
    }
    // The last glow to end puts the shadow back as the piece's state wants it.
    if (--glows_ == 0) {
        if (platform::SpriteRenderer* shadow = shadow_.get()) {
            shadow->set_color(shadowColor_);
            if (assembled_)
                shadow->gameObject().SetActive(false);
        }
    }
}

platform::Bounds PuzzlePiece::bounds() const {
    if (platform::Renderer* r = renderer.get())
        return r->bounds();
    platform::Bounds b;
    if (platform::Transform* t = transform.get())
        b.center = t->position();
    return b;
}

bool PuzzlePiece::Covers(Vector3 world) const {
    const platform::Bounds box = bounds();
    // The point takes the box's own depth, so only x and y decide. This cheap test spares most of
    // the table the matrix inverse below.
    if (!box.Contains(Vector3(world.x, world.y, box.center.z)))
        return false;
    auto* sprite = dynamic_cast<platform::SpriteRenderer*>(renderer.get());
    const platform::Sprite* s = sprite ? sprite->sprite().get() : nullptr;
    if (!s)
        return true;
    // Into the sprite's own plane: the quad lies at depth 0 of the piece's space.
    const glm::mat4 toLocal = glm::inverse(sprite->transform().localToWorldMatrix());
    // Two points on the line through (x, y) along world z are carried into local space, and the
    // line is then cut with local z = 0. This keeps the answer right for a tilted piece: a.z = 2
    // and d.z = -0.5 give t = 4. A quad seen edge-on has no usable crossing, so t stays 0.
    const glm::vec4 a = toLocal * glm::vec4(world.x, world.y, 0.0f, 1.0f);
    const glm::vec4 b = toLocal * glm::vec4(world.x, world.y, 1.0f, 1.0f);
    const glm::vec3 d = glm::vec3(b) - glm::vec3(a);
    const float t = std::abs(d.z) > 1e-9f ? -a.z / d.z : 0.0f;
    const glm::vec3 local = glm::vec3(a) + d * t;
    const Vector2 lo = s->localMin(), size = s->worldSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return true;
    // The mask is asked in fractions of the sprite, 0 to 1 from its lower corner: local.x 0.25
    // with lo.x -0.5 and width 1 asks at 0.75.
    return mask_.Covers((local.x - lo.x) / size.x, (local.y - lo.y) / size.y);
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
        // Within 0.1 units the piece is set exactly on its target, because the spring only creeps
        // closer and the home test below needs the precise position.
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
    // Must be set even while a glow runs, since Highlight checks it at its end to decide whether
    // the shadow goes off.
    assembled_ = true;
    // A glow still running turns the shadow off when it ends.
    if (t->childCount() > 0 && glows_ == 0)
        t->GetChild(0)->gameObject().SetActive(false);
    if (platform::Renderer* r = renderer.get())
        r->set_sharedMaterial(materialAssembled);
}

// Until this runs, the records of a cloned board still refer to the original's scene objects. A
// new scene reference added to the record has to be remapped here as well.
void PuzzlePiece::RemapReferences(const platform::ObjectRemap& remap) {
    remap.Remap(transform.object());
    remap.Remap(renderer);
    remap.Remap(shadow_);
}

}  // namespace game
