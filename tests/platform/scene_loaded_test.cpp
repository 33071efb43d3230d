// The scene manager tells its listener about each scene it has built, with the scene's
// objects already there, and says nothing about a load that was refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_manager.h"

using namespace platform;

TEST(SceneLoaded, ReportsEachBuiltSceneWithItsObjectsButNotARefusedOne) {
    Engine engine;
    engine.scenes().AddScene("One", [](Engine& e) { e.CreateObject("from-one"); });
    engine.scenes().AddScene(
        "Two", [](Engine& e) { e.CreateObject("from-two"); },
        [](std::string& error) {
            error = "refused";
            return false;
        });
    std::vector<int> loaded;
    bool sawObject = false;
    engine.scenes().set_onSceneLoaded([&](int index) {
        loaded.push_back(index);
        sawObject = engine.Find("from-one") != nullptr;
    });

    engine.scenes().LoadScene(0);
    engine.Step(0.02f);
    EXPECT_EQ(loaded, std::vector<int>{0});
    EXPECT_TRUE(sawObject);

    Log::SetQuiet(true);
    engine.scenes().LoadScene(1);
    engine.Step(0.02f);
    Log::SetQuiet(false);
    EXPECT_EQ(loaded, std::vector<int>{0});

    engine.scenes().LoadScene(0);
    engine.Step(0.02f);
    EXPECT_EQ(loaded, (std::vector<int>{0, 0}));
}
