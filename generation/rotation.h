#pragma once
// Turns its object by a fixed angle per button press, about an axis in the object's own space.

#include "board/puzzle_piece.h"
#include "core/math.h"
#include "platform/scene/component.h"

namespace platform {
struct ComponentType;
}

namespace game {

class Rotation : public platform::ComponentBase<Rotation> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "Rotation";
    static void Bind(platform::ComponentType& t);

    float rotationSpeed = 10.0f;  // degrees per step
    platform::Vector3 rotationAxis{0.0f, 0.0f, 1.0f};

    // Turns by the Euler angles rotationAxis * rotationSpeed (left positive).
    void RotateLeft();
    // The same with -rotationSpeed.
    void RotateRight();

  protected:
    void OnFirstFrame() override;

  private:
    platform::Transform& Target();

    TransformRef cTransform;
};

}  // namespace game
