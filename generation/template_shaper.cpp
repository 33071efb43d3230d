// The template shape style: every tab and blank cut with the tab template's mask.

#include <memory>

#include "generation/piece_shaper.h"
#include "imaging/texture_utility.h"

namespace game {

namespace {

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
    platform::TexturePtr texture = CopyPictureBlock(image, x, y, px, py, bw, bh);
    element.blockX = px;
    element.blockY = py;
    element.ApplyMask(*texture);
    return texture;
}

class TemplateShaper : public PieceShaper {
  public:
    TemplateShaper(const platform::Texture& picture, const platform::Texture& tabTemplate,
                   const CutRequest& request, const PictureCut& cut)
        : picture_(picture),
          tabTemplate_(tabTemplate),
          base_(request.elementBaseSize),
          ratio_(cut.ratio),
          topPixels_(tabTemplate.GetPixels()),
          leftPixels_(TextureUtility::Rotate90(topPixels_, tabTemplate.width(),
                                               tabTemplate.height(), false)) {}

    void Shape(const CellEdges& cell, std::vector<PuzzleElement>& cells) override {
        PuzzleElement& element =
            cells.emplace_back(cell.top, cell.left, cell.bottom, cell.right, base_, tabTemplate_,
                               topPixels_, leftPixels_, &masks_);
        element.texture = ExtractFromImage(picture_, element, cell.column, cell.row, base_, ratio_);
        // The top-left corner of the cell's square within the piece texture.
        element.pivot = {
            ratio_.x * (element.pixelOffset.x / static_cast<float>(element.texture->width())),
            1.0f -
                ratio_.y * (element.pixelOffset.y / static_cast<float>(element.texture->height()))};
    }

  private:
    const platform::Texture& picture_;
    const platform::Texture& tabTemplate_;
    const int base_;
    const platform::Vector2 ratio_;
    // Made once per board and shared, read-only, by every element.
    const PixelArray topPixels_;
    const PixelArray leftPixels_;
    PuzzleElement::MaskCache masks_;
};

}  // namespace

std::unique_ptr<PieceShaper> MakeTemplateShaper(const platform::Texture& picture,
                                                const platform::Texture& tabTemplate,
                                                const CutRequest& request, const PictureCut& cut) {
    return std::make_unique<TemplateShaper>(picture, tabTemplate, request, cut);
}

}  // namespace game
