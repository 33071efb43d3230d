#pragma once
// What the end-to-end tests share: a fresh temporary folder per test and the options of a
// headless, fixed-step run of one scene.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/app_options.h"

namespace e2e {

// An empty folder of this test's own, named after the suite and the case.
inline std::filesystem::path TempDir(const std::string& suite, const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("jigsaw-e2e-" + suite + "-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// 1280 x 720 off screen at 60 frames a second of game time, saved data kept in dataDir; a
// seed of 0..999 fixes the clock that scattering and generation draw from.
inline platform::AppOptions HeadlessRun(const std::string& scene,
                                        const std::filesystem::path& dataDir, long long frames,
                                        int seed = -1) {
    platform::AppOptions o;
    o.headless = true;
    o.width = 1280;
    o.height = 720;
    o.scene = scene;
    o.frames = frames;
    o.fixedStep = 1.0f / 60.0f;
    o.seed = seed;
    o.dataDir = dataDir.string();
    return o;
}

}  // namespace e2e
