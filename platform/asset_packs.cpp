/*
 * Reports every scene's assets as ready at once and ignores scene openings.
 */
#include "platform/asset_packs.h"

namespace platform {

bool SceneAssetsReady(std::string_view, float& progress) {
    progress = 1.0f;
    return true;
}

void SceneOpened(std::string_view) {}

bool AssetsStillComing() {
    return false;
}

}  // namespace platform
