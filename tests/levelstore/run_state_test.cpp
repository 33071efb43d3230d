// The run's shared state: each engine is a run of its own, so the level chosen, the levels
// open, the kept datos, the advert component and the one read of the level file never carry
// over from one run to the next in the same process.

#include "shell/run_state.h"
#include "levelstore/level_store_fixture.h"
#include "levelstore/nrbf_test_streams.h"
#include "shell/ad_shower.h"
#include "shell/datos.h"

namespace {

using namespace levelstore_test;
using game::ControlJuego;

class RunStateTest : public LevelStoreTest {};

TEST_F(RunStateTest, AFreshRunStartsAtTheFirstLevelWithNothingKept) {
    platform::Engine other;
    ControlJuego::codigonivel(engine_) = 3;
    ControlJuego::nivelesdesbloqueados(engine_) = 2;
    engine_.CreateObject("Datos")->AddComponent<game::datos>();
    engine_.CreateObject("AdShower")->AddComponent<game::AdShower>();

    EXPECT_EQ(ControlJuego::codigonivel(other), 0);
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(other), 0);
    EXPECT_TRUE(game::CargarGuardar::primeravez(other));
    EXPECT_EQ(game::datos::Datos(other), nullptr);
    EXPECT_EQ(game::AdShower::instance(other), nullptr);
    // This run keeps its own.
    EXPECT_EQ(&game::RunState::Of(engine_), &game::RunState::Of(engine_));
    EXPECT_EQ(ControlJuego::codigonivel(engine_), 3);
    EXPECT_NE(game::datos::Datos(engine_), nullptr);
    EXPECT_NE(game::AdShower::instance(engine_), nullptr);
}

TEST_F(RunStateTest, EachRunReadsTheLevelFileOnce) {
    ASSERT_TRUE(platform::WriteFileAtomic(file(), Sample(3)));
    CreateStore();
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 3);

    // A second run in the same process (the game started again in-process) reads the file
    // anew; the first run goes on with the count it has.
    ASSERT_TRUE(game::WriteLevelFile(file(), 1));
    platform::Engine next;
    next.CreateObject("ControlJuego")->AddComponent<game::CargarGuardar>();
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(next), 1);
    CreateStore();
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 3);
}

}  // namespace
