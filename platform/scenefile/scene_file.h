#pragma once
// Scenes as JSON files under assets/scenes/, and prefabs (one object tree per file).
//
//   {
//     "objects": [
//       {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
//       {"name": "Main Camera", "tag": "MainCamera",
//        "transform": {"position": [0, 0, -10]},
//        "components": [{"type": "Camera", "fields": {"orthographicSize": 5}}]},
//       {"name": "Card", "transform": {"position": [2, 0, 0], "rotation": [40, 0, 0],
//                                      "scale": [1, 1, 1]},
//        "components": [{"type": "SpriteRenderer", "fields": {"sprite": "demo/card.png"}}]},
//       {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
//        "children": [
//          {"name": "Go", "components": [
//            {"type": "RectTransform", "fields": {"sizeDelta": [160, 40]}},
//            {"type": "Image", "fields": {"color": "#3366CC"}},
//            {"type": "Button", "fields": {
//              "targetGraphic": "Canvas/Go",
//              "onClick": [{"target": "Demo", "component": "DemoPanel",
//                           "operation": "CountClick"}]}}]}]},
//       {"name": "Board", "prefab": "boards/Board1.json", "transform": {"position": [0, 1, 0]}}
//     ]
//   }
//
// An object: "name"; "children" (nested objects) or "parent" (a path to an object of the
// same file); "active" (true); "tag"; "dontDestroyOnLoad" (roots only); "transform" with
// "position" [x, y, z], "rotation" Euler degrees [x, y, z] or a quaternion [x, y, z, w],
// "scale" [x, y, z] or one number; "components", each {"type": registered name,
// "enabled": bool, "fields": {name: value}}. "prefab" names a prefab file (under the assets
// folder) whose object is built in its place; the entry's own name, transform, active flag
// and tag replace the prefab's, and its components and children are added.
//
// A prefab file is {"object": {...}}; paths inside it are relative to its root object ("" is
// the root itself). Paths in a scene start at a root object: "Canvas/PausePanel/Button".
// References name an object by path, or a component as {"object": path, "component": type}.
//
// Malformed files (bad JSON, wrong shapes, missing prefabs) are refused before anything is
// built, with the file, the place (line and column, or JSON pointer and object path) and the
// reason. Unknown component types, unknown fields and field values that cannot be used are
// warnings naming the file, object, component and field; the rest of the scene loads.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scenefile/asset_cache.h"

namespace platform {

class Engine;
class GameObject;

struct SceneFileError {
    std::string file;
    std::string place;
    std::string reason;
    std::string message() const;
};

// A scene or prefab file read and checked, with every prefab it uses.
struct SceneDocument {
    std::string file;  // as given, for messages
    nlohmann::json root;
    // Prefab files by their path as written in the documents.
    std::map<std::string, nlohmann::json> prefabs;
};

// Reads and checks a scene file (isPrefab: a prefab file). False with the error when the
// file or a prefab it uses is malformed.
bool ReadSceneFile(const std::filesystem::path& file, SceneDocument& out, SceneFileError& error,
                   bool isPrefab = false);
// The same for text already in memory; name is used in messages.
bool ParseSceneText(const std::string& text, const std::string& name, SceneDocument& out,
                    SceneFileError& error, bool isPrefab = false);

// Builds a checked scene's objects into the engine. Every object is built inactive, fields
// are set once every object exists (so references may point forward), then the objects are
// activated: creation and activation steps run after all fields are set.
void BuildScene(Engine& engine, const SceneDocument& doc, AssetCache& assets);

// Builds a checked prefab under parent (a root when null) and returns its root object.
GameObject* BuildPrefab(Engine& engine, const SceneDocument& doc, AssetCache& assets,
                        GameObject* parent = nullptr);
// Reads, checks and builds a prefab file (a path under the assets folder); null and the
// message in error when it is malformed.
GameObject* InstantiatePrefab(Engine& engine, const std::string& assetPath, AssetCache& assets,
                              std::string& error, GameObject* parent = nullptr);

// The scenes of a build list, registered in the engine's scene manager.
class SceneLibrary {
  public:
    AssetCache& assets() { return assets_; }
    // The scene files by build index.
    const std::vector<std::filesystem::path>& files() const { return files_; }
    // Why the latest load was refused; empty after a good one.
    const std::string& lastError() const { return lastError_; }

  private:
    friend std::shared_ptr<SceneLibrary> RegisterBuildList(Engine&, const std::filesystem::path&,
                                                           std::string&);
    AssetCache assets_;
    std::vector<std::filesystem::path> files_;
    SceneDocument prepared_;
    std::string lastError_;
};

// Reads a build list ({"scenes": [{"name": "Demo", "file": "Demo.json"}, ...]}, files
// relative to the list's folder; indexes follow the order) and adds each scene to the
// engine's scene manager. A scene file is read and checked when it is loaded; a malformed
// one is logged and the current scene keeps running. Null with the reason when the list
// itself is malformed.
std::shared_ptr<SceneLibrary> RegisterBuildList(Engine& engine,
                                                const std::filesystem::path& buildFile,
                                                std::string& error);

}  // namespace platform
