// Framing a board in its scene: the background sprite of a board cut at run time, centring
// the picture in a camera, and the debug outline of the pieces and the scatter regions.

#include <algorithm>
#include <cmath>

#include "board/puzzle_controller.h"
#include "core/log.h"
#include "platform/scene/camera.h"
#include "platform/scene/debug_draw.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "platform/scene/sprite.h"

namespace game {

using platform::Vector3;

platform::SpriteRenderer* PuzzleController::GenerateBackground(const platform::TexturePtr& _image) {
    if (!_image) {
        platform::Log::Info("There's no source image passed (or puzzle generated)");
        return nullptr;
    }
    platform::GameObject* object = engine().CreateObject(_image->name() + "_background");
    auto* renderer = object->AddComponent<platform::SpriteRenderer>();
    const platform::Rect whole{0.0f, 0.0f, static_cast<float>(_image->width()),
                               static_cast<float>(_image->height())};
    renderer->set_sprite(platform::Sprite::Create(_image, whole, {0.0f, 1.0f}, 100.0f));
    return renderer;
}

void PuzzleController::AlignWithCameraCenter(platform::Camera* _camera, bool changeCameraSize,
                                             float _cameraSizeTuner) {
    if (!_camera)
        _camera = engine().mainCamera();
    if (!_camera) {
        platform::Log::Info("Please ensure that _camera exists");
        return;
    }
    const Vector3 v = _camera->ViewportToWorldPoint({0.5f, 0.5f, _camera->nearClipPlane});
    const Vector3 size = puzzleBounds.size();
    // The board's origin is the picture's top-left corner, so it goes half the picture left
    // of and above the view centre.
    platform::Transform& board = transform();
    board.set_position({v.x - size.x * 0.5f, v.y + size.y * 0.5f, board.position().z});
    // Home positions and boxes are taken at the new place.
    Prepare();

    if (_camera->orthographic && changeCameraSize) {
        const float width = puzzleBounds.size().x;
        const float height = puzzleBounds.size().y;
        const float fitWidth =
            std::ceil((width + (decomposeDistance.x + decomposeOffset.x) * 2.0f) * 0.25f);
        // A tall picture (a phone photo held upright) must fit the view's height too, with a
        // tenth to spare; a wide one keeps the size above.
        const float fitHeight = std::ceil(height * 0.55f);
        _camera->orthographicSize = std::max(fitWidth, fitHeight) + _cameraSizeTuner;
    }
}

void PuzzleController::OnDebugDraw(platform::DebugDraw& draw) {
    for (int id : movedPieces) {
        if (!ValidId(id))
            continue;
        platform::Renderer* renderer = pieces[static_cast<size_t>(id)].renderer.get();
        if (!renderer)
            continue;
        draw.set_color(id == currentPiece ? platform::Color(0.0f, 1.0f, 0.0f, 1.0f)
                                          : platform::Color::White());
        const platform::Bounds box = renderer->bounds();
        draw.DrawWireCube(box.center, box.size());
    }

    // The engine has no edit mode: the outline always wears the colour of a running game.
    draw.set_color({0.5f, 0.5f, 0.5f, 0.3f});
    const platform::Bounds& b = puzzleBounds;
    const Vector3 c = b.center;
    const Vector3 o = decomposeOffset;
    const Vector3 d = decomposeDistance;
    const float z = c.z + o.z;
    if (decomposeToLeft)
        draw.DrawCube({b.min().x - o.x - d.x / 2.0f, c.y, z}, d);
    if (decomposeToTop)
        draw.DrawCube({c.x, b.max().y + d.y / 2.0f + o.y, z}, d);
    if (decomposeToRight)
        draw.DrawCube({b.max().x + o.x + d.x / 2.0f, c.y, z}, d);
    if (decomposeToBottom)
        draw.DrawCube({c.x, b.min().y - d.y / 2.0f - o.y, z}, d);

    draw.DrawLine({b.min().x, b.max().y, c.z}, {b.max().x, b.min().y, c.z});
}

}  // namespace game
