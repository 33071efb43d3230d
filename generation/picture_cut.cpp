/*
 * Cuts a picture into a grid of interlocking pieces, in as many calls as the caller wants to
 * spread the work over. PictureCutter's constructor checks the request, works out the cell
 * geometry and picks one shaper for the style; Step then walks the grid, settles the edge kinds of
 * each cell and has the shaper append the piece, and Take hands over the result once the walk is
 * complete. CutPicture runs these in one go. The helpers around them clamp a request, scale the
 * picture beforehand and derive relief sizes, positions and names.
 */
#include "generation/picture_cut.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "generation/piece_shaper.h"
#include "imaging/texture_utility.h"
#include "platform/random.h"

namespace game {

namespace {

// Halves go to the even neighbour (500.5 -> 500), as the current rounding mode does.
int RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// -1 (blank) or 1 (tab) with equal chance: one draw from [-1, 1).
int RandomEdge(platform::RandomSequence& random) {
    // The upper bound is exclusive, so the draw is -1 or 0: -1 gives 2 * -1 + 1 = -1 and 0 gives
    // 1. A flat edge (0) can't come out of this.
    return 2 * random.Range(-1, 1) + 1;
}

}  // namespace

// The match is exact and case-sensitive. An unknown name gives nullopt rather than a default
// style, so the caller decides what to fall back on.
std::optional<ShapeStyle> ShapeStyleNamed(std::string_view name) {
    if (name == "template")
        return ShapeStyle::Template;
    if (name == "curves")
        return ShapeStyle::Curves;
    if (name == "wobbly")
        return ShapeStyle::Wobbly;
    return std::nullopt;
}

// Gives back the names ShapeStyleNamed accepts, so the two must change together. A value outside
// the enum also ends up as "template".
const char* NameOf(ShapeStyle style) {
    switch (style) {
        case ShapeStyle::Curves:
            return "curves";
        case ShapeStyle::Wobbly:
            return "wobbly";
        case ShapeStyle::Template:
            break;
    }
    return "template";
}

// Style, seed and the relief switches pass through unchanged. The base size is bounded in
// multiples of the template's width, so the same request can clamp differently with another
// template.
CutRequest ClampedToLimits(CutRequest request, int templateWidth) {
    request.elementBaseSize =
        std::clamp(request.elementBaseSize, CutLimits::kMinTemplateWidths * templateWidth,
                   CutLimits::kMaxTemplateWidths * templateWidth);
    request.cols = std::clamp(request.cols, CutLimits::kMinCells, CutLimits::kMaxCells);
    request.rows = std::clamp(request.rows, CutLimits::kMinCells, CutLimits::kMaxCells);
    request.curves = ClampedCurveShapes(request.curves);
    return request;
}

// A switch that is off leaves its sizes at the defaults of PieceReliefSizes. For a cell side of
// 200 the bevel is lround(9) / 2 = 4; for 20 the width is raised from 1 to 2, giving a bevel of 1.
PieceReliefSizes ReliefSizesFor(const CutRequest& request, float cellSide) {
    PieceReliefSizes sizes;
    if (request.bevel) {
        const int width = std::max(2, static_cast<int>(std::lround(cellSide * 0.045f)));
        sizes.bevel = static_cast<float>(std::max(1, width / 2));
    }
    if (request.shadows) {
        // Two box passes of this radius at half the piece's resolution, as the shadow was
        // once baked: their spread and reach in piece pixels.
        const int radius = std::max(2, static_cast<int>(std::lround(cellSide * 0.06f)));
        const int box = std::max(1, radius / 2);
        const float side = static_cast<float>(2 * box + 1);
        // A box of `side` pixels has variance (side * side - 1) / 12, and the variances of two
        // passes add up; the outer 2 turns half-resolution pixels into piece pixels. A cell side
        // of 200 gives radius 12, box 6, side 13 and a spread of 2 * sqrt(28), about 10.6.
        sizes.shadowSpread = 2.0f * std::sqrt(2.0f * (side * side - 1.0f) / 12.0f);
        // Two passes reach 2 * box half-resolution pixels, and one more is added before doubling:
        // box 6 gives 26 piece pixels.
        sizes.shadowMargin = 2 * (2 * box + 1);
    }
    return sizes;
}

int ClampedPixelsPerUnit(int pixelsPerUnit) {
    return std::clamp(pixelsPerUnit, CutLimits::kMinPixelsPerUnit, CutLimits::kMaxPixelsPerUnit);
}

// Cells are stored row by row from the top-left, and y falls as rows go down. With 4 columns, 100
// x 80 pixel cells and 100 pixels per unit, index 6 is column 2, row 1, at (2, -0.8, 0).
// `pixelsPerUnit` must not be 0, as it is used as a divisor unchecked.
platform::Vector3 PictureCut::PositionOf(size_t index, int pixelsPerUnit) const {
    const size_t columns = cols > 0 ? static_cast<size_t>(cols) : 1;
    const int j = static_cast<int>(index % columns);
    // Made an int before it is negated below; negating a size_t would wrap to a huge positive
    // number.
    const int i = static_cast<int>(index / columns);
    const float cellW = cellSize.x / static_cast<float>(pixelsPerUnit);
    const float cellH = cellSize.y / static_cast<float>(pixelsPerUnit);
    return {cellW * static_cast<float>(j), cellH * static_cast<float>(-i), 0.0f};
}

// `x` and `y` only name the piece in error messages; the block itself is px, py, bw and bh in
// picture pixels. The caller still has to call Apply once it has finished masking the copy.
platform::TexturePtr CopyPictureBlock(const platform::Texture& image, int x, int y, int px, int py,
                                      int bw, int bh) {
    if (bw < 1 || bh < 1) {
        throw std::invalid_argument("the piece in column " + std::to_string(x) + ", row " +
                                    std::to_string(y) + " would be " + std::to_string(bw) + " x " +
                                    std::to_string(bh) +
                                    " pixels; the picture is too small for this grid");
    }
    if (px < 0 || py < 0 || px + bw > image.width() || py + bh > image.height()) {
        throw std::out_of_range("the block of the piece in column " + std::to_string(x) + ", row " +
                                std::to_string(y) + " reaches outside the " +
                                std::to_string(image.width()) + " x " +
                                std::to_string(image.height()) + " picture");
    }

    auto texture = std::make_shared<platform::Texture>(bw, bh);
    texture->set_wrapMode(platform::TextureWrapMode::Clamp);
    // The block is copied as 8-bit pixels and masked in place: the stored bytes are those of
    // reading it as floats, masking and storing, without the float array.
    const platform::Color32* source = image.pixels32().data();
    platform::Color32* target = texture->mutablePixels32().data();
    for (int row = 0; row < bh; ++row) {
        std::memcpy(target + static_cast<size_t>(row) * bw,
                    source + static_cast<size_t>(py + row) * image.width() + px,
                    static_cast<size_t>(bw) * sizeof(platform::Color32));
    }
    return texture;
}

PictureCutter::PictureCutter(const platform::Texture& picture, const platform::Texture& tabTemplate,
                             const CutRequest& request)
    : request_(request), random_(request.seed) {
    if (tabTemplate.width() < 1 || tabTemplate.height() < 1)
        throw std::invalid_argument("the tab template has no pixels");
    if (request.cols < 1 || request.rows < 1) {
        throw std::invalid_argument("a board needs at least one column and one row, not " +
                                    std::to_string(request.cols) + " x " +
                                    std::to_string(request.rows));
    }
    const int cols = request.cols;
    const int rows = request.rows;
    const int base = request.elementBaseSize;

    cut_.cols = cols;
    cut_.rows = rows;
    cut_.cellSize = {static_cast<float>(picture.width()) / static_cast<float>(cols),
                     static_cast<float>(picture.height()) / static_cast<float>(rows)};
    // Picture pixels per pixel of the base square: a 200 pixel wide cell with base 100 gives 2.
    // The curve shaper divides by it to express its tab margin in base pixels.
    cut_.ratio = {cut_.cellSize.x / static_cast<float>(base),
                  cut_.cellSize.y / static_cast<float>(base)};
    total_ = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    cut_.cells.reserve(total_);
    cut_.relief = ReliefSizesFor(request, std::min(cut_.cellSize.x, cut_.cellSize.y));

    // Comes after the geometry is set because a shaper may copy it when constructed, as the curve
    // shaper does with the columns, rows and ratio. That shaper also keeps a reference to
    // `picture`, which must therefore outlive the cutting.
    switch (request.style) {
        case ShapeStyle::Curves:
            shaper_ = MakeCurveShaper(picture, request, cut_);
            break;
        case ShapeStyle::Wobbly:
            shaper_ = MakeWobblyShaper(picture, request, cut_);
            break;
        case ShapeStyle::Template:
            shaper_ = MakeTemplateShaper(picture, tabTemplate, request, cut_);
            break;
    }
}

// Defined where piece_shaper.h is included, since deleting the shaper needs the complete
// PieceShaper type.
PictureCutter::~PictureCutter() = default;

bool PictureCutter::Step(size_t cells) {
    const size_t cols = static_cast<size_t>(request_.cols);
    const size_t rows = static_cast<size_t>(request_.rows);
    // Every style's edge kinds come from this one walk: row by row from the top-left, each
    // cell's bottom edge drawn before its right edge, outer edges flat and each inner edge the
    // opposite of its neighbour's. Changing this order changes every seed's board.
    std::vector<PuzzleElement>& grid = cut_.cells;
    // At least one cell is cut even for a budget of 0, so a loop that calls Step until it returns
    // true always advances.
    for (size_t made = 0; (made == 0 || made < cells) && next_ < total_; ++made) {
        const size_t index = next_;
        const size_t i = index / cols;
        const size_t j = index % cols;
        CellEdges cell;
        cell.column = static_cast<int>(j);
        cell.row = static_cast<int>(i);
        // Reads the edge kinds back from pieces already in the grid, so a shaper must store them
        // unchanged in the element it appends. A tab (1) below the upper cell becomes a blank (-1)
        // here.
        cell.top = i == 0 ? 0 : -grid[index - cols].bottom;
        cell.left = j == 0 ? 0 : -grid[index - 1].right;
        // An outer edge takes no draw, so a board of 3 columns and 2 rows uses 3 + 4 = 7 draws.
        // Drawing for flat edges too would shift the kinds that follow.
        cell.bottom = i == rows - 1 ? 0 : RandomEdge(random_);
        cell.right = j == cols - 1 ? 0 : RandomEdge(random_);
        shaper_->Shape(cell, grid);
        assert(grid.size() == index + 1 && "a shape style appends exactly its own cell");
        ++next_;
    }
    return done();
}

// Moves the pieces out of the cutter, so it is meant to be called once.
PictureCut PictureCutter::Take() {
    if (!done())
        throw std::logic_error("PictureCutter::Take before every cell is cut");
    return std::move(cut_);
}

PictureCut CutPicture(const platform::Texture& picture, const platform::Texture& tabTemplate,
                      const CutRequest& request) {
    PictureCutter cutter(picture, tabTemplate, request);
    cutter.Step(cutter.cellCount());
    return cutter.Take();
}

std::string BoardNameOf(const std::string& pictureName, int cols, int rows) {
    return "Puzzle_" + pictureName + "_" + std::to_string(cols) + "x" + std::to_string(rows);
}

std::string PieceNameOf(int column, int row) {
    return "piece_" + std::to_string(column) + "x" + std::to_string(row);
}

platform::TexturePtr ScaledForCut(platform::TexturePtr picture, float imageScale) {
    if (!picture)
        throw std::invalid_argument("there is no picture to cut");
    // At exactly 1 the caller gets the same texture back, not a copy, so later changes to it show
    // in both places.
    if (imageScale == 1.0f)
        return picture;
    const int w = RoundHalfEven(imageScale * static_cast<float>(picture->width()));
    const int h = RoundHalfEven(imageScale * static_cast<float>(picture->height()));
    platform::TexturePtr scaled = TextureUtility::Scale(picture, w, h);
    if (!scaled) {
        throw std::invalid_argument("imageScale " + std::to_string(imageScale) +
                                    " leaves no picture to cut");
    }
    // The name is the board's save key: a scaled picture keeps its own, or every picture of
    // one grid would resume the same progress.
    scaled->set_name(picture->name());
    return scaled;
}

}  // namespace game
