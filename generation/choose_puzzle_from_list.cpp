#include "generation/choose_puzzle_from_list.h"

#include "platform/log.h"
#include "platform/scene/engine.h"

namespace game {

namespace {

// A copy of the object at the top of the scene, at a world position with no rotation, and
// switched on: a board or background put in play must be seen, whatever the template's own
// state (templates are usually kept switched off).
platform::GameObject* CopyAt(platform::Engine& engine, const platform::GameObject& original,
                             const platform::Vector3& position) {
    platform::GameObject* copy = engine.Instantiate(original);
    copy->transform().SetParent(nullptr, false);
    copy->transform().set_position(position);
    copy->transform().set_rotation(platform::IdentityRotation());
    copy->SetActive(true);
    return copy;
}

}  // namespace

void ChoosePuzzleFromList::OnActivate() {
    if (!gameController) {
        platform::Log::Warning("There's no GameController assigned to ChoosePuzzle component");
        gameController = GetComponent<GameController>();
    }
    SwitchPuzzle(activePuzzle);
    set_enabled(false);
}

void ChoosePuzzleFromList::SwitchPuzzle(int _id) {
    GameController* play = gameController.get();
    if (_id < 0 || _id >= static_cast<int>(puzzles.size())) {
        platform::Log::Warning(
            "Saved puzzle number is out of Puzzles list in ChoosePuzzle component");
        if (play)
            play->StartPlay();
        return;
    }
    if (play) {
        play->StopPlay();
        if (platform::Renderer* background = play->background.get())
            background->gameObject().SetActive(false);
        if (PuzzleController* board = play->puzzle.get())
            board->gameObject().SetActive(false);
    }

    activePuzzle = _id;
    const Puzzles& entry = puzzles[static_cast<size_t>(_id)];
    if (PuzzleController* original = entry.puzzle.get()) {
        platform::GameObject* copy = CopyAt(engine(), original->gameObject(), puzzlePosition);
        if (play)
            play->puzzle = copy->GetComponent<PuzzleController>();
    }
    if (platform::Renderer* original = entry.background.get()) {
        platform::GameObject* copy =
            CopyAt(engine(), original->gameObject(), platform::Vector3(0.0f));
        if (play)
            play->background = copy->GetComponent<platform::Renderer>();
    }
    if (play)
        play->StartPlay();
}

void ChoosePuzzleFromList::RemapReferences(const platform::ObjectRemap& remap) {
    remap.Remap(gameController);
    for (Puzzles& p : puzzles) {
        remap.Remap(p.puzzle);
        remap.Remap(p.background);
    }
}

}  // namespace game
