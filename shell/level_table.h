#pragma once
// The game's levels as one table (assets/levels.json), and the scene fields written from it.
// The level scene "Nivel1" holds one board, finished picture, camera size, countdown and
// export picture per level, and the menu one button with its lock per level; all of them come
// from the table, so adding a level is one entry there and a run of tools/write_level_scenes.
// A test holds the committed scenes to the table.
//
//   {"levels": [
//     {"board": "boards/level1/level1.json", "picture": "pictures/level1.png",
//      "grid": [3, 2], "turning": false, "countdown": 0, "cameraSize": 5.3},
//     ...]}
//
// "board" is the board's prefab, "picture" its finished picture (the background, the export
// picture and the menu's thumbnail), "grid" its columns and rows and "turning" whether its
// pieces are turned (both shown under the menu button), "countdown" seconds (0: none) and
// "cameraSize" the game camera's orthographic size for it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

struct LevelEntry {
    std::string board;
    std::string picture;
    int cols = 0;
    int rows = 0;
    bool turning = false;
    double countdown = 0.0;
    double cameraSize = 0.0;
};

// The table's entries in level order; nullopt with the reason in *error when the file can't
// be read or an entry lacks a field or holds a value of the wrong kind.
std::optional<std::vector<LevelEntry>> ReadLevelTable(const std::filesystem::path& file,
                                                      std::string* error);

// The level scene with its per-level objects (BoardN, BackgroundN) and ControlJuego's
// per-level fields (nivelpuzzle, ImagenesPuzzle, tamanocam, tiempos, foto) made from the
// table; every other object and field stays as it is. False with the reason in *error when the
// scene has no ControlJuego object.
bool WriteLevelSceneFields(const std::vector<LevelEntry>& levels, nlohmann::ordered_json& scene,
                           std::string* error);
// The menu scene with one level button per entry under Canvas/Levels (LevelN: its picture,
// caption, notes, lock and its ClickCarga binding) and ControlJuego's botonesMenu and
// imagenesMenu made from the table, in rows of four from the top. False with the reason, and the
// scene untouched, when it lacks Canvas/Levels or the ControlJuego object, or when the levels
// need more rows than the Canvas/Levels box is tall enough for.
bool WriteMenuSceneFields(const std::vector<LevelEntry>& levels, nlohmann::ordered_json& scene,
                          std::string* error);

// A scene document as the tool writes it: one-space indents, non-ASCII escaped, a final line
// feed.
std::string SceneText(const nlohmann::ordered_json& scene);

}  // namespace game
