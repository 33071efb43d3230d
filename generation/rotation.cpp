#include "generation/rotation.h"

#include "platform/scene/engine.h"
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

void Rotation::RemapReferences(const platform::ObjectRemap& remap) {
    remap.Remap(cTransform.object());
}

void Rotation::RotateLeft() {
    Target().Rotate(rotationAxis * rotationSpeed);
}

void Rotation::RotateRight() {
    Target().Rotate(rotationAxis * -rotationSpeed);
}

}  // namespace game
