/*
 * Cuts a picture into jigsaw pieces and writes them to disk as one PNG per piece plus a JSON
 * prefab that refers to them. BakeBoard works in a fixed order: load the picture and the tab
 * template, cut, check that the prefab lies under the assets folder, save the piece pictures, and
 * write the prefab last. A failure before the folder is made leaves nothing on disk, while a later
 * one can leave PNGs without a new prefab. The small helpers build the JSON fragments and the
 * asset-relative paths that the prefab stores.
 */
#include "generation/board_baker.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "generation/picture_cut.h"
#include "generation/piece_relief.h"
#include "platform/files.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json Vec(const platform::Vector3& v) {
    return json::array({v.x, v.y, v.z});
}

// The path of a file relative to the assets folder, with forward slashes; empty when the
// file lies outside it.
std::string AssetPath(const fs::path& file) {
    // weakly_canonical accepts a file that does not exist yet, which matters because the prefab's
    // path is checked before it is written. With assets at /a, /a/boards/x.json gives
    // boards/x.json, while /b/x.json gives ../b/x.json and so an empty string.
    const fs::path assets = fs::weakly_canonical(platform::DataPath());
    const fs::path rel = fs::weakly_canonical(file).lexically_relative(assets);
    if (rel.empty() || *rel.begin() == "..")
        return {};
    return rel.generic_string();
}

json SpriteOf(const PuzzleElement& cell, const std::string& texturePath, int pixelsPerUnit) {
    // The rectangle spans the whole texture because each picture has a PNG of its own.
    return {{"texture", texturePath},
            {"rect", json::array({0.0f, 0.0f, static_cast<float>(cell.texture->width()),
                                  static_cast<float>(cell.texture->height())})},
            {"pivot", json::array({cell.pivot.x, cell.pivot.y})},
            {"pixelsPerUnit", static_cast<float>(pixelsPerUnit)}};
}

}  // namespace

std::optional<BakedBoard> BakeBoard(const BakeSettings& settings, std::string& error) {
    // A seed out of range is refused, while the cut request and the pixels per unit are clamped
    // further down: a changed seed would quietly give a different board.
    if (settings.seed < 0 || settings.seed > 999) {
        error = "the seed must lie in 0..999, not " + std::to_string(settings.seed);
        return std::nullopt;
    }
    platform::DecodedImage picture = platform::LoadImageFile(settings.picture.string());
    if (!picture) {
        error = settings.picture.string() + ": " + picture.error;
        return std::nullopt;
    }
    // The file's stem becomes the texture's name, from which BoardNameOf later makes the name of
    // the board and of its piece folder.
    picture.texture->set_name(settings.picture.stem().string());
    const fs::path tabTemplate = settings.tabTemplate.empty()
                                     ? platform::DataPath() / "textures" / "tab_template.png"
                                     : settings.tabTemplate;
    platform::DecodedImage tab = platform::LoadImageFile(tabTemplate.string());
    if (!tab) {
        error = tabTemplate.string() + ": " + tab.error;
        return std::nullopt;
    }

    PictureCut cut;
    CutRequest request;
    int pixelsPerUnit = ClampedPixelsPerUnit(settings.pixelsPerUnit);
    std::string boardName;
    try {
        platform::TexturePtr image = ScaledForCut(picture.texture, settings.imageScale);
        CutRequest wanted;
        wanted.cols = settings.cols;
        wanted.rows = settings.rows;
        wanted.elementBaseSize = settings.elementBaseSize;
        wanted.seed = settings.seed;
        wanted.style = settings.style;
        wanted.curves = settings.curves;
        wanted.bevel = settings.bevel;
        wanted.shadows = settings.shadows;
        // From here on the clamped request counts, not the settings: its columns and rows go into
        // the board's name, and its columns turn an index into a grid place below. The template's
        // width takes part in the clamping, so the template has to be loaded by now.
        request = ClampedToLimits(wanted, tab.texture->width());
        cut = CutPicture(*image, *tab.texture, request);
        boardName = BoardNameOf(image->name(), request.cols, request.rows);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }

    BakedBoard board;
    board.prefab = fs::absolute(settings.out);
    board.boardName = boardName;
    board.pieceFolder = board.prefab.parent_path() / board.boardName;
    board.assetPath = AssetPath(board.prefab);
    // Checked before EnsureFolder, so a refused location gets no folder and no pictures.
    if (board.assetPath.empty()) {
        error = board.prefab.string() + " is not inside the assets folder " +
                platform::DataPath().string();
        return std::nullopt;
    }
    if (!platform::EnsureFolder(board.pieceFolder, &error))
        return std::nullopt;

    // A prefab's sprites are plain pictures, so its pieces carry their relief baked in.
    const int bevelWidth = static_cast<int>(2.0f * cut.relief.bevel);
    // Whole-number division makes the radius even: a margin of 14 gives 7 - 1 = 6 and stays 6,
    // while 12 gives 5 and then 4. A margin below 6 leaves no radius, and no shadow picture is
    // baked.
    const int shadowRadius = 2 * ((cut.relief.shadowMargin / 2 - 1) / 2);
    json children = json::array();
    for (size_t index = 0; index < cut.cells.size(); ++index) {
        PuzzleElement& cell = cut.cells[index];
        if (bevelWidth > 0)
            BakeBevel(*cell.texture, bevelWidth);
        PieceShadow baked;
        if (settings.shadows && shadowRadius > 0)
            baked = BakeShadow(*cell.texture, cell.pivot, shadowRadius);
        // Cells run row by row: with 4 columns, index 5 is column 1 of row 1.
        const std::string name = PieceNameOf(static_cast<int>(index % request.cols),
                                             static_cast<int>(index / request.cols));
        const fs::path png = board.pieceFolder / (name + ".png");
        try {
            // Saved only after BakeBevel has run, so the PNG holds the relief.
            platform::SavePNGFile(png.string(), *cell.texture);
        } catch (const std::exception& e) {
            error = e.what();
            return std::nullopt;
        }
        const json sprite = SpriteOf(cell, AssetPath(png), pixelsPerUnit);
        json entry = {
            {"name", name},
            {"transform", {{"position", Vec(cut.PositionOf(index, pixelsPerUnit))}}},
            {"components",
             json::array({{{"type", "SpriteRenderer"}, {"fields", {{"sprite", sprite}}}}})}};
        if (settings.shadows) {
            const platform::Color c = settings.shadowColor;
            // Without a baked texture the shadow is the piece's own sprite, tinted with the shadow
            // colour.
            json shadowSprite = sprite;
            if (baked.texture) {
                const fs::path shadowPng = board.pieceFolder / (name + "_shadow.png");
                try {
                    platform::SavePNGFile(shadowPng.string(), *baked.texture);
                } catch (const std::exception& e) {
                    error = e.what();
                    return std::nullopt;
                }
                // Pixels per unit follow the baked picture's scale so that it keeps its size in
                // the world: at a scale of 0.5, 100 becomes 50, and 60 pixels span 1.2 units.
                shadowSprite = {
                    {"texture", AssetPath(shadowPng)},
                    {"rect", json::array({0.0f, 0.0f, static_cast<float>(baked.texture->width()),
                                          static_cast<float>(baked.texture->height())})},
                    {"pivot", json::array({baked.pivot.x, baked.pivot.y})},
                    {"pixelsPerUnit", static_cast<float>(pixelsPerUnit) * baked.scale}};
            }
            entry["children"] = json::array(
                {{{"name", name + "_Shadow"},
                  {"transform", {{"position", Vec(settings.shadowOffset)}}},
                  {"components", json::array({{{"type", "SpriteRenderer"},
                                               {"fields",
                                                {{"sprite", shadowSprite},
                                                 {"color", json::array({c.r, c.g, c.b, c.a})},
                                                 {"sortingOrder", -1}}}}})}}});
        }
        children.push_back(entry);
    }
    board.pieceCount = static_cast<int>(children.size());
    const json prefab = {
        {"object",
         {{"name", board.boardName},
          {"components", json::array({{{"type", "PuzzleController"},
                                       {"fields",
                                        {{"allowedDistance", settings.allowedDistance},
                                         {"allowedRotation", settings.allowedRotation},
                                         {"randomizeRotation", settings.randomizeRotation},
                                         {"spreadScattered", true}}}}})},
          {"children", children}}}};
    if (!platform::WriteFileAtomic(board.prefab, prefab.dump(2) + "\n", &error))
        return std::nullopt;
    return board;
}

}  // namespace game
