// The names by which scene files and UI bindings reach the generation components.

#include "generation/choose_puzzle_from_list.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation/rotation.h"
#include "generation/runtime_generation.h"
#include "platform/scene/registry.h"

namespace game {

void RegisterGenerationComponents() {
    static const bool registered = [] {
        RegisterBoardComponents();
        RegisterPlayComponents();
        platform::RegisterComponent<PuzzleGenerator_Runtime>();
        platform::RegisterComponent<RuntimeGeneration>();
        platform::RegisterComponent<ChoosePuzzleFromList>();
        platform::RegisterComponent<Rotation>();
        return true;
    }();
    (void)registered;
}

namespace {
// Scene files may name the types before any generation code runs.
const bool kRegisteredAtStart = (RegisterGenerationComponents(), true);
}  // namespace

}  // namespace game
