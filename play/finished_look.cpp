/*
 * Gives pieces lying at home a sprite painted from the finished picture, so that they join without
 * gaps. Update goes over the board's pieces, dresses those at rest and undresses the loose ones
 * through TakeOff, which restores the sprite and material saved in the piece's Look. A piece is
 * painted on first need by mapping its pixels through world space onto the picture, and the result
 * is kept for later wearings. When the picture has only alpha on the CPU, the block a piece
 * samples is first computed and read back from the GPU. The worn pieces share one opaque material,
 * made anew for each board.
 */
#include "play/finished_look.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "board/puzzle_controller.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "platform/scene/transform.h"

namespace game {

using platform::Bounds;
using platform::Color32;

namespace {

// The piece's part of its picture.
struct PieceArea {
    int x0, y0, w, h;
};
// Floors the corner and rounds the size, cut to the texture: x 10.6 with width 20.4 gives column
// 10 and 20 columns. The size is at least 1, so PointOf can divide by it.
PieceArea AreaOf(const platform::Texture& piece, const platform::Rect& pieceRect) {
    const int x0 = std::clamp(static_cast<int>(std::floor(pieceRect.x)), 0, piece.width());
    const int y0 = std::clamp(static_cast<int>(std::floor(pieceRect.y)), 0, piece.height());
    const int w = std::clamp(static_cast<int>(std::lround(pieceRect.width)), 1,
                             std::max(1, piece.width() - x0));
    const int h = std::clamp(static_cast<int>(std::lround(pieceRect.height)), 1,
                             std::max(1, piece.height() - y0));
    return {x0, y0, w, h};
}

// Where the centre of the piece's pixel (x, y) lies in the picture, 0..1 across the whole
// box (outside it off the picture), and the picture's coordinates (u, v) sampled there.
struct PicturePoint {
    float fx, fy, u, v;
};
// Goes from pixel to world through the piece's box, then to a share of the picture's box. Pixel 0
// of 100 in a box starting at x 2 and 1 wide lies at 2.005; on a picture box from 0 to 10 that is
// fx 0.2005. Only u and v are clamped, so the caller can still tell from fx and fy that a point is
// off the picture.
PicturePoint PointOf(int x, int y, int w, int h, const Bounds& pieceBox, int pictureWidth,
                     int pictureHeight, const platform::Rect& pictureRect,
                     const Bounds& pictureBox) {
    const platform::Vector3 pMin = pieceBox.min(), pSize = pieceBox.size();
    const platform::Vector3 qMin = pictureBox.min(), qSize = pictureBox.size();
    const float wx = pMin.x + (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * pSize.x;
    const float wy = pMin.y + (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * pSize.y;
    const float fx = (wx - qMin.x) / qSize.x, fy = (wy - qMin.y) / qSize.y;
    const float u = (pictureRect.x + std::clamp(fx, 0.0f, 1.0f) * pictureRect.width) /
                    static_cast<float>(pictureWidth);
    const float v = (pictureRect.y + std::clamp(fy, 0.0f, 1.0f) * pictureRect.height) /
                    static_cast<float>(pictureHeight);
    return {fx, fy, u, v};
}

// Texture::GetPixelBilinear over a window of the picture.
platform::Color Bilinear(const PictureWindow& p, float u, float v) {
    if (p.width == 0 || p.height == 0)
        return {};
    // u and v refer to the whole picture, and the window's offset is subtracted only after
    // scaling. With width 1000, u 0.2005 gives 200.5 - 0.5 = 200; in a window starting at column
    // 200 that is its column 0.
    const float fx = u * static_cast<float>(p.width) - 0.5f;
    const float fy = v * static_cast<float>(p.height) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    const int x0 = static_cast<int>(x0f) - p.x, y0 = static_cast<int>(y0f) - p.y;
    const platform::Color c00 = p.pixels.GetPixel(x0, y0), c10 = p.pixels.GetPixel(x0 + 1, y0);
    const platform::Color c01 = p.pixels.GetPixel(x0, y0 + 1);
    const platform::Color c11 = p.pixels.GetPixel(x0 + 1, y0 + 1);
    const platform::Color bottom = c00 + (c10 - c00) * tx;
    const platform::Color top = c01 + (c11 - c01) * tx;
    return bottom + (top - bottom) * ty;
}

}  // namespace

platform::TexturePtr PaintFromPicture(const platform::Texture& piece,
                                      const platform::Rect& pieceRect, const Bounds& pieceBox,
                                      const platform::Texture& picture,
                                      const platform::Rect& pictureRect, const Bounds& pictureBox) {
    // A picture with all its pixels at hand is a window that starts at 0, 0 and covers everything.
    return PaintFromPicture(piece, pieceRect, pieceBox,
                            PictureWindow{picture, 0, 0, picture.width(), picture.height()},
                            pictureRect, pictureBox);
}

PictureBlock PictureBlockFor(const platform::Texture& piece, const platform::Rect& pieceRect,
                             const Bounds& pieceBox, int pictureWidth, int pictureHeight,
                             const platform::Rect& pictureRect, const Bounds& pictureBox) {
    // Uses the same AreaOf and PointOf as the painting, so the block covers the pixels Bilinear
    // will read. Change one side and the other must follow.
    const PieceArea a = AreaOf(piece, pieceRect);
    // Starts inside out, so the first corner sets all four bounds.
    PictureBlock block{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    // The sampled coordinates grow (or shrink) steadily across the piece: its corner pixels
    // bound them.
    for (int y : {0, a.h - 1}) {
        for (int x : {0, a.w - 1}) {
            const PicturePoint p = PointOf(x, y, a.w, a.h, pieceBox, pictureWidth, pictureHeight,
                                           pictureRect, pictureBox);
            const int sx =
                static_cast<int>(std::floor(p.u * static_cast<float>(pictureWidth) - 0.5f));
            const int sy =
                static_cast<int>(std::floor(p.v * static_cast<float>(pictureHeight) - 0.5f));
            block.x0 = std::min(block.x0, sx);
            block.y0 = std::min(block.y0, sy);
            // Bilinear also reads the next column and row, hence the + 1. The bounds are inclusive
            // and may leave the picture: u 0 gives column -1, which RunsOf maps back inside.
            block.x1 = std::max(block.x1, sx + 1);
            block.y1 = std::max(block.y1, sy + 1);
        }
    }
    return block;
}

platform::TexturePtr PaintFromPicture(const platform::Texture& piece,
                                      const platform::Rect& pieceRect, const Bounds& pieceBox,
                                      const PictureWindow& picture,
                                      const platform::Rect& pictureRect, const Bounds& pictureBox) {
    const PieceArea area = AreaOf(piece, pieceRect);
    const int x0 = area.x0, y0 = area.y0, w = area.w, h = area.h;
    // As large as the piece's own area, so a sprite with the same pivot and pixels per unit covers
    // the same place.
    auto out = std::make_shared<platform::Texture>(w, h, piece.mipmaps());
    out->set_name(piece.name() + "_home");
    out->set_filterMode(piece.filterMode());
    // A repeating edge would draw a hair of the far side along the box.
    out->set_wrapMode(platform::TextureWrapMode::Clamp);
    // A box without area can't be mapped, as PointOf divides by the picture box's size; the
    // texture is returned unpainted.
    const platform::Vector3 pSize = pieceBox.size(), qSize = pictureBox.size();
    if (pSize.x <= 0.0f || pSize.y <= 0.0f || qSize.x <= 0.0f || qSize.y <= 0.0f)
        return out;
    // The piece's alpha grown by kGrow pixels (a square spread, taken across then down):
    // two placed neighbours then overlap along their join instead of leaving the table to
    // show through their soft edges, also where the picture is drawn smaller and its mipmaps
    // blur the edges.
    constexpr int kGrow = 3;
    // The area's alpha is copied to start at 0, 0, so the passes below can ignore where the piece
    // lies in its texture.
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y * w + x)] = piece.GetPixel32(x0 + x, y0 + y).a;
    std::vector<uint8_t> across(alpha.size()), grown(alpha.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t a = 0;
            // The range is cut at the area's edges, so alpha grows only within the piece's
            // rectangle. A clear pixel 3 columns from a solid one takes its alpha, one 4 columns
            // away does not.
            for (int k = std::max(0, x - kGrow); k <= std::min(w - 1, x + kGrow); ++k)
                a = std::max(a, alpha[static_cast<size_t>(y * w + k)]);
            across[static_cast<size_t>(y * w + x)] = a;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t a = 0;
            // Taking the maximum of the row results down each column gives the full 7 by 7 square
            // with 14 reads a pixel instead of 49.
            for (int k = std::max(0, y - kGrow); k <= std::min(h - 1, y + kGrow); ++k)
                a = std::max(a, across[static_cast<size_t>(k * w + x)]);
            grown[static_cast<size_t>(y * w + x)] = a;
        }
    }
    std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const PicturePoint p = PointOf(x, y, w, h, pieceBox, picture.width, picture.height,
                                           pictureRect, pictureBox);
            // Grown only over the picture: its outer edge stays the piece's own.
            const bool overPicture = p.fx >= 0.0f && p.fx <= 1.0f && p.fy >= 0.0f && p.fy <= 1.0f;
            const size_t at = static_cast<size_t>(y * w + x);
            const uint8_t a = overPicture ? grown[at] : alpha[at];
            Color32 c{0, 0, 0, 0};
            // Clear pixels skip the sampling. For the others the colour comes from the picture and
            // the alpha from the piece's shape, whatever alpha the picture has there.
            if (a > 0) {
                c = platform::ToColor32(Bilinear(picture, p.u, p.v));
                c.a = a;
            }
            pixels[at] = c;
        }
    }
    out->SetPixels32(pixels);
    out->Apply();
    return out;
}

namespace {

// Runs of consecutive picture columns (or rows) that the window's columns first..last take,
// with the picture's wrap: (from, count, at) each.
struct Run {
    int from, count, at;
};
// With a side of 100, columns -1 to 2 become 99, 0, 1, 2 when repeating, giving the runs (99, 1,
// 0) and (0, 3, 1). Otherwise they become 0, 0, 1, 2, and the doubled edge column starts a second
// run: (0, 1, 0) and (0, 3, 1). The side must be above 0.
std::vector<Run> RunsOf(int first, int last, int side, platform::TextureWrapMode wrap) {
    std::vector<Run> runs;
    for (int i = first; i <= last; ++i) {
        int src = i;
        if (wrap == platform::TextureWrapMode::Repeat) {
            src %= side;
            // In C++ the remainder of a negative number is negative or 0, so -1 has to be brought
            // back to side - 1.
            src = src < 0 ? src + side : src;
        } else {
            src = std::clamp(src, 0, side - 1);
        }
        if (!runs.empty() && runs.back().from + runs.back().count == src)
            ++runs.back().count;
        else
            runs.push_back({src, 1, i - first});
    }
    return runs;
}

// The block of a picture that kept only its alpha on the CPU, read back from the GPU; null
// when it cannot be.
platform::TexturePtr ReadBlock(const platform::TextureUploadQueue& gpu,
                               const platform::Texture& picture, const PictureBlock& block) {
    // Both ends of the block are inclusive.
    const int w = block.x1 - block.x0 + 1, h = block.y1 - block.y0 + 1;
    if (w <= 0 || h <= 0 || picture.width() <= 0 || picture.height() <= 0)
        return nullptr;
    auto out = std::make_shared<platform::Texture>(w, h, false);
    out->set_wrapMode(platform::TextureWrapMode::Clamp);
    platform::PixelBuffer& dst = out->mutablePixels32();
    std::vector<Color32> read;
    // Each pair of a row run and a column run is one rectangle that lies unbroken in the picture
    // and can be read in one go.
    for (const Run& ry : RunsOf(block.y0, block.y1, picture.height(), picture.wrapMode())) {
        for (const Run& rx : RunsOf(block.x0, block.x1, picture.width(), picture.wrapMode())) {
            // One failed read drops the whole block, so a piece is never painted from half a
            // block.
            if (!gpu.ReadBack(picture, rx.from, ry.from, rx.count, ry.count, read))
                return nullptr;
            // The rows read are rx.count pixels apart and those of the block w apart, so they are
            // copied one by one to the run's place.
            for (int y = 0; y < ry.count; ++y)
                std::copy_n(&read[static_cast<size_t>(y) * static_cast<size_t>(rx.count)], rx.count,
                            &dst[static_cast<size_t>(ry.at + y) * static_cast<size_t>(w) +
                                 static_cast<size_t>(rx.at)]);
        }
    }
    return out;
}

}  // namespace

// The id must be valid in both looks_ and the board's pieces. The painted sprite stays in the
// Look, so wearing it again needs no new painting.
void FinishedLook::TakeOff(PuzzleController& board, size_t id) {
    Look& look = looks_[id];
    if (!look.worn)
        return;
    // Cleared before the renderer is checked, so a piece that lost its renderer no longer counts
    // as dressed.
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
            // The two lists can differ in length when the piece count changed, so the loop stops
            // at the shorter one.
            for (size_t id = 0; id < looks_.size() && id < old->pieces.size(); ++id)
                TakeOff(*old, id);
        }
        board_ = &board;
        looks_.assign(board.pieces.size(), Look{});
        // Dropped only after the loop above, because TakeOff compares against it to decide whether
        // to restore a material. The next one is copied from the new board's assembled material.
        opaque_.reset();
    }
    const auto* shown = dynamic_cast<const platform::SpriteRenderer*>(picture);
    const platform::SpritePtr& pictureSprite = shown ? shown->sprite() : nullptr;
    std::vector<char>& loose = loose_;
    // Marks the moved pieces by id, so the loop below needs no search for each piece; ids out of
    // range are skipped.
    loose.assign(board.pieces.size(), 0);
    for (int id : board.movedPieces) {
        if (id >= 0 && static_cast<size_t>(id) < loose.size())
            loose[static_cast<size_t>(id)] = 1;
    }
    for (size_t id = 0; id < board.pieces.size(); ++id) {
        PuzzlePiece& piece = board.pieces[id];
        auto* renderer = dynamic_cast<platform::SpriteRenderer*>(piece.renderer.get());
        Look& look = looks_[id];
        // Without a usable picture every piece gets its own look back, not just the loose ones.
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
        // Near-zero x, y and z mean no rotation in world space, whatever the sign of w. The limit
        // of 0.001 is the sine of half the angle, so about 0.11 degrees still pass.
        if (std::abs(r.z) > 1e-3f || std::abs(r.x) > 1e-3f || std::abs(r.y) > 1e-3f)
            continue;
        // Painted once for each piece and board; later wearings go straight to the swap below.
        if (!look.finished) {
            const platform::Sprite& own = *renderer->sprite();
            // Measured at home: a piece gliding there is home already.
            const platform::Vector3 home =
                board.transform().TransformPoint(piece.startPosition) - t->position();
            const Bounds box(piece.bounds().center + platform::Vector3(home.x, home.y, 0.0f),
                             piece.bounds().size());
            const platform::Texture& whole = *pictureSprite->texture;
            platform::TexturePtr painted;
            if (whole.alphaOnly()) {
                // The picture's colour lives on the GPU only: the block this piece samples
                // comes back from there.
                const PictureBlock block =
                    PictureBlockFor(*own.texture, own.rect, box, whole.width(), whole.height(),
                                    pictureSprite->rect, picture->bounds());
                const platform::TexturePtr part =
                    ReadBlock(board.engine().textureUploads(), whole, block);
                if (!part)
                    continue;  // its own look stays
                // The window keeps the whole picture's size, so u and v mean the same as when
                // sampling the full picture.
                painted = PaintFromPicture(
                    *own.texture, own.rect, box,
                    PictureWindow{*part, block.x0, block.y0, whole.width(), whole.height()},
                    pictureSprite->rect, picture->bounds());
            } else {
                painted = PaintFromPicture(*own.texture, own.rect, box, whole, pictureSprite->rect,
                                           picture->bounds());
            }
            // Covers the whole painted texture, with the piece's own pivot and scale so that it is
            // drawn in the same place.
            look.finished =
                platform::Sprite::Create(painted,
                                         {0.0f, 0.0f, static_cast<float>(painted->width()),
                                          static_cast<float>(painted->height())},
                                         own.pivot, own.pixelsPerUnit);
        }
        if (!opaque_) {
            const platform::MaterialPtr& assembled = board.assembledMaterial();
            // A copy, so that setting its alpha to 1 leaves the board's assembled material
            // unchanged.
            opaque_ =
                std::make_shared<platform::Material>(assembled ? *assembled : platform::Material{});
            opaque_->name += " (finished)";
            opaque_->color.a = 1.0f;
        }
        // Saved on each wearing, before the swap, since the piece's sprite or material may have
        // changed since it last took the look off.
        look.own = renderer->sprite();
        look.ownMaterial = renderer->sharedMaterial();
        renderer->set_sprite(look.finished);
        renderer->set_sharedMaterial(opaque_);
        look.worn = true;
    }
}

}  // namespace game
