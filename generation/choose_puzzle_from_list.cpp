/*
 * Puts one puzzle and background pair from a list into play. SwitchPuzzle stops the game
 * controller, switches off the board and background it holds, copies the chosen templates into the
 * scene, hands the copies to the controller and starts it again. OnActivate does this once for the
 * active entry and then disables the component. The FieldTraits specialisation reads and writes
 * list entries as JSON, and Bind ties the fields and the switch operation to their names.
 */
#include "generation/choose_puzzle_from_list.h"

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace platform {

// A list entry: {"puzzle": "Boards/Board1", "background": "Backgrounds/Picture1"}; either
// may be null or left out.
template <>
struct FieldTraits<game::Puzzles> {
    static bool Read(const nlohmann::json& j, game::Puzzles& out, FieldContext& ctx,
                     std::string& error) {
        if (!j.is_object()) {
            error = "expected {\"puzzle\": path, \"background\": path}";
            return false;
        }
        // Filled in a local entry and copied to out only at the end, so a bad puzzle or background
        // leaves out untouched. A key left out keeps its reference empty.
        game::Puzzles entry;
        if (auto it = j.find("puzzle"); it != j.end()) {
            if (!FieldTraits<Ref<game::PuzzleController>>::Read(*it, entry.puzzle, ctx, error)) {
                error = "puzzle: " + error;
                return false;
            }
        }
        if (auto it = j.find("background"); it != j.end()) {
            if (!FieldTraits<Ref<Renderer>>::Read(*it, entry.background, ctx, error)) {
                error = "background: " + error;
                return false;
            }
        }
        out = entry;
        return true;
    }
    static nlohmann::json Write(const game::Puzzles& v, const FieldContext& ctx) {
        return {{"puzzle", FieldTraits<Ref<game::PuzzleController>>::Write(v.puzzle, ctx)},
                {"background", FieldTraits<Ref<Renderer>>::Write(v.background, ctx)}};
    }
};

}  // namespace platform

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
        // Falls back to a controller on the same object. If there is none either, SwitchPuzzle
        // still makes the copies but starts nothing.
        gameController = GetComponent<GameController>();
    }
    SwitchPuzzle(activePuzzle);
    set_enabled(false);
}

void ChoosePuzzleFromList::SwitchPuzzle(int _id) {
    GameController* play = gameController.get();
    // With three entries, 0 to 2 are valid; -1 or 3 keeps activePuzzle as it was and starts the
    // controller with the board it already holds. An empty list takes this path for every number.
    if (_id < 0 || _id >= static_cast<int>(puzzles.size())) {
        platform::Log::Warning(
            "Saved puzzle number is out of Puzzles list in ChoosePuzzle component");
        if (play)
            play->StartPlay();
        return;
    }
    if (play) {
        // Play stops while the controller still refers to the old board and background. These are
        // switched off here, not destroyed.
        play->StopPlay();
        if (platform::Renderer* background = play->background.get())
            background->gameObject().SetActive(false);
        if (PuzzleController* board = play->puzzle.get())
            board->gameObject().SetActive(false);
    }

    activePuzzle = _id;
    const Puzzles& entry = puzzles[static_cast<size_t>(_id)];
    // An entry may lack either half, and the controller's reference for that half is then left
    // alone.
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
    // Comes last, so that play starts with both new references in place.
    if (play)
        play->StartPlay();
}

void ChoosePuzzleFromList::Bind(platform::ComponentType& t) {
    using L = ChoosePuzzleFromList;
    platform::AddField(t, "gameController", &L::gameController);
    platform::AddField(t, "activePuzzle", &L::activePuzzle);
    platform::AddField(t, "puzzlePosition", &L::puzzlePosition);
    // Entries go through the FieldTraits specialisation above, which has to be declared before
    // this use.
    platform::AddField(t, "puzzles", &L::puzzles);
    platform::AddOperation(t, "SwitchPuzzle", &L::SwitchPuzzle);
}

}  // namespace game
