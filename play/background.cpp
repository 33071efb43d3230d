// The finished picture behind the board: faint during play as a guide, fading in once the
// board is won. Its colour lives on the renderer's own material, so a material shared with
// other renderers is left alone.

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace game {

using platform::Bounds;
using platform::Vector3;

void GameController::PrepareBackground(platform::Renderer* _background) {
    if (!_background) {
        background = nullptr;
        return;
    }
    if (platform::Renderer* old = background.get())
        old->gameObject().SetActive(false);
    background = _background;
    _background->gameObject().SetActive(true);
    platform::Material& material = _background->material();
    backgroundColor = material.color;
    if (backgroundTransparency < 1.0f) {
        backgroundColor.a = backgroundTransparency;
        material.color = backgroundColor;
    }
    AdjustBackground();
}

void GameController::AdjustBackground() {
    platform::Renderer* bg = background.get();
    PuzzleController* board = puzzle.get();
    if (!bg || !board)
        return;
    platform::Transform& boardTransform = board->transform();
    platform::Transform& t = bg->transform();
    // Attached once; later preparations only re-apply the transparency.
    if (t.parent() == &boardTransform)
        return;
    bg->gameObject().SetActive(true);
    t.SetParent(&boardTransform, true);
    if (!adjustBackground)
        return;
    auto* sprite = dynamic_cast<platform::SpriteRenderer*>(bg);
    if (!sprite) {
        platform::Log::Warning("Background " + bg->name() +
                               " is not a sprite renderer and cannot be fitted to " +
                               board->name());
        return;
    }
    if (!sprite->sprite())
        return;

    // Fitted on the unrotated board. Its own local rotation is put back afterwards, which is
    // its world rotation when the board has no turned parent.
    const platform::Quaternion boardRotation = boardTransform.localRotation();
    boardTransform.set_localRotation(platform::IdentityRotation());

    const Bounds& d = board->puzzleDefaultBounds;
    t.set_localPosition(Vector3(0.0f, 0.0f, 0.2f));
    t.set_localRotation(platform::IdentityRotation());
    t.set_localScale(Vector3(1.0f));
    Bounds g = sprite->bounds();
    if (g.size().x > 0.0f && g.size().y > 0.0f) {
        t.set_localScale(Vector3(d.size().x / g.size().x, d.size().y / g.size().y, 1.0f));
    } else {
        platform::Log::Warning("Background " + bg->name() + " has no area and is not scaled");
    }
    t.set_position(Vector3(d.min().x, d.max().y, t.position().z));
    // A centre pivot leaves the box's top-left corner off the picture's: shift by its extents,
    // in world units like the box (the same as local ones on an unscaled board).
    Bounds placed = sprite->bounds();
    if (std::fabs(placed.min().x - d.min().x) > 1.0f ||
        std::fabs(placed.max().y - d.max().y) > 1.0f) {
        t.set_position(t.position() + Vector3(placed.extents.x, -placed.extents.y, 0.0f));
    }

    boardTransform.set_localRotation(boardRotation);
}

void GameController::ShowBackground() {
    platform::Renderer* bg = background.get();
    if (!bg || backgroundColor.a >= 1.0f)
        return;
    float t = std::min(engine().time().deltaTime, 1.0f);
    backgroundColor.a = backgroundColor.a + (1.0f - backgroundColor.a) * t;
    bg->material().color = backgroundColor;
}

}  // namespace game
