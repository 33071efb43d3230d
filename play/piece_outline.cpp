#include "play/piece_outline.h"

#include <memory>

#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

namespace game {

namespace {
const platform::Color kOutlineColor(1.0f, 0.86f, 0.25f, 1.0f);
// Behind the piece and in front of its shadow.
constexpr float kDepth = 0.5f;
}  // namespace

void PieceOutline::Show(PuzzleController& board, int id) {
    Hide();
    if (id < 0 || static_cast<size_t>(id) >= board.pieces.size())
        return;
    PuzzlePiece& piece = board.pieces[static_cast<size_t>(id)];
    auto* renderer = dynamic_cast<platform::SpriteRenderer*>(piece.renderer.get());
    platform::Transform* t = piece.transform.get();
    if (!renderer || !t || !renderer->sprite() || !renderer->sprite()->texture)
        return;
    const platform::Sprite& sprite = *renderer->sprite();
    const platform::Texture& source = *sprite.texture;
    // White where the piece is, keeping its edge's softness; the colour tints it.
    // Read through its alpha: a generated piece keeps only that once it is on the GPU.
    auto silhouette = std::make_shared<platform::Texture>(source.width(), source.height(), false);
    platform::PixelBuffer& out = silhouette->mutablePixels32();
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            out[static_cast<size_t>(y) * static_cast<size_t>(source.width()) +
                static_cast<size_t>(x)] = platform::Color32(255, 255, 255, source.AlphaAt(x, y));
        }
    }
    silhouette->Apply();

    platform::GameObject* o = board.engine().CreateObject("_Outline", &t->gameObject());
    const platform::Vector3 c = piece.localBoxCenter();
    o->transform().set_localScale(platform::Vector3(kGrow, kGrow, 1.0f));
    o->transform().set_localPosition(
        platform::Vector3(c.x * (1.0f - kGrow), c.y * (1.0f - kGrow), kDepth));
    auto* outline = o->AddComponent<platform::SpriteRenderer>();
    outline->set_sprite(
        platform::Sprite::Create(silhouette, sprite.rect, sprite.pivot, sprite.pixelsPerUnit));
    outline->set_color(kOutlineColor);
    outline->set_sortingOrder(renderer->sortingOrder() - 1);
    object_ = o;
}

void PieceOutline::Hide() {
    if (platform::GameObject* o = object_.get())
        o->engine().Destroy(o);
    object_.reset();
}

}  // namespace game
