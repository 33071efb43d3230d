#pragma once
// Assets that reach the game after it has started. The browser's page brings what the splash
// and the menu need with the program and fetches the rest (the levels' boards, the sounds)
// when a scene first needs it, or in the background once the menu is up; a scene waits for
// its assets before it opens, with its loading screen shown. On the desktop every asset is
// there from the start.

#include <string_view>

namespace platform {

// Whether every asset scene `name` needs is in place; if not, asks for them and sets progress
// to the share that has arrived (0 to 1). Cheap enough to ask each frame.
bool SceneAssetsReady(std::string_view scene, float& progress);
// A scene has opened.
void SceneOpened(std::string_view scene);
// Whether assets are still on their way: a file missing now may yet appear.
bool AssetsStillComing();

}  // namespace platform
