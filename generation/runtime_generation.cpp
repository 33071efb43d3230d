/*
 * Replaces the board in play with a newly cut one. A request tears down the running game, asks the
 * generator for a board and starts a routine that looks at the generator once per frame. That
 * routine does the hand-over, so a picture at hand and a downloaded one share the same path from
 * there on. The two halves meet in the generator's puzzle reference, and play starts again only as
 * the routine's last step.
 */
#include "generation/runtime_generation.h"

#include <exception>
#include <string>
#include <utility>

#include "core/log.h"
#include "board/board_save.h"
#include "platform/prefs.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace game {

void RuntimeGeneration::GeneratePuzzle() {
    PuzzleGenerator_Runtime* generator = puzzleGenerator.get();
    GameController* play = gameController.get();
    if (!generator || !play) {
        platform::Log::Warning("Please assign puzzleGenerator and gameController to " +
                               gameObject().name() + "RuntimeGenerator");
        return;
    }
    // Taken once, before the first board is aligned; without a camera it stays empty and the next
    // request tries again.
    if (!homeView_) {
        if (platform::Camera* camera = FramingCamera())
            homeView_ = camera->transform().position();
    }
    play->StopPlay();
    if (PuzzleController* old = play->puzzle.get())
        engine().Destroy(&old->gameObject());
    if (platform::Renderer* oldBackground = play->background.get())
        engine().Destroy(&oldBackground->gameObject());

    try {
        // A picture at hand is cut within this call; a download only starts here and its board
        // turns up frames later.
        if (image) {
            play->puzzle = generator->CreatePuzzleFromImage(image);
        } else {
            generator->CreateFromExternalImage(pathToImage);
        }
    } catch (const std::exception& e) {
        // No template or no picture: nothing was made, and play stays off until a later
        // generation succeeds.
        platform::Log::Error(std::string("Cannot generate a puzzle: ") + e.what());
    }

    // Only the newest request is handed to the play loop; an older routine still waiting
    // would take the same board a second time.
    StopCoroutine(waitingRoutine_);
    // Started after a failed cut too: it then idles, keeping waiting() true, until the next
    // request replaces it.
    waitingRoutine_ = StartCoroutine(WaitForPuzzle());
}

platform::Routine RuntimeGeneration::WaitForPuzzle() {
    while (!puzzleGenerator || !puzzleGenerator->puzzle)
        co_await platform::NextFrame();

    PuzzleController* board = puzzleGenerator->puzzle.get();
    const std::string boardName = board->gameObject().name();
    // A new cut of the same picture and grid is a new puzzle: nothing of the old one's play
    // (moves, hints, time) comes back with it.
    const bool continued = std::exchange(continueNext_, false);
    // The continue flag is used up only once a board has arrived, so a failed generation leaves it
    // set for the next one.
    if (clearOldSaves && !continued)
        BoardSave(engine().prefs(), boardName).Forget();
    GameController* play = gameController.get();
    if (!play)
        co_return;
    play->puzzle = board;
    // Kept in the play loop so that the next GeneratePuzzle can destroy it along with the board.
    if (generateBackground)
        play->background = board->GenerateBackground(puzzleGenerator->GetSourceImage());
    if (alignWithCamera) {
        platform::Camera* camera = FramingCamera();
        // Must come before the alignment, which centres the board on wherever the camera stands.
        if (camera && homeView_)
            camera->transform().set_position(*homeView_);
        board->AlignWithCameraCenter(camera, true, 0.0f);
    }
    play->StartPlay();
}

platform::Camera* RuntimeGeneration::FramingCamera() const {
    const GameController* play = gameController.get();
    if (play && play->gameCamera)
        return play->gameCamera.get();
    return engine().mainCamera();
}

// A second routine started on this component would make this true with no board pending.
bool RuntimeGeneration::waiting() const {
    // The waiting routine is the only routine this component runs.
    return engine().routines().RunningCount(*this) > 0;
}

// 7.9 gives 7. The label shows the number as chosen: 40 reads 40, though the cut clamps it to 35.
void RuntimeGeneration::SetRows(float amount) {
    const int n = static_cast<int>(amount);
    if (PuzzleGenerator_Runtime* generator = puzzleGenerator.get())
        generator->rows = n;
    if (platform::Text* label = rows.get())
        label->SetText(std::to_string(n));
}

void RuntimeGeneration::SetCols(float amount) {
    const int n = static_cast<int>(amount);
    if (PuzzleGenerator_Runtime* generator = puzzleGenerator.get())
        generator->cols = n;
    if (platform::Text* label = cols.get())
        label->SetText(std::to_string(n));
}

void RuntimeGeneration::Bind(platform::ComponentType& t) {
    using R = RuntimeGeneration;
    platform::AddField(t, "image", &R::image);
    platform::AddField(t, "generateBackground", &R::generateBackground);
    platform::AddField(t, "alignWithCamera", &R::alignWithCamera);
    platform::AddField(t, "clearOldSaves", &R::clearOldSaves);
    platform::AddField(t, "pathToImage", &R::pathToImage);
    platform::AddField(t, "puzzleGenerator", &R::puzzleGenerator);
    platform::AddField(t, "gameController", &R::gameController);
    // The text labels, not the numbers; those are the generator's fields of the same names.
    platform::AddField(t, "rows", &R::rows);
    platform::AddField(t, "cols", &R::cols);
    platform::AddOperation(t, "GeneratePuzzle", &R::GeneratePuzzle);
    platform::AddOperation(t, "SetRows", &R::SetRows);
    platform::AddOperation(t, "SetCols", &R::SetCols);
}

}  // namespace game
