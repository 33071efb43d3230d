#include "generation/picture_cut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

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

// The piece picture of the cell in column x, row y: the cell's block of the picture with its
// tab margins, masked by the element.
platform::TexturePtr ExtractFromImage(const platform::Texture& image, const PuzzleElement& element,
                                      int x, int y, int base, platform::Vector2 ratio) {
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
    element.ApplyMask(*texture);
    return texture;
}

}  // namespace

CutRequest ClampedToLimits(CutRequest request, int templateWidth) {
    request.elementBaseSize =
        std::clamp(request.elementBaseSize, CutLimits::kMinTemplateWidths * templateWidth,
                   CutLimits::kMaxTemplateWidths * templateWidth);
    request.cols = std::clamp(request.cols, CutLimits::kMinCells, CutLimits::kMaxCells);
    request.rows = std::clamp(request.rows, CutLimits::kMinCells, CutLimits::kMaxCells);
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
    return scaled;
}

}  // namespace game
