/*
 * Turns the component's object one step per call, both directions going through a transform
 * reference that is filled on the first frame or on first use, whichever comes sooner.
 */
#include "generation/rotation.h"

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

namespace game {

void Rotation::OnFirstFrame() {
    cTransform = TransformRef(transform());
}

platform::Transform& Rotation::Target() {
    // A button may be pressed before the component's first frame.
    if (!cTransform)
        cTransform = TransformRef(transform());
    return *cTransform;
}

void Rotation::Bind(platform::ComponentType& t) {
    platform::AddField(t, "rotationSpeed", &Rotation::rotationSpeed);
    platform::AddField(t, "rotationAxis", &Rotation::rotationAxis);
    platform::AddReference(t, "cTransform", &Rotation::cTransform);
    platform::AddOperation(t, "RotateLeft", &Rotation::RotateLeft);
    platform::AddOperation(t, "RotateRight", &Rotation::RotateRight);
}

void Rotation::RotateLeft() {
    // With the default speed 10 and axis (0, 0, 1) this passes (0, 0, 10), and RotateRight passes
    // (0, 0, -10).
    Target().Rotate(rotationAxis * rotationSpeed);
}

void Rotation::RotateRight() {
    Target().Rotate(rotationAxis * -rotationSpeed);
}

}  // namespace game
