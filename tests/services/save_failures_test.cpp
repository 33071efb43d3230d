// The engine's preference store reports each save to the engine's record of failed saves,
// which the device's services tell the player about with a toast.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/prefs.h"
#include "platform/save_failures.h"
#include "platform/scene/engine.h"
#include "services/device_services.h"
#include "services/toast/toast_queue.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

TEST(SaveFailures, TheEnginesPreferenceStoreReportsItsSaves) {
    char pattern[] = "/tmp/jigsaw-prefs-engine-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    // A folder in the file's place stops the write, also for root.
    fs::create_directories(dir / "prefs.json");
    {
        Log::SetQuiet(true);
        Engine engine(EngineConfig{640, 480, (dir / "prefs.json").string()});
        Devices(engine);
        engine.prefs().SetInt("MusicPlayer", 1);
        EXPECT_FALSE(engine.prefs().Save());
        Log::SetQuiet(false);
        ASSERT_NE(Devices(engine).toastQueue(), nullptr);
        EXPECT_EQ(Devices(engine).toastQueue()->history(),
                  std::vector<std::string>{kToastNotSaved});
        EXPECT_EQ(engine.saveFailures().waiting(), std::vector<std::string>{"the preferences"});
        fs::remove(dir / "prefs.json");
        // Some other save comes along: the store is written then.
        engine.saveFailures().Saved("something else", true, [] { return true; });
        EXPECT_TRUE(engine.saveFailures().waiting().empty());
    }
    Log::SetQuiet(true);
    EXPECT_EQ(PreferenceStore(dir / "prefs.json").GetInt("MusicPlayer"), 1);
    Log::SetQuiet(false);
    fs::remove_all(dir);
}

// Where the data folder is a copy of a lasting store (the browser's), the store is written
// after each save that reached the folder, a retry that succeeds too, and never after one
// that did not.
TEST(SaveFailures, EachSaveThatReachedTheFolderIsHandedOn) {
    SaveFailures failures(nullptr, [] { return 0.0f; });
    std::vector<std::string> handedOn;
    failures.set_afterSaved([&](const std::string& what) { handedOn.push_back(what); });
    Log::SetQuiet(true);
    bool levelFileWrites = false;
    failures.Saved("the level file", false, [&] { return levelFileWrites; });
    Log::SetQuiet(false);
    EXPECT_TRUE(handedOn.empty());
    levelFileWrites = true;
    failures.Saved("the preferences", true, [] { return true; });
    EXPECT_EQ(handedOn, (std::vector<std::string>{"the preferences", "the level file"}));
    EXPECT_TRUE(failures.waiting().empty());
}

}  // namespace
