#include "generation/picture_cut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "generation/coverage_raster.h"
#include "generation/piece_relief.h"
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
    return 2 * random.Range(-1, 1) + 1;
}

// The unmasked block [px, px + bw) x [py, py + bh) of the picture, for the cell in column x,
// row y (named in the messages).
platform::TexturePtr CopyBlock(const platform::Texture& image, int x, int y, int px, int py, int bw,
                               int bh) {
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

// The piece picture of the cell in column x, row y: the cell's block of the picture with its
// tab margins, masked by the element's template mask.
platform::TexturePtr ExtractFromImage(const platform::Texture& image, PuzzleElement& element, int x,
                                      int y, int base, platform::Vector2 ratio) {
    const float L = element.pixelOffset.x;
    const float Bm = element.pixelOffset.height;
    const float imageHeight = static_cast<float>(image.height());

    // Integer products first, then floats; every conversion back truncates toward zero.
    // Picture rows count from the bottom and grid rows from the top, hence py from the top.
    const int px = static_cast<int>(ratio.x * (static_cast<float>(x * base) - L));
    const int py = static_cast<int>((imageHeight - ratio.y * static_cast<float>((y + 1) * base)) -
                                    ratio.y * Bm);
    const int bw = static_cast<int>(ratio.x * static_cast<float>(element.maskWidth));
    const int bh = static_cast<int>(ratio.y * static_cast<float>(element.maskHeight));
    platform::TexturePtr texture = CopyBlock(image, x, y, px, py, bw, bh);
    element.blockX = px;
    element.blockY = py;
    element.ApplyMask(*texture);
    return texture;
}

// What the float path stores for an 8-bit channel multiplied by m in 0..1.
inline uint8_t ScaleByte(uint8_t v, float m) {
    return static_cast<uint8_t>(static_cast<float>(v) / 255.0f * m * 255.0f + 0.5f);
}

// The inner edges of a curves cut, each drawn once and shared by its two cells.
struct CurveEdges {
    int cols = 0, rows = 0;
    // Below cell (j, i), from its bottom-left to its bottom-right corner: (rows - 1) x cols.
    std::vector<std::vector<CurvePoint>> horizontal;
    // Right of cell (j, i), from its top-right to its bottom-right corner: rows x (cols - 1).
    std::vector<std::vector<CurvePoint>> vertical;
    const std::vector<CurvePoint>& Below(int j, int i) const {
        return horizontal[static_cast<size_t>(i) * cols + j];
    }
    const std::vector<CurvePoint>& RightOf(int j, int i) const {
        return vertical[static_cast<size_t>(i) * (cols - 1) + j];
    }
};

// Appends `edge` without its last point, forwards or backwards.
void AppendEdge(std::vector<CurvePoint>& polygon, const std::vector<CurvePoint>& edge,
                bool forwards) {
    if (forwards) {
        polygon.insert(polygon.end(), edge.begin(), edge.end() - 1);
    } else {
        polygon.insert(polygon.end(), edge.rbegin(), edge.rend() - 1);
    }
}

// Grid corner (column j, row i) in picture pixels, rows from the top; computed the same way
// for every edge that meets there.
CurvePoint Corner(const platform::Texture& picture, int cols, int rows, int j, int i) {
    const double W = picture.width(), H = picture.height();
    return {W * j / cols, H - H * i / rows};
}

void BakeRelief(PuzzleElement& element, const CutRequest& request, float cellSide) {
    if (request.bevel)
        BakeBevel(*element.texture, std::max(2, static_cast<int>(std::lround(cellSide * 0.045f))));
    if (request.shadows) {
        PieceShadow shadow =
            BakeShadow(*element.texture, element.pivot,
                       std::max(2, static_cast<int>(std::lround(cellSide * 0.06f))));
        element.shadow = shadow.texture;
        element.shadowPivot = shadow.pivot;
        element.shadowScale = shadow.scale;
    }
}

}  // namespace

std::optional<ShapeStyle> ShapeStyleNamed(std::string_view name) {
    if (name == "template")
        return ShapeStyle::Template;
    if (name == "curves")
        return ShapeStyle::Curves;
    return std::nullopt;
}

const char* NameOf(ShapeStyle style) {
    return style == ShapeStyle::Curves ? "curves" : "template";
}

CutRequest ClampedToLimits(CutRequest request, int templateWidth) {
    request.elementBaseSize =
        std::clamp(request.elementBaseSize, CutLimits::kMinTemplateWidths * templateWidth,
                   CutLimits::kMaxTemplateWidths * templateWidth);
    request.cols = std::clamp(request.cols, CutLimits::kMinCells, CutLimits::kMaxCells);
    request.rows = std::clamp(request.rows, CutLimits::kMinCells, CutLimits::kMaxCells);
    request.curves = ClampedCurveShapes(request.curves);
    return request;
}

int ClampedPixelsPerUnit(int pixelsPerUnit) {
    return std::clamp(pixelsPerUnit, CutLimits::kMinPixelsPerUnit, CutLimits::kMaxPixelsPerUnit);
}

platform::Vector3 PictureCut::PositionOf(size_t index, int pixelsPerUnit) const {
    const size_t columns = cols > 0 ? static_cast<size_t>(cols) : 1;
    const int j = static_cast<int>(index % columns);
    const int i = static_cast<int>(index / columns);
    const float cellW = cellSize.x / static_cast<float>(pixelsPerUnit);
    const float cellH = cellSize.y / static_cast<float>(pixelsPerUnit);
    return {cellW * static_cast<float>(j), cellH * static_cast<float>(-i), 0.0f};
}

namespace {

PictureCut CutAlongCurves(const platform::Texture& picture, const CutRequest& request,
                          PictureCut cut) {
    const int cols = cut.cols, rows = cut.rows, base = request.elementBaseSize;
    const platform::Vector2 ratio = cut.ratio;
    const CurveShapes shapes = ClampedCurveShapes(request.curves);
    const double cellW = static_cast<double>(picture.width()) / cols;
    const double cellH = static_cast<double>(picture.height()) / rows;
    const double scale = std::min(cellW, cellH);
    // One margin for every tab edge, deep enough for the deepest tab these settings draw.
    const double depth = std::min(MaxTabDepth(shapes) * scale, 0.5 * std::max(cellW, cellH));
    const int margin =
        std::min(base, static_cast<int>(std::ceil(depth / std::min(ratio.x, ratio.y))) + 2);

    // The same edge kinds as the template style draws for this seed; the shapes come from a
    // sequence of their own.
    platform::RandomSequence random(request.seed);
    platform::RandomSequence shapeRandom(request.seed * 7919 + 17);
    CurveEdges edges;
    edges.cols = cols;
    edges.rows = rows;
    edges.horizontal.resize(static_cast<size_t>(std::max(rows - 1, 0)) * cols);
    edges.vertical.resize(static_cast<size_t>(rows) * std::max(cols - 1, 0));
    std::vector<PuzzleElement>& grid = cut.cells;
    CoverageRaster raster;
    std::vector<CoverageSpan> spans;
    std::vector<CurvePoint> polygon;

    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const size_t index = static_cast<size_t>(i) * cols + j;
            const int top = i == 0 ? 0 : -grid[index - cols].bottom;
            const int left = j == 0 ? 0 : -grid[index - 1].right;
            const int bottom = i == rows - 1 ? 0 : RandomEdge(random);
            const int right = j == cols - 1 ? 0 : RandomEdge(random);
            // A tab at the bottom bulges downwards: to the right of an edge walked left to
            // right. A tab on the right bulges to the left of an edge walked downwards.
            if (bottom != 0) {
                edges.horizontal[index] = MakeEdgeCurve(Corner(picture, cols, rows, j, i + 1),
                                                        Corner(picture, cols, rows, j + 1, i + 1),
                                                        -bottom, cellH, scale, shapes, shapeRandom);
            }
            if (right != 0) {
                edges.vertical[static_cast<size_t>(i) * (cols - 1) + j] =
                    MakeEdgeCurve(Corner(picture, cols, rows, j + 1, i),
                                  Corner(picture, cols, rows, j + 1, i + 1), right, cellW, scale,
                                  shapes, shapeRandom);
            }

            // The outline, counter-clockwise from the bottom-left corner.
            polygon.clear();
            if (bottom != 0)
                AppendEdge(polygon, edges.Below(j, i), true);
            else
                polygon.push_back(Corner(picture, cols, rows, j, i + 1));
            if (right != 0)
                AppendEdge(polygon, edges.RightOf(j, i), false);
            else
                polygon.push_back(Corner(picture, cols, rows, j + 1, i + 1));
            if (top != 0)
                AppendEdge(polygon, edges.Below(j, i - 1), false);
            else
                polygon.push_back(Corner(picture, cols, rows, j + 1, i));
            if (left != 0)
                AppendEdge(polygon, edges.RightOf(j - 1, i), true);
            else
                polygon.push_back(Corner(picture, cols, rows, j, i));

            PuzzleElement& element = grid.emplace_back(top, left, bottom, right, base, margin);
            // The block holds the whole square and its tab margins, rounded outwards, so that
            // no edge pixel is lost; the pivot is the square's exact top-left corner in it.
            const CurvePoint topLeft = Corner(picture, cols, rows, j, i);
            const CurvePoint bottomRight = Corner(picture, cols, rows, j + 1, i + 1);
            const int px = std::max(
                0, static_cast<int>(std::floor(topLeft.x - ratio.x * element.pixelOffset.x)));
            const int pxEnd = std::min(
                picture.width(),
                static_cast<int>(std::ceil(bottomRight.x + ratio.x * element.pixelOffset.width)));
            const int py = std::max(
                0,
                static_cast<int>(std::floor(bottomRight.y - ratio.y * element.pixelOffset.height)));
            const int pyEnd =
                std::min(picture.height(),
                         static_cast<int>(std::ceil(topLeft.y + ratio.y * element.pixelOffset.y)));
            element.texture = CopyBlock(picture, j, i, px, py, pxEnd - px, pyEnd - py);
            element.blockX = px;
            element.blockY = py;
            platform::Texture& texture = *element.texture;
            raster.Reset(texture.width(), texture.height());
            raster.AddPolygon(polygon, {static_cast<double>(px), static_cast<double>(py)});
            // Row by row, the runs of equal coverage: a run wholly inside needs nothing, a run
            // outside is cleared, and only the pixels along the outline are scaled.
            platform::PixelBuffer& pixels = texture.mutablePixels32();
            const int width = texture.width();
            for (int y = 0; y < texture.height(); ++y) {
                raster.TakeRowSpans(y, spans);
                platform::Color32* row = pixels.data() + static_cast<size_t>(y) * width;
                for (const CoverageSpan& span : spans) {
                    if (span.coverage >= 1.0f)
                        continue;
                    for (int k = span.begin; k < span.end; ++k)
                        row[k].a = span.coverage <= 0.0f ? 0 : ScaleByte(row[k].a, span.coverage);
                }
            }
            texture.Apply();
            element.pivot = {static_cast<float>((topLeft.x - px) / texture.width()),
                             static_cast<float>((topLeft.y - py) / texture.height())};
            BakeRelief(element, request, std::min(cut.cellSize.x, cut.cellSize.y));
        }
    }
    return cut;
}

}  // namespace

PictureCut CutPicture(const platform::Texture& picture, const platform::Texture& tabTemplate,
                      const CutRequest& request) {
    const int subW = tabTemplate.width();
    const int subH = tabTemplate.height();
    if (subW < 1 || subH < 1)
        throw std::invalid_argument("the tab template has no pixels");
    if (request.cols < 1 || request.rows < 1) {
        throw std::invalid_argument("a board needs at least one column and one row, not " +
                                    std::to_string(request.cols) + " x " +
                                    std::to_string(request.rows));
    }
    const int cols = request.cols;
    const int rows = request.rows;
    const int base = request.elementBaseSize;

    PictureCut cut;
    cut.cols = cols;
    cut.rows = rows;
    cut.cellSize = {static_cast<float>(picture.width()) / static_cast<float>(cols),
                    static_cast<float>(picture.height()) / static_cast<float>(rows)};
    cut.ratio = {cut.cellSize.x / static_cast<float>(base),
                 cut.cellSize.y / static_cast<float>(base)};
    cut.cells.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));

    if (request.style == ShapeStyle::Curves)
        return CutAlongCurves(picture, request, std::move(cut));

    // Made once per board and shared, read-only, by every element.
    const PixelArray topPixels = tabTemplate.GetPixels();
    const PixelArray leftPixels = TextureUtility::Rotate90(topPixels, subW, subH, false);
    PuzzleElement::MaskCache masks;
    platform::RandomSequence random(request.seed);
    const platform::Vector2 ratio = cut.ratio;
    std::vector<PuzzleElement>& grid = cut.cells;

    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const size_t index = static_cast<size_t>(i) * cols + j;
            const int top = i == 0 ? 0 : -grid[index - cols].bottom;
            const int left = j == 0 ? 0 : -grid[index - 1].right;
            // The bottom edge is drawn before the right edge.
            const int bottom = i == rows - 1 ? 0 : RandomEdge(random);
            const int right = j == cols - 1 ? 0 : RandomEdge(random);
            PuzzleElement& element = grid.emplace_back(top, left, bottom, right, base, tabTemplate,
                                                       topPixels, leftPixels, &masks);
            element.texture = ExtractFromImage(picture, element, j, i, base, ratio);
            // The top-left corner of the cell's square within the piece texture.
            element.pivot = {
                ratio.x * (element.pixelOffset.x / static_cast<float>(element.texture->width())),
                1.0f - ratio.y *
                           (element.pixelOffset.y / static_cast<float>(element.texture->height()))};
            BakeRelief(element, request, std::min(cut.cellSize.x, cut.cellSize.y));
        }
    }
    return cut;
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
