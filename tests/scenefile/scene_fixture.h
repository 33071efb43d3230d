#pragma once
// A fresh engine and a temporary assets folder of the test's own, made the data path while
// the test runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/log.h"
#include "formats/png_encoder.h"
#include "platform/files.h"
#include "platform/scene/engine.h"
#include "platform/scenefile/engine_components.h"
#include "platform/scenefile/scene_file.h"

namespace scenefile_test {

using namespace platform;

struct SceneFixture : ::testing::Test {
    Engine engine;
    std::filesystem::path dir;
    AssetCache assets;

    SceneFixture() {
        RegisterEngineComponents();
        dir = std::filesystem::temp_directory_path() /
              ("jigsaw_scenefile_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SetDataPath(dir);
    }
    ~SceneFixture() override {
        SetDataPath({});
        std::filesystem::remove_all(dir);
    }

    void Write(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomic(dir / relative, text));
    }
    void WritePicture(const std::string& relative, int w, int h, Color32 c) {
        Texture t(w, h);
        for (auto& p : t.mutablePixels32())
            p = c;
        std::filesystem::create_directories((dir / relative).parent_path());
        SavePNGFile((dir / relative).string(), t);
    }
    // Parses and builds a scene given as text; fails the test when it is refused.
    void Load(const std::string& text) {
        SceneDocument doc;
        SceneFileError error;
        ASSERT_TRUE(ParseSceneText(text, "test.json", doc, error)) << error.message();
        BuildScene(engine, doc, assets);
    }
    GameObject* At(const std::string& path) { return FindObjectByPath(engine, path); }
};

}  // namespace scenefile_test
