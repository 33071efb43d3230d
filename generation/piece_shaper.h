#pragma once
// A shape style of the cut, as a plug-in: it shapes one cell's piece once the cell's edge kinds
// are known (its margins, its piece picture cut out of the picture, its pivot). The cut itself
// (CutPicture) walks the grid and draws every edge kind, the same way whatever the style:
// the order of those draws is what makes a seed give the same board every time, so no style
// draws edge kinds of its own. A style that needs randomness of its own (the curves) keeps its
// own sequence.

#include <memory>
#include <vector>

#include "core/texture.h"
#include "generation/picture_cut.h"
#include "generation/puzzle_element.h"

namespace game {

// One cell of the grid and its edge kinds: 0 flat, 1 tab, -1 blank.
struct CellEdges {
    int column = 0;
    int row = 0;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

class PieceShaper {
  public:
    virtual ~PieceShaper() = default;
    // Appends the element of `cell` to `cells`, which holds every cell before it in the cut's
    // order (row by row from the top-left). Throws as CutPicture documents.
    virtual void Shape(const CellEdges& cell, std::vector<PuzzleElement>& cells) = 0;
};

// Every tab a copy of the tab template (alpha: a tab pointing up, base on the bottom row).
// The shaper reads `picture` and `tabTemplate` while it lives.
std::unique_ptr<PieceShaper> MakeTemplateShaper(const platform::Texture& picture,
                                                const platform::Texture& tabTemplate,
                                                const CutRequest& request, const PictureCut& cut);
// Every inner edge a curve of its own, drawn once and shared by its two cells.
std::unique_ptr<PieceShaper> MakeCurveShaper(const platform::Texture& picture,
                                             const CutRequest& request, const PictureCut& cut);
// The grid's corners pushed off their places, every inner edge a curve between them.
std::unique_ptr<PieceShaper> MakeWobblyShaper(const platform::Texture& picture,
                                              const CutRequest& request, const PictureCut& cut);

// The unmasked block [px, px + bw) x [py, py + bh) of the picture, for the cell in column x,
// row y (named in the messages). Throws std::invalid_argument for an empty block and
// std::out_of_range for one that reaches outside the picture.
platform::TexturePtr CopyPictureBlock(const platform::Texture& image, int x, int y, int px, int py,
                                      int bw, int bh);

}  // namespace game
