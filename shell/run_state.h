#pragma once
// What one run of the game shares across scene loads, in one place: the level chosen for
// play, how many levels are open, whether the level file has been read, the datos object kept
// across loads and the advert component that serves the run. The engine of the run holds it
// (platform::Engine::runState), so a fresh engine, as every test makes, starts a fresh run
// and nothing carries over from one to the next. The components reach it through their own
// accessors (ControlJuego::codigonivel, AdShower::instance, ...).

#include "platform/scene/engine.h"
#include "platform/scene/ref.h"

namespace game {

class AdShower;
class CoopLobby;
class datos;

struct RunState {
    // The level chosen for play, from 0; the level scene reads it. Not stored.
    int codigonivel = 0;
    // How many levels are open beyond the first (0: only the first); the level file's count.
    int nivelesdesbloqueados = 0;
    // True until the first level store of the run has read the level file.
    bool primeravez = true;
    // The first datos created in the run, whose object outlives scene loads.
    platform::Ref<datos> Datos;
    // The advert component that serves the run; empty when there is none (or it has gone).
    platform::Ref<AdShower> instance;
    // Playing together; owned by the game's main, which outlives the engine's scenes. Null in
    // an engine it did not start.
    CoopLobby* coop = nullptr;

    static RunState& Of(platform::Engine& engine) { return engine.runState<RunState>(); }
};

}  // namespace game
