#pragma once
// Turns its object by a fixed angle per button press, about an axis in the object's own space.

#include "board/puzzle_piece.h"
#include "platform/math.h"
#include "platform/scene/component.h"

namespace game {

class Rotation : public platform::ComponentBase<Rotation> {
  public:
    float rotationSpeed = 10.0f;  // degrees per step
    platform::Vector3 rotationAxis{0.0f, 0.0f, 1.0f};

    // Turns by the Euler angles rotationAxis * rotationSpeed (left positive).
    void RotateLeft();
    // The same with -rotationSpeed.
    void RotateRight();

    void RemapReferences(const platform::ObjectRemap& remap) override;

  protected:
    void OnFirstFrame() override;

  private:
    platform::Transform& Target();

    TransformRef cTransform;
};

}  // namespace game
