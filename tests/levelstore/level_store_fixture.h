#pragma once
// A fresh data folder and engine (and with it the run's level state) for each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/files.h"
#include "platform/scene/engine.h"
#include "shell/cargar_guardar.h"
#include "shell/control_juego.h"

namespace levelstore_test {

namespace fs = std::filesystem;

class LevelStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/jigsaw-levelstore-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        platform::SetDataRoot(dir_);
    }
    void TearDown() override {
        platform::SetDataRoot({});
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path file() const { return dir_ / "datos.dat"; }

    // The names in the data folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The level screen's object with its store, as the scenes place it.
    game::CargarGuardar* CreateStore() {
        return engine_.CreateObject("ControlJuego")->AddComponent<game::CargarGuardar>();
    }

    fs::path dir_;
    platform::Engine engine_;
};

}  // namespace levelstore_test
