#pragma once
// One piece of a board: a plain record the board owns, referring to the piece's scene object
// without owning it. It remembers the piece's home pose and glides the piece around.

#include "core/math.h"
#include "board/piece_mask.h"
#include "platform/scene/game_object.h"
#include "platform/scene/material.h"
#include "platform/scene/object_remap.h"
#include "platform/scene/ref.h"
#include "platform/scene/renderer.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"

namespace game {

// A weak handle to a scene object's transform: empty once the object is destroyed, so a
// record never reaches a piece that has gone.
class TransformRef {
  public:
    TransformRef() = default;
    explicit TransformRef(platform::Transform& t) : object_(&t.gameObject()) {}
    platform::Transform* get() const {
        platform::GameObject* o = object_.get();
        return o ? &o->transform() : nullptr;
    }
    platform::Transform* operator->() const { return get(); }
    platform::Transform& operator*() const { return *get(); }
    explicit operator bool() const { return object_.get() != nullptr; }
    bool operator==(const platform::Transform* t) const { return get() == t; }
    platform::Ref<platform::GameObject>& object() { return object_; }
    void RemapReferences(const platform::ObjectRemap& remap) { remap.Remap(object_); }

  private:
    platform::Ref<platform::GameObject> object_;
};

// Critically damped spring step toward target (no speed limit); velocity is updated in place.
platform::Vector3 SmoothStep(const platform::Vector3& current, const platform::Vector3& target,
                             platform::Vector3& velocity, float smoothTime, float deltaTime);

class PuzzlePiece {
  public:
    PuzzlePiece(platform::Transform& _transform, platform::MaterialPtr _materialAssembled);

    TransformRef transform;
    // Home pose, local to the board.
    platform::Vector3 startPosition{0.0f};
    platform::Quaternion startRotation = platform::IdentityRotation();
    platform::Vector3 targetPosition{0.0f};
    platform::Ref<platform::Renderer> renderer;
    // Size of the piece's box when the record was made (board unrotated).
    platform::Vector3 size{0.0f};

    // The piece's world box; a piece whose renderer is gone is a point at its position.
    platform::Bounds bounds() const;
    // Whether the piece itself (not the transparent rest of its box) shows at this world
    // point (x, y), turned and grouped as it lies.
    bool Covers(platform::Vector3 world) const;
    // Box centre minus world position, x and y.
    platform::Vector2 GetPieceCenterOffset() const;
    // Glides the piece to the target; several of these may run at once on one piece, all
    // stepping toward the newest target.
    platform::Routine Move(platform::Vector3 _targetPosition, bool _inLocalSpace,
                           float _movementTime);
    // Records where a move takes the piece (Move does it too, for a glide).
    void NoteTarget(platform::Vector3 _targetPosition, bool _inLocalSpace) {
        targetPosition = _targetPosition;
        useLocalSpace = _inLocalSpace;
    }
    // Where the latest move takes the piece, in world space.
    platform::Vector3 TargetInWorld() const;

    // The home look: the shadow (first child) off, the assembled material on.
    void Assemble();

    // A held piece looks lifted: its shadow (the first child, when it has one) falls farther
    // away, larger and fainter. Dropping puts the shadow back.
    void SetLifted(bool lifted);
    // A short glow when the piece snaps home or joins a neighbour: the shadow lights up in a
    // warm white and fades back over `duration` seconds (and goes off again on a piece at
    // home). Run on the board.
    platform::Routine Highlight(float duration);

    // Remaps the scene references after the board was cloned.
    void RemapReferences(const platform::ObjectRemap& remap);

    // The box centre in the piece's own space (the centre of its quad, which a box of the
    // turned quad keeps): lets a group find its members' centres without their world boxes.
    const platform::Vector3& localBoxCenter() const { return localBoxCenter_; }

  private:
    bool useLocalSpace = false;
    float movementTime = 0.0f;
    platform::Vector3 velocity{0.0f};
    platform::MaterialPtr materialAssembled;
    platform::Vector3 localBoxCenter_{0.0f};
    // Where the piece's sprite is solid, made with the record.
    PieceMask mask_;
    // The shadow as the board found it, to go back to after a lift or a glow.
    platform::Ref<platform::SpriteRenderer> shadow_;
    platform::Vector3 shadowPosition_{0.0f};
    platform::Vector3 shadowScale_{1.0f};
    platform::Color shadowColor_{0.0f, 0.0f, 0.0f, 0.5f};
    bool lifted_ = false;
    bool assembled_ = false;
    int glows_ = 0;
};

}  // namespace game
