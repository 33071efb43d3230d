#pragma once
// Bakes a board ahead of time: cuts a picture as the runtime generator does and writes it as a
// prefab that a level scene can hold as an authored board. The prefab names the board object
// with its board component (and the generator's copied settings), and each piece with its
// position, its sprite (texture, rectangle, pivot, pixels per unit) and its shadow when asked
// for. The piece pictures go, one PNG each, into a folder named after the board beside the
// prefab file; the prefab's texture paths are relative to the assets folder (DataPath()), so
// the prefab must lie inside it.

#include <filesystem>
#include <optional>
#include <string>

#include "core/math.h"
#include "generation/picture_cut.h"

namespace game {

struct BakeSettings {
    std::filesystem::path picture;
    // The prefab file to write, inside the assets folder.
    std::filesystem::path out;
    // Empty: the assets folder's textures/tab_template.png.
    std::filesystem::path tabTemplate;
    int cols = 4;
    int rows = 3;
    // The millisecond part the generator seeds its draws with (0..999): the same seed gives
    // the same board.
    int seed = 0;
    float imageScale = 1.0f;
    int pixelsPerUnit = 100;
    int elementBaseSize = 200;
    bool shadows = false;
    ShapeStyle style = ShapeStyle::Template;
    CurveShapes curves{};
    bool bevel = false;
    // The shadow and board settings the runtime generator gives a board by default.
    platform::Vector3 shadowOffset{0.1f, -0.1f, 1.0f};
    platform::Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    float allowedDistance = 0.75f;
    float allowedRotation = 10.0f;
    bool randomizeRotation = false;
};

struct BakedBoard {
    std::filesystem::path prefab;
    // The prefab's path under the assets folder, as a scene names it.
    std::string assetPath;
    std::string boardName;
    std::filesystem::path pieceFolder;
    int pieceCount = 0;
};

// Nullopt with the reason in error when the picture or template cannot be read, the cut
// fails, or a file cannot be written. The settings are held to the generator's limits.
std::optional<BakedBoard> BakeBoard(const BakeSettings& settings, std::string& error);

}  // namespace game
