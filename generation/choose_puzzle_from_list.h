#pragma once
// Switches the play loop between boards prepared ahead of time: each switch puts a fresh copy
// of the chosen board (and of its background, when it has one) in play.

#include <vector>

#include "board/puzzle_controller.h"
#include "core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object_remap.h"
#include "platform/scene/ref.h"
#include "platform/scene/renderer.h"
#include "play/game_controller.h"

namespace platform {
struct ComponentType;
}

namespace game {

// One prepared board and the optional template of its background.
struct Puzzles {
    platform::Ref<PuzzleController> puzzle;
    platform::Ref<platform::Renderer> background;

    void RemapReferences(const platform::ObjectRemap& remap) {
        remap.Remap(puzzle);
        remap.Remap(background);
    }
};

class ChoosePuzzleFromList : public platform::ComponentBase<ChoosePuzzleFromList> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "ChoosePuzzleFromList";
    static void Bind(platform::ComponentType& t);

    platform::Ref<GameController> gameController;
    // Index into puzzles of the board in play; chosen each time the component is switched on.
    int activePuzzle = 0;
    platform::Vector3 puzzlePosition{0.0f, 0.0f, 0.0f};
    std::vector<Puzzles> puzzles;

    void SwitchPuzzle(int _id);

  protected:
    // Acts once per switch-on: puts activePuzzle in play and switches itself off.
    void OnActivate() override;
};

}  // namespace game
