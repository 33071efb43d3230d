// The level screen in both of its scenes, built in code: the menu opens as many level buttons
// as the count allows, a level button loads the level scene behind a loading screen with one
// of the first three pictures, the level scene hands the chosen board and camera size to the
// play loop, and finishing a level unlocks the next, writes the level file and returns to the
// menu with time running.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "core/log.h"
#include "formats/png_encoder.h"
#include "platform/files.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "shell/cargar_guardar.h"
#include "shell/control_juego.h"
#include "shell/menu_registration.h"

namespace {

namespace fs = std::filesystem;
using game::ControlJuego;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kLevels = 4;

class LevelScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/jigsaw-levelscreen-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        platform::SetDataRoot(dir_);
        platform::SetDataPath(dir_);
        platform::Log::SetQuiet(true);
        // Each loading picture a colour of its own, so a test sees which one was read.
        fs::create_directories(dir_ / "pictures");
        for (int i = 0; i < 4; ++i) {
            const std::string path = "pictures/loading" + std::to_string(i + 1) + ".png";
            platform::Texture t(4 + i, 2);
            t.SetPixels32(std::vector<platform::Color32>(
                static_cast<size_t>(t.width() * t.height()),
                platform::Color32{static_cast<uint8_t>(60 * i), 0, 0, 255}));
            platform::SavePNGFile((dir_ / path).string(), t);
            pictures_.push_back(path);
        }
        engine_.scenes().AddScene("MainMenu", [this](platform::Engine& e) { BuildMenu(e); });
        engine_.scenes().AddScene("Nivel1", [this](platform::Engine& e) { BuildLevel(e); });
    }
    void TearDown() override {
        platform::SetDataRoot({});
        platform::SetDataPath({});
        platform::Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    ControlJuego* AddScreen(platform::Engine& e) {
        platform::GameObject* go = e.CreateObject("ControlJuego");
        go->AddComponent<game::CargarGuardar>();
        auto* screen = go->AddComponent<ControlJuego>();
        platform::GameObject* loading = e.CreateObject("LoadingScreen");
        loading->SetActive(false);
        screen->imagenCarga = loading;
        screen->fondo = e.CreateObject("Backdrop", loading)->AddComponent<platform::Image>();
        screen->barra = e.CreateObject("Bar", loading)->AddComponent<platform::Slider>();
        screen->Imagenes = pictures_;
        return screen;
    }
    void BuildMenu(platform::Engine& e) {
        menu = AddScreen(e);
        buttons.clear();
        locks.clear();
        for (int i = 0; i < kLevels; ++i) {
            auto* b =
                e.CreateObject("Level" + std::to_string(i + 1))->AddComponent<platform::Button>();
            b->interactable = false;
            platform::GameObject* lock = e.CreateObject("Lock", &b->gameObject());
            menu->botonesMenu.push_back(b);
            menu->imagenesMenu.push_back(lock);
            buttons.push_back(b);
            locks.push_back(lock);
        }
    }
    void BuildLevel(platform::Engine& e) {
        level = AddScreen(e);
        platform::GameObject* cam = e.CreateObject("Main Camera");
        cam->set_tag("MainCamera");
        level->camara = cam->AddComponent<platform::Camera>();
        // Switched off, as in the scenes: it starts 0.3 s later, after the level is set up.
        auto* loop = e.CreateObject("GameController")->AddComponent<game::GameController>();
        loop->set_enabled(false);
        level->game = loop;
        boards.clear();
        for (int i = 0; i < kLevels; ++i) {
            platform::GameObject* b = e.CreateObject("Board" + std::to_string(i + 1));
            b->SetActive(false);
            boards.push_back(b->AddComponent<game::PuzzleController>());
            level->nivelpuzzle.push_back(boards.back());
            level->ImagenesPuzzle.push_back(e.CreateObject("Background" + std::to_string(i + 1))
                                                ->AddComponent<platform::SpriteRenderer>());
            level->tamanocam.push_back(5.0f + static_cast<float>(i));
            level->tiempos.push_back(i % 2 == 1 ? 60.0f * static_cast<float>(i) : 0.0f);
        }
    }

    // Loads a scene directly, as the splash does, and runs its first frame.
    void Open(const char* scene) {
        engine_.scenes().LoadScene(scene);
        engine_.scenes().ProcessPendingLoads();
        engine_.Step(kStep);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.Step(kStep);
    }
    std::vector<bool> Playable() const {
        std::vector<bool> out;
        for (int i = 0; i < kLevels; ++i)
            out.push_back(buttons[static_cast<size_t>(i)]->interactable &&
                          !locks[static_cast<size_t>(i)]->activeSelf());
        return out;
    }
    // Steps frames until the screen's loading screen opens: its picture is read on a worker
    // first. False when it never opens.
    bool StepUntilLoadingShows(ControlJuego* screen) {
        platform::GameObject* loading = screen->imagenCarga.get();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!loading->activeSelf() && std::chrono::steady_clock::now() < end) {
            engine_.Step(kStep);
            if (!loading->activeSelf())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return loading->activeSelf();
    }
    void WriteCount(int count) { ASSERT_TRUE(game::WriteLevelFile(dir_ / "datos.dat", count)); }

    fs::path dir_;
    platform::Engine engine_;
    std::vector<std::string> pictures_;
    ControlJuego* menu = nullptr;
    ControlJuego* level = nullptr;
    std::vector<platform::Button*> buttons;
    std::vector<platform::GameObject*> locks;
    std::vector<game::PuzzleController*> boards;
};

TEST_F(LevelScreenTest, TheMenuOpensTheLevelsTheStoredCountAllows) {
    struct Case {
        int stored;  // -1: no file (the first run)
        std::vector<bool> playable;
    };
    const Case cases[] = {
        {-1, {true, false, false, false}},
        {0, {true, false, false, false}},
        {2, {true, true, true, false}},
        // Every level open, and counts beyond the buttons stop at the last one.
        {3, {true, true, true, true}},
        {1000000, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ControlJuego::nivelesdesbloqueados(engine_) = 0;
        game::CargarGuardar::ForgetLoadedFile(engine_);
        std::error_code ec;
        fs::remove(dir_ / "datos.dat", ec);
        if (c.stored >= 0)
            WriteCount(c.stored);
        Open("MainMenu");
        EXPECT_EQ(Playable(), c.playable);
    }
    // The first run writes nothing until a level is finished.
    ControlJuego::nivelesdesbloqueados(engine_) = 0;
    game::CargarGuardar::ForgetLoadedFile(engine_);
    fs::remove(dir_ / "datos.dat");
    Open("MainMenu");
    EXPECT_FALSE(fs::exists(dir_ / "datos.dat"));
}

TEST_F(LevelScreenTest, ALevelButtonLoadsTheLevelSceneWithThatLevelsBoardAndCamera) {
    ControlJuego::nivelesdesbloqueados(engine_) = 3;
    Open("MainMenu");
    std::vector<float> drawnBar;
    platform::GameObject* loading = menu->imagenCarga.get();
    ASSERT_TRUE(loading);
    engine_.set_drawHook([&](platform::Engine&) {
        if (menu && menu->barra && loading->activeSelf())
            drawnBar.push_back(menu->barra->value());
    });
    menu->ClickCarga(4);
    // The loading screen shows while the load runs, its bar following the load.
    ASSERT_TRUE(StepUntilLoadingShows(menu));
    EXPECT_EQ(ControlJuego::codigonivel(engine_), 3);
    EXPECT_EQ(engine_.scenes().activeSceneName(), "MainMenu");
    engine_.Step(kStep);
    ASSERT_EQ(engine_.scenes().activeSceneName(), "Nivel1");
    // Drawn at 0 on the first frame of the load and at 0.9 on the last, once the scene is read.
    EXPECT_EQ(drawnBar, (std::vector<float>{0.0f, 0.9f}));
    engine_.set_drawHook(nullptr);
    // The level scene's first frame hands level 4 to the play loop before it starts.
    engine_.Step(kStep);
    ASSERT_TRUE(level);
    game::GameController* loop = level->game.get();
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->puzzle.get(), boards[3]);
    EXPECT_EQ(loop->background.get(), level->ImagenesPuzzle[3].get());
    EXPECT_FLOAT_EQ(loop->backgroundTransparency, 0.4f);
    EXPECT_FLOAT_EQ(loop->timer, 180.0f);
    EXPECT_FLOAT_EQ(level->camara->orthographicSize, 8.0f);
    EXPECT_EQ(level->nivelActual, 4);
    EXPECT_FALSE(loop->enabled()) << "the play loop starts after the level is set up";
}

TEST_F(LevelScreenTest, FinishingALevelUnlocksTheNextWritesTheFileAndReturnsToTheMenu) {
    struct Case {
        int before;
        int level;  // from 1
        int after;
    };
    const Case cases[] = {
        {0, 1, 1},  // the first level opens the second
        {5, 3, 5},  // an earlier level changes nothing, and still writes the file
        {3, 4, 4},  // the last level: every button is open, none beyond
        {0, 3, 0},  // a level not reached yet (won in another player's room) opens nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::error_code ec;
        fs::remove(dir_ / "datos.dat", ec);
        ControlJuego::codigonivel(engine_) = c.level - 1;
        Open("Nivel1");
        // The count the run has come to (the file was read when the run began).
        ControlJuego::nivelesdesbloqueados(engine_) = c.before;
        level->DesbloquearNivel();
        EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), c.after);
        ASSERT_TRUE(fs::exists(dir_ / "datos.dat"));
        EXPECT_EQ(game::ReadLevelFile(dir_ / "datos.dat"), c.after);
        ASSERT_TRUE(StepUntilLoadingShows(level));
        Frames(2);
        ASSERT_EQ(engine_.scenes().activeSceneName(), "MainMenu");
        std::vector<bool> expected(kLevels, false);
        for (int i = 0; i <= std::min(c.after, kLevels - 1); ++i)
            expected[static_cast<size_t>(i)] = true;
        EXPECT_EQ(Playable(), expected);
    }
}

TEST_F(LevelScreenTest, LeavingAPausedLevelForTheMenuStartsTheMenuWithTimeRunning) {
    Open("Nivel1");
    engine_.time().timeScale = 0.0f;
    level->ClickCarga(0);
    EXPECT_FLOAT_EQ(engine_.time().timeScale, 1.0f);
    ASSERT_TRUE(StepUntilLoadingShows(level));
    Frames(2);
    EXPECT_EQ(engine_.scenes().activeSceneName(), "MainMenu");
    EXPECT_FLOAT_EQ(engine_.time().timeScale, 1.0f);
}

TEST_F(LevelScreenTest, EachLoadShowsOneOfTheFirstThreePicturesAtRandom) {
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        Open("MainMenu");
        menu->ClickCarga(1);
        ASSERT_TRUE(StepUntilLoadingShows(menu));
        const platform::SpritePtr& shown = menu->fondo->sprite;
        ASSERT_TRUE(shown && shown->texture);
        // The picture read from that file, whole.
        const auto it = std::find(pictures_.begin(), pictures_.end(), shown->name);
        ASSERT_NE(it, pictures_.end());
        EXPECT_EQ(shown->texture->width(), 4 + (it - pictures_.begin()));
        seen.insert(shown->name);
        // The level's load ends before the menu opens again.
        Frames(2);
        ASSERT_EQ(engine_.scenes().activeSceneName(), "Nivel1");
    }
    EXPECT_EQ(seen, (std::set<std::string>{pictures_[0], pictures_[1], pictures_[2]}));
}

// A scene names the loading screen's pictures, but the menu never shows them: they are read
// when the screen opens, not with the scene.
TEST_F(LevelScreenTest, TheLoadingPicturesAreNotReadWithTheScene) {
    struct CountingContext : platform::FieldContext {
        int loads = 0;
        platform::GameObject* FindObject(std::string_view) override { return nullptr; }
        std::shared_ptr<void> LoadAsset(std::type_index, const std::string&,
                                        std::string&) override {
            ++loads;
            return std::make_shared<platform::Sprite>();
        }
    } context;
    game::RegisterMenuComponents();
    Open("MainMenu");
    const platform::Field* field =
        platform::ComponentRegistry::Instance().FindField(*menu, "Imagenes");
    ASSERT_TRUE(field);
    std::string error;
    ASSERT_TRUE(field->set(*menu, nlohmann::json(pictures_), context, error)) << error;
    EXPECT_EQ(context.loads, 0);
    EXPECT_EQ(menu->Imagenes, pictures_);
}

TEST_F(LevelScreenTest, ALoadingPictureAlreadyShownIsNotReadAgain) {
    Open("MainMenu");
    // The backdrop shows the only picture there is: the screen opens at once.
    auto shown = std::make_shared<platform::Sprite>();
    shown->name = pictures_[0];
    menu->fondo->sprite = shown;
    menu->Imagenes = {pictures_[0]};
    menu->ClickCarga(1);
    EXPECT_TRUE(menu->imagenCarga->activeSelf());
    EXPECT_EQ(menu->fondo->sprite, shown);
}

TEST_F(LevelScreenTest, ALoadingPictureThatCantBeReadIsReportedAndTheLevelStillLoads) {
    platform::LogCapture log;
    Open("MainMenu");
    auto shown = std::make_shared<platform::Sprite>();
    menu->fondo->sprite = shown;
    menu->Imagenes = {"pictures/missing.png"};
    menu->ClickCarga(1);
    ASSERT_TRUE(StepUntilLoadingShows(menu));
    EXPECT_TRUE(log.ContainsText("Loading screen picture 'pictures/missing.png' can't be read"));
    EXPECT_EQ(menu->fondo->sprite, shown);
    Frames(2);
    EXPECT_EQ(engine_.scenes().activeSceneName(), "Nivel1");
}

TEST_F(LevelScreenTest, ALevelIndexWithoutABoardIsReportedAndLeavesThePlayLoopAlone) {
    platform::LogCapture log;
    ControlJuego::codigonivel(engine_) = kLevels + 2;
    Open("Nivel1");
    EXPECT_TRUE(log.ContainsText("has no level 7 of 4"));
    EXPECT_FALSE(level->game->puzzle);
}

}  // namespace
