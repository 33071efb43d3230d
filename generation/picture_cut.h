#pragma once
// Cutting a picture into the pieces of a cols x rows board, as a plain function of its inputs:
// every inner edge gets a tab or a blank drawn from a sequence seeded by the caller, and every
// cell gets its piece picture (its block of the picture with the tab margins, masked), the
// sprite pivot at the top-left corner of its square and its place on the board. No engine,
// clock or global state is involved: the same inputs give the same pieces.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "core/texture.h"
#include "generation/edge_curves.h"
#include "generation/puzzle_element.h"
#include "platform/grid_limits.h"
#include "platform/random.h"

namespace game {

// How the edges are shaped: every tab a copy of the tab template, every inner edge a curve
// of its own, or curves between the grid's corners pushed off their places so the lines
// between the pieces wander. Each style is one PieceShaper (generation/piece_shaper.h).
enum class ShapeStyle { Template, Curves, Wobbly };

// "template", "curves" or "wobbly"; nullopt for any other name.
std::optional<ShapeStyle> ShapeStyleNamed(std::string_view name);
const char* NameOf(ShapeStyle style);

// What to cut: the grid, the side of a cell's square in element pixels, the seed of the edge
// draws, the shape style with its curve settings, and the relief each piece is drawn with.
struct CutRequest {
    int cols = 2;
    int rows = 2;
    int elementBaseSize = 200;
    int seed = 0;
    ShapeStyle style = ShapeStyle::Template;
    CurveShapes curves{};
    // A soft bevel along each piece's outline, lit from the top left.
    bool bevel = false;
    // A soft shadow under each piece.
    bool shadows = false;
};

// The relief a board's pieces are drawn with from their outlines, sized to its cells, in
// pixels of the piece pictures; 0 where the request asked for none. The bevel's ramp reaches
// `bevel` pixels each side of the outline; the shadow is the outline blurred with a spread of
// `shadowSpread` pixels and reaches `shadowMargin` pixels beyond the piece picture.
struct PieceReliefSizes {
    float bevel = 0.0f;
    float shadowSpread = 0.0f;
    int shadowMargin = 0;
};
PieceReliefSizes ReliefSizesFor(const CutRequest& request, float cellSide);

// The limits the generator holds its settings to.
struct CutLimits {
    // Columns and rows (platform/grid_limits.h).
    static constexpr int kMinCells = platform::kMinGridSide;
    static constexpr int kMaxCells = platform::kMaxGridSide;
    static constexpr int kMinPixelsPerUnit = 10;
    static constexpr int kMaxPixelsPerUnit = 1024;
    // The element base size lies between these many template widths.
    static constexpr int kMinTemplateWidths = 2;
    static constexpr int kMaxTemplateWidths = 4;
};

// The request with cols and rows in 2..35 and the element base size in 2..4 template widths.
CutRequest ClampedToLimits(CutRequest request, int templateWidth);
int ClampedPixelsPerUnit(int pixelsPerUnit);

struct PictureCut {
    int cols = 0;
    int rows = 0;
    // Picture pixels per element pixel, horizontally and vertically.
    platform::Vector2 ratio{0.0f, 0.0f};
    // Picture pixels a cell covers: (picture width / cols, picture height / rows).
    platform::Vector2 cellSize{0.0f, 0.0f};
    // Row by row from the top-left: cell (column j, row i) is entry i * cols + j. Each holds
    // its edge kinds, its piece picture (`texture`) and its sprite `pivot`.
    std::vector<PuzzleElement> cells;
    PieceReliefSizes relief;

    // Where the top-left corner of cell `index`'s square lies, relative to the picture's
    // top-left corner, in world units of `pixelsPerUnit` picture pixels (y up, so rows go
    // down). With 1 it is in picture pixels.
    platform::Vector3 PositionOf(size_t index, int pixelsPerUnit) const;
};

// Cuts `picture` with the tab template `tabTemplate` (alpha holds a tab pointing up, base on
// the bottom row), or along curves of its own in the curves and wobbly styles, where the
// template only bounds the element base size as in the template style. Throws std::invalid_argument
// when the template has no pixels or the grid has fewer than one column or row, and the errors of
// PuzzleElement and of a block that does not fit the picture (a picture too small for the grid).
PictureCut CutPicture(const platform::Texture& picture, const platform::Texture& tabTemplate,
                      const CutRequest& request);

class PieceShaper;

// The same cut made a few cells at a time, for a caller that cannot hand the whole of it to
// another thread and must keep its frames short: Step cuts the next cells in the cut's own
// order, so the pieces come out exactly as CutPicture's. It reads `picture` and `tabTemplate`
// while it lives.
class PictureCutter {
  public:
    // Throws as CutPicture does for a template without pixels or an empty grid.
    PictureCutter(const platform::Texture& picture, const platform::Texture& tabTemplate,
                  const CutRequest& request);
    ~PictureCutter();
    PictureCutter(const PictureCutter&) = delete;
    PictureCutter& operator=(const PictureCutter&) = delete;

    // Cuts up to `cells` more cells (at least one); true once every cell is cut. Throws as
    // CutPicture does for a cell that does not fit the picture.
    bool Step(size_t cells);
    bool done() const { return next_ >= total_; }
    size_t cellsCut() const { return next_; }
    size_t cellCount() const { return total_; }
    // The cut as far as it has come: its grid, sizes and ratio from the start, and its cells
    // below cellsCut(). Its cells never move while the cut goes on (their room is taken at
    // the start), so another thread may read the cells it has been told are cut.
    const PictureCut& cutSoFar() const { return cut_; }
    // The finished cut, moved out; only once done.
    PictureCut Take();

  private:
    CutRequest request_;
    PictureCut cut_;
    std::unique_ptr<PieceShaper> shaper_;
    platform::RandomSequence random_;
    size_t next_ = 0;
    size_t total_ = 0;
};

// The name of the board cut from a picture named `pictureName`, which is its save key:
// "Puzzle_" + picture name + "_" + cols + "x" + rows.
std::string BoardNameOf(const std::string& pictureName, int cols, int rows);
// The name of the piece of cell (column, row): "piece_" + column + "x" + row.
std::string PieceNameOf(int column, int row);

// `picture` scaled by `imageScale` (each side rounded to the nearest integer, halves to the
// even neighbour), or `picture` itself when the scale is 1. The scaled picture has no name.
// Throws std::invalid_argument when no picture is given or the scale leaves no pixels.
platform::TexturePtr ScaledForCut(platform::TexturePtr picture, float imageScale);

}  // namespace game
