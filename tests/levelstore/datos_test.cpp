// The one datos object of a run: the first one survives every scene load with what hangs
// under it; a later one, as in a scene opened again, removes its own object.

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "shell/cargar_guardar.h"
#include "shell/datos.h"
#include "shell/level_store_registration.h"

namespace {

using game::datos;
using platform::Engine;
using platform::GameObject;

int CountNamed(const Engine& engine, std::string_view name) {
    int n = 0;
    for (const auto& o : engine.objects())
        n += o->name() == name && !o->destroyed() ? 1 : 0;
    return n;
}

class DatosTest : public ::testing::Test {
  protected:
    DatosTest() {
        // The menu places datos on a root object with a child; the level scene has neither.
        engine.scenes().AddScene("MainMenu", [](Engine& e) {
            GameObject* kept = e.CreateObject("Datos");
            e.CreateObject("Musica", kept);
            kept->AddComponent<datos>();
            e.CreateObject("Botones");
        });
        engine.scenes().AddScene("Nivel1", [](Engine& e) { e.CreateObject("Tablero"); });
    }
    void Load(const char* scene) {
        engine.scenes().LoadScene(scene);
        engine.Step(0.02f);
        engine.Step(0.02f);  // the end of the frame after the build removes a second copy
    }
    Engine engine;
};

TEST_F(DatosTest, FirstInstanceSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
    EXPECT_FALSE(datos::Datos(engine));
    Load("MainMenu");
    datos* first = datos::Datos(engine);
    ASSERT_NE(first, nullptr);
    GameObject* kept = &first->gameObject();

    Load("Nivel1");
    EXPECT_EQ(datos::Datos(engine), first);
    EXPECT_NE(engine.Find("Datos"), nullptr);
    EXPECT_NE(engine.Find("Musica"), nullptr);
    EXPECT_EQ(engine.Find("Botones"), nullptr);
    EXPECT_NE(engine.Find("Tablero"), nullptr);

    Load("MainMenu");
    EXPECT_EQ(datos::Datos(engine), first);
    EXPECT_EQ(engine.Find("Datos"), kept);
    EXPECT_EQ(CountNamed(engine, "Datos"), 1);
    EXPECT_EQ(CountNamed(engine, "Musica"), 1);  // the copy's child went with it
    EXPECT_NE(engine.Find("Botones"), nullptr);

    Load("MainMenu");
    EXPECT_EQ(CountNamed(engine, "Datos"), 1);
    EXPECT_EQ(datos::Datos(engine), first);
}

TEST_F(DatosTest, ALaterInstanceElsewhereRemovesItsObject) {
    Load("MainMenu");
    datos* first = datos::Datos(engine);
    ASSERT_NE(first, nullptr);
    GameObject* other = engine.CreateObject("Otro");
    other->AddComponent<datos>();
    engine.Step(0.02f);
    EXPECT_EQ(engine.Find("Otro"), nullptr);
    EXPECT_EQ(datos::Datos(engine), first);
}

TEST_F(DatosTest, TheInstanceEndsWithItsEngine) {
    {
        Engine other;
        other.CreateObject("Datos")->AddComponent<datos>();
        EXPECT_TRUE(datos::Datos(other));
        // Each engine is a run of its own: the other run's instance is not this one's.
        EXPECT_FALSE(datos::Datos(engine));
    }
    // This run still has none, so its first datos is kept.
    EXPECT_FALSE(datos::Datos(engine));
    Load("MainMenu");
    EXPECT_TRUE(datos::Datos(engine));
}

TEST(LevelStoreRegistration, ScenesReachTheComponentsByName) {
    game::RegisterLevelStoreComponents();
    game::RegisterLevelStoreComponents();
    auto& registry = platform::ComponentRegistry::Instance();
    const platform::ComponentType* store = registry.Find("CargarGuardar");
    const platform::ComponentType* kept = registry.Find("datos");
    ASSERT_NE(store, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(store->operations.contains("Cargar"));
    EXPECT_TRUE(store->operations.contains("Guardar"));
    EXPECT_TRUE(kept->operations.contains("Nivel"));

    Engine engine;
    GameObject* go = engine.CreateObject("ControlJuego");
    EXPECT_NE(dynamic_cast<game::CargarGuardar*>(store->add(*go)), nullptr);
    EXPECT_NE(dynamic_cast<datos*>(kept->add(*go)), nullptr);
    EXPECT_EQ(datos::Datos(engine), go->GetComponent<datos>());
}

}  // namespace
