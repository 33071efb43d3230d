#pragma once
// The finished part of the picture looks finished: a piece at home wears the picture itself
// in its outline, opaque, without the relief (bevel) its picture was cut with and grown by a
// pixel into its placed neighbours, so the joins between placed pieces do not show. A piece
// that leaves home (an undo, a restart) gets its own look back.

#include <vector>

#include "core/math.h"
#include "core/texture.h"
#include "platform/scene/material.h"
#include "platform/scene/ref.h"
#include "platform/scene/sprite.h"

namespace platform {
class Renderer;
}

namespace game {

class PuzzleController;

// The piece's picture (`piece`, the part `pieceRect` of it, covering `pieceBox` in the world)
// painted with the colours of `picture` (the part `pictureRect` of it, covering `pictureBox`):
// the piece's alpha, grown by a few pixels where the picture lies under it, and the picture's
// colour at every pixel. A plain function of the two pictures.
platform::TexturePtr PaintFromPicture(const platform::Texture& piece,
                                      const platform::Rect& pieceRect,
                                      const platform::Bounds& pieceBox,
                                      const platform::Texture& picture,
                                      const platform::Rect& pictureRect,
                                      const platform::Bounds& pictureBox);

// Part of a width x height picture: `pixels` holds its pixels from column x and row y on,
// each taken with the picture's wrap mode (so the part may reach past the picture's edge).
struct PictureWindow {
    const platform::Texture& pixels;
    int x = 0, y = 0;
    int width = 0, height = 0;
};
// The same painted from only the part of the picture it samples (see PictureBlockFor).
platform::TexturePtr PaintFromPicture(const platform::Texture& piece,
                                      const platform::Rect& pieceRect,
                                      const platform::Bounds& pieceBox,
                                      const PictureWindow& picture,
                                      const platform::Rect& pictureRect,
                                      const platform::Bounds& pictureBox);
// The columns and rows of a width x height picture that painting the piece samples,
// before the picture's wrap mode applies (they may reach one past its edges).
struct PictureBlock {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
};
PictureBlock PictureBlockFor(const platform::Texture& piece, const platform::Rect& pieceRect,
                             const platform::Bounds& pieceBox, int pictureWidth, int pictureHeight,
                             const platform::Rect& pictureRect, const platform::Bounds& pictureBox);

class FinishedLook {
  public:
    // Once a frame while the board is played: pieces home since the last frame take the look
    // of `picture` (the board's finished picture), pieces that left home give it back.
    void Update(PuzzleController& board, const platform::Renderer* picture);

  private:
    struct Look {
        platform::SpritePtr own;
        platform::MaterialPtr ownMaterial;
        platform::SpritePtr finished;
        bool worn = false;
    };
    void TakeOff(PuzzleController& board, size_t id);

    platform::Ref<PuzzleController> board_;
    std::vector<Look> looks_;
    // Which pieces lie loose, kept from frame to frame so a frame takes no memory.
    std::vector<char> loose_;
    platform::MaterialPtr opaque_;
};

}  // namespace game
