/*
 * Passes scene names to the page's JavaScript pack loader and turns the numbers it returns into
 * bools and a progress value. Without a loader the scripts answer as if everything had arrived.
 */
#include <emscripten.h>

#include <string>

#include "platform/asset_packs.h"

namespace platform {
namespace {

// The page's pack loader (web/page/packs.js); a page without it has every file already.
EM_JS(int, jigsaw_scene_assets_ready, (const char* scene), {
    const packs = Module["jigsawPacks"];
    return !packs || packs.sceneReady(UTF8ToString(scene)) ? 1 : 0;
});

EM_JS(double, jigsaw_assets_progress, (),
      { return Module["jigsawPacks"] ? Module["jigsawPacks"].progress() : 1; });

EM_JS(void, jigsaw_scene_opened, (const char* scene), {
    if (Module["jigsawPacks"])
        Module["jigsawPacks"].sceneOpened(UTF8ToString(scene));
});

EM_JS(int, jigsaw_assets_still_coming, (),
      { return Module["jigsawPacks"] && !Module["jigsawPacks"].allArrived() ? 1 : 0; });

}  // namespace

bool SceneAssetsReady(std::string_view scene, float& progress) {
    // UTF8ToString reads up to a zero byte, which a string_view need not have, so the name is
    // copied first.
    const bool ready = jigsaw_scene_assets_ready(std::string(scene).c_str()) != 0;
    // progress() takes no scene, so a ready scene reports 1 whatever it says.
    progress = ready ? 1.0f : static_cast<float>(jigsaw_assets_progress());
    return ready;
}

void SceneOpened(std::string_view scene) {
    jigsaw_scene_opened(std::string(scene).c_str());
}

bool AssetsStillComing() {
    return jigsaw_assets_still_coming() != 0;
}

}  // namespace platform
