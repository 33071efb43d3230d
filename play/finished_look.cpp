#include "play/finished_look.h"

#include <algorithm>
#include <cmath>

#include "board/puzzle_controller.h"
#include "platform/scene/renderer.h"
#include "platform/scene/transform.h"

namespace game {

using platform::Bounds;
using platform::Color32;

platform::TexturePtr PaintFromPicture(const platform::Texture& piece,
                                      const platform::Rect& pieceRect, const Bounds& pieceBox,
                                      const platform::Texture& picture,
                                      const platform::Rect& pictureRect, const Bounds& pictureBox) {
    const int x0 = std::clamp(static_cast<int>(std::floor(pieceRect.x)), 0, piece.width());
    const int y0 = std::clamp(static_cast<int>(std::floor(pieceRect.y)), 0, piece.height());
    const int w = std::clamp(static_cast<int>(std::lround(pieceRect.width)), 1,
                             std::max(1, piece.width() - x0));
    const int h = std::clamp(static_cast<int>(std::lround(pieceRect.height)), 1,
                             std::max(1, piece.height() - y0));
    auto out = std::make_shared<platform::Texture>(w, h, piece.mipmaps());
    out->set_name(piece.name() + "_home");
    out->set_filterMode(piece.filterMode());
    // A repeating edge would draw a hair of the far side along the box.
    out->set_wrapMode(platform::TextureWrapMode::Clamp);
    const platform::Vector3 pMin = pieceBox.min(), pSize = pieceBox.size();
    const platform::Vector3 qMin = pictureBox.min(), qSize = pictureBox.size();
    if (pSize.x <= 0.0f || pSize.y <= 0.0f || qSize.x <= 0.0f || qSize.y <= 0.0f)
        return out;
    // The piece's alpha grown by kGrow pixels (a square spread, taken across then down):
    // two placed neighbours then overlap along their join instead of leaving the table to
    // show through their soft edges, also where the picture is drawn smaller and its mipmaps
    // blur the edges.
    constexpr int kGrow = 3;
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y * w + x)] = piece.GetPixel32(x0 + x, y0 + y).a;
    std::vector<uint8_t> across(alpha.size()), grown(alpha.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t a = 0;
            for (int k = std::max(0, x - kGrow); k <= std::min(w - 1, x + kGrow); ++k)
                a = std::max(a, alpha[static_cast<size_t>(y * w + k)]);
            across[static_cast<size_t>(y * w + x)] = a;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t a = 0;
            for (int k = std::max(0, y - kGrow); k <= std::min(h - 1, y + kGrow); ++k)
                a = std::max(a, across[static_cast<size_t>(k * w + x)]);
            grown[static_cast<size_t>(y * w + x)] = a;
        }
    }
    std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Where the pixel's centre lies in the world, then in the picture.
            const float wx =
                pMin.x + (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * pSize.x;
            const float wy =
                pMin.y + (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * pSize.y;
            const float fx = (wx - qMin.x) / qSize.x, fy = (wy - qMin.y) / qSize.y;
            // Grown only over the picture: its outer edge stays the piece's own.
            const bool overPicture = fx >= 0.0f && fx <= 1.0f && fy >= 0.0f && fy <= 1.0f;
            const size_t at = static_cast<size_t>(y * w + x);
            const uint8_t a = overPicture ? grown[at] : alpha[at];
            Color32 c{0, 0, 0, 0};
            if (a > 0) {
                const float u = (pictureRect.x + std::clamp(fx, 0.0f, 1.0f) * pictureRect.width) /
                                static_cast<float>(picture.width());
                const float v = (pictureRect.y + std::clamp(fy, 0.0f, 1.0f) * pictureRect.height) /
                                static_cast<float>(picture.height());
                c = platform::ToColor32(picture.GetPixelBilinear(u, v));
                c.a = a;
            }
            pixels[at] = c;
        }
    }
    out->SetPixels32(pixels);
    out->Apply();
    return out;
}

void FinishedLook::TakeOff(PuzzleController& board, size_t id) {
    Look& look = looks_[id];
    if (!look.worn)
        return;
    look.worn = false;
    auto* renderer = dynamic_cast<platform::SpriteRenderer*>(board.pieces[id].renderer.get());
    if (!renderer)
        return;
    renderer->set_sprite(look.own);
    // The board may have dressed it since (a step taken back restores its material).
    if (renderer->sharedMaterial() == opaque_)
        renderer->set_sharedMaterial(look.ownMaterial);
}

void FinishedLook::Update(PuzzleController& board, const platform::Renderer* picture) {
    if (board_.get() != &board || looks_.size() != board.pieces.size()) {
        // A new board: the old one's pieces are its own again.
        if (PuzzleController* old = board_.get()) {
            for (size_t id = 0; id < looks_.size() && id < old->pieces.size(); ++id)
                TakeOff(*old, id);
        }
        board_ = &board;
        looks_.assign(board.pieces.size(), Look{});
        opaque_.reset();
    }
    const auto* shown = dynamic_cast<const platform::SpriteRenderer*>(picture);
    const platform::SpritePtr& pictureSprite = shown ? shown->sprite() : nullptr;
    std::vector<char>& loose = loose_;
    loose.assign(board.pieces.size(), 0);
    for (int id : board.movedPieces) {
        if (id >= 0 && static_cast<size_t>(id) < loose.size())
            loose[static_cast<size_t>(id)] = 1;
    }
    for (size_t id = 0; id < board.pieces.size(); ++id) {
        PuzzlePiece& piece = board.pieces[id];
        auto* renderer = dynamic_cast<platform::SpriteRenderer*>(piece.renderer.get());
        Look& look = looks_[id];
        if (loose[id] || !renderer || !pictureSprite || !pictureSprite->texture) {
            TakeOff(board, id);
            continue;
        }
        if (look.worn) {
            // The board dresses a piece that ends its glide home in its home material.
            if (renderer->sharedMaterial() == board.assembledMaterial())
                renderer->set_sharedMaterial(opaque_);
            continue;
        }
        if (!renderer->sprite() || !renderer->sprite()->texture)
            continue;
        // Only a piece lying square at home, as the picture does, maps onto it.
        const platform::Transform* t = piece.transform.get();
        if (!t)
            continue;
        const platform::Quaternion r = t->rotation();
        if (std::abs(r.z) > 1e-3f || std::abs(r.x) > 1e-3f || std::abs(r.y) > 1e-3f)
            continue;
        if (!look.finished) {
            const platform::Sprite& own = *renderer->sprite();
            // Measured at home: a piece gliding there is home already.
            const platform::Vector3 home =
                board.transform().TransformPoint(piece.startPosition) - t->position();
            const Bounds box(piece.bounds().center + platform::Vector3(home.x, home.y, 0.0f),
                             piece.bounds().size());
            const platform::TexturePtr painted =
                PaintFromPicture(*own.texture, own.rect, box, *pictureSprite->texture,
                                 pictureSprite->rect, picture->bounds());
            look.finished =
                platform::Sprite::Create(painted,
                                         {0.0f, 0.0f, static_cast<float>(painted->width()),
                                          static_cast<float>(painted->height())},
                                         own.pivot, own.pixelsPerUnit);
        }
        if (!opaque_) {
            const platform::MaterialPtr& assembled = board.assembledMaterial();
            opaque_ =
                std::make_shared<platform::Material>(assembled ? *assembled : platform::Material{});
            opaque_->name += " (finished)";
            opaque_->color.a = 1.0f;
        }
        look.own = renderer->sprite();
        look.ownMaterial = renderer->sharedMaterial();
        renderer->set_sprite(look.finished);
        renderer->set_sharedMaterial(opaque_);
        look.worn = true;
    }
}

}  // namespace game
