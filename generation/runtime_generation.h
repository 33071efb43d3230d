#pragma once
// The generation screen's front-end: two sliders choose the rows and columns, a button cuts a
// new board from a picture through the runtime generator and hands it to the play loop.

#include <optional>
#include <string>

#include "core/texture.h"
#include "generation/puzzle_generator_runtime.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/ui/graphic.h"
#include "play/game_controller.h"

namespace platform {
struct ComponentType;
}

namespace game {

class RuntimeGeneration : public platform::ComponentBase<RuntimeGeneration> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "RuntimeGeneration";
    static void Bind(platform::ComponentType& t);

    // Cut when set; otherwise the picture at pathToImage is downloaded.
    platform::TexturePtr image;
    bool generateBackground = true;
    // Centre the new board in the play loop's camera and fit the camera to it.
    bool alignWithCamera = true;
    // Forget the saved state of the new board's name (all but its best time) before play
    // starts.
    bool clearOldSaves = true;
    std::string pathToImage;
    platform::Ref<PuzzleGenerator_Runtime> puzzleGenerator;
    platform::Ref<GameController> gameController;
    platform::Ref<platform::Text> rows;
    platform::Ref<platform::Text> cols;

    // Stops play, destroys the board in play and its background, and starts cutting a new
    // board; play starts again once the board exists.
    void GeneratePuzzle();
    // Slider values, truncated toward zero; the generator bounds them when it cuts.
    void SetRows(float amount);
    void SetCols(float amount);

    // A board is being waited for (a download under way or failed).
    bool waiting() const;
    // The next board keeps the saved state of its name whatever clearOldSaves says (a puzzle
    // continued); the cuts after it, "Cut again" among them, are fresh puzzles again.
    void ContinueNextCut() { continueNext_ = true; }

  private:
    // Waits until the generator's board exists, then hands it to the play loop.
    platform::Routine WaitForPuzzle();
    // The camera that frames new boards: the play loop's, else the scene's main camera.
    platform::Camera* FramingCamera() const;

    platform::RoutineHandle waitingRoutine_;
    // Where the camera stood when the first board was asked for. Every new board is centred
    // there, not wherever the player has moved the view since: saved places are world places,
    // and the same puzzle opened again must find its board where its pieces were saved.
    std::optional<platform::Vector3> homeView_;
    bool continueNext_ = false;
};

}  // namespace game
