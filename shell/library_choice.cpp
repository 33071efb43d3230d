/*
 * Carries a picture and grid picked in one scene over to the generation front-end of a later one.
 * HandOverLibraryChoice keeps the choice in a component on an object that survives scene changes;
 * ApplyLibraryChoice finds that object by name, destroys it and writes the choice into the
 * front-end, its generator and the grid sliders. A scene without a front-end leaves the choice
 * waiting.
 */
#include "shell/library_choice.h"

#include <utility>

#include "core/log.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation/runtime_generation.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/ui/selectable.h"
#include "shell/library_play_recorder.h"

namespace game {

// Made in code only, never written in a scene file: no fields to bind.
void PendingLibraryChoice::Bind(platform::ComponentType&) {}

void HandOverLibraryChoice(platform::Engine& engine, const LibraryChoice& choice) {
    // Looking for an earlier holder first lets a second hand-over overwrite its choice, rather
    // than leave two objects of one name.
    platform::GameObject* holder = engine.Find(kLibraryChoiceObject);
    if (!holder) {
        holder = engine.CreateObject(kLibraryChoiceObject);
        engine.DontDestroyOnLoad(holder);
    }
    PendingLibraryChoice* pending = holder->GetComponent<PendingLibraryChoice>();
    if (!pending)
        pending = holder->AddComponent<PendingLibraryChoice>();
    pending->choice = choice;
}

bool ApplyLibraryChoice(platform::Engine& engine) {
    RuntimeGeneration* frontEnd = engine.FindObjectOfType<RuntimeGeneration>();
    if (!frontEnd)
        return false;
    // Done before the search for a choice, so a generation screen opened without one gets its
    // recorder too; the check keeps a repeated call from adding a second.
    if (!frontEnd->GetComponent<LibraryPlayRecorder>()) {
        LibraryPlayRecorder* recorder = frontEnd->gameObject().AddComponent<LibraryPlayRecorder>();
        recorder->frontEnd = platform::Ref<RuntimeGeneration>(frontEnd);
    }
    platform::GameObject* holder = engine.Find(kLibraryChoiceObject);
    PendingLibraryChoice* pending = holder ? holder->GetComponent<PendingLibraryChoice>() : nullptr;
    if (!pending)
        return false;
    const LibraryChoice choice = pending->choice;
    engine.Destroy(holder);
    // LibraryPlayRecorder writes no note while the front-end has an image, so this must be cleared
    // for the address to count.
    frontEnd->image = nullptr;
    frontEnd->pathToImage = choice.address;
    if (choice.resume)
        frontEnd->ContinueNextCut();
    if (PuzzleGenerator_Runtime* generator = frontEnd->puzzleGenerator.get()) {
        generator->cols = choice.cols;
        generator->rows = choice.rows;
        // 0 is a seed too; a negative value leaves the generator's seeding alone.
        if (choice.seed >= 0)
            generator->SeedNextCut(choice.seed);
        if (choice.style)
            generator->shapeStyle = NameOf(*choice.style);
    }
    frontEnd->SetCols(static_cast<float>(choice.cols));
    frontEnd->SetRows(static_cast<float>(choice.rows));
    // The sliders show the grid too, without telling the front-end again.
    for (const auto& [sliderName, value] :
         {std::pair{"ColumnsSlider", choice.cols}, std::pair{"RowsSlider", choice.rows}}) {
        if (platform::GameObject* o = engine.Find(sliderName)) {
            if (auto* slider = o->GetComponent<platform::Slider>())
                slider->SetValueWithoutNotify(static_cast<float>(value));
        }
    }
    platform::Log::Info(
        "The library's picture " + choice.address + " is cut into " + std::to_string(choice.cols) +
        " x " + std::to_string(choice.rows) +
        (choice.resume ? " pieces, where it was left" : " pieces") +
        (choice.style ? std::string(" (") + NameOf(*choice.style) + " style)" : std::string()));
    return true;
}

}  // namespace game
