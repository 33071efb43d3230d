// Writes the levels of assets/levels.json into the scenes: the level scene's boards, finished
// pictures, camera sizes, countdowns and export pictures, and the menu's level buttons with
// their locks (shell/level_table.h). Everything else in the two scenes stays as it is.
//
//   write_level_scenes [--check]
//
// --check writes nothing and fails when a scene differs from what the table gives. A scene
// that already matches is not touched.

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "shell/level_table.h"

namespace {

namespace fs = std::filesystem;

using Writer = bool (*)(const std::vector<game::LevelEntry>&, nlohmann::ordered_json&,
                        std::string*);

// 0 when the scene already matches (or was written), 1 when --check found it differs, 2 on
// an error.
int WriteScene(const fs::path& file, const std::vector<game::LevelEntry>& levels, Writer write,
               bool check) {
    std::string error;
    auto text = platform::ReadTextFile(file, &error);
    if (!text) {
        std::fprintf(stderr, "Can't read %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    auto scene = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (scene.is_discarded()) {
        std::fprintf(stderr, "%s is not JSON\n", file.c_str());
        return 2;
    }
    const nlohmann::ordered_json before = scene;
    if (!write(levels, scene, &error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    // A scene that already holds the table is left as it is, hand-kept layout and all.
    if (scene == before)
        return 0;
    if (check) {
        std::fprintf(stderr, "%s differs from the table of levels\n", file.c_str());
        return 1;
    }
    if (!platform::WriteFileAtomic(file, std::string_view(game::SceneText(scene)), &error)) {
        std::fprintf(stderr, "Can't write %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    std::printf("Wrote %s\n", file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 2 && std::string(argv[1]) == "--check";
    if (argc > 2 || (argc == 2 && !check)) {
        std::fprintf(stderr, "usage: write_level_scenes [--check]\n");
        return 2;
    }
    const fs::path assets = fs::path(JIGSAW_SOURCE_DIR) / "assets";
    std::string error;
    auto levels = game::ReadLevelTable(assets / "levels.json", &error);
    if (!levels) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const int level =
        WriteScene(assets / "scenes" / "Nivel1.json", *levels, game::WriteLevelSceneFields, check);
    const int menu =
        WriteScene(assets / "scenes" / "MainMenu.json", *levels, game::WriteMenuSceneFields, check);
    return level > menu ? level : menu;
}
