#pragma once
// The level screen: level buttons, which board a level scene plays, unlocking the next level.

#include "platform/scene/component.h"

namespace game {

class ControlJuego : public platform::ComponentBase<ControlJuego> {
  public:
    // How many levels are open beyond the first (0: only the first). Kept for the whole run
    // and stored in the level file.
    static inline int nivelesdesbloqueados = 0;
    // The level chosen for play, from 0; not stored.
    static inline int codigonivel = 0;
};

}  // namespace game
