#pragma once
// The generation screen's top bar follows the play: while a board of one's own picture is
// played it holds the same tools as a level's (the placed / total counter, the time played,
// Gather, Find, Undo, Redo, Edges), and the cutting controls (columns, rows, "Cut and play")
// step aside; they come back when no board is being played (before the first cut, while one
// is cut, once it is finished), and when the player chooses to cut again: while a board is in
// progress that asks first, then the bar offers the grid and "Cut and play" over the board.

#include <vector>

#include "generation/runtime_generation.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "play/game_controller.h"

namespace platform {
struct ComponentType;
}

namespace game {

class GenerationBar : public platform::ComponentBase<GenerationBar> {
  public:
    static constexpr const char* kTypeName = "GenerationBar";
    static void Bind(platform::ComponentType& t);

    platform::Ref<GameController> game;
    platform::Ref<RuntimeGeneration> frontEnd;
    // Shown while a board is played; shown while none is.
    std::vector<platform::Ref<platform::GameObject>> playTools;
    std::vector<platform::Ref<platform::GameObject>> cutTools;
    // The question asked before a board in progress is cut again.
    platform::Ref<platform::GameObject> confirmPanel;

    // A board is being played and not finished.
    bool boardInProgress() const;
    // For the pause panel's "Cut again": asks first while a board is in progress, then offers
    // the cutting controls.
    void AskCutAgain();
    // The question's answers.
    void ConfirmCutAgain();
    void KeepPlaying();
    // For "Cut and play": cuts with the grid chosen.
    void CutAndPlay();
    // The cutting controls are offered over a board in progress.
    bool choosing() const { return choosing_; }

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void ShowTools(bool playing);
    void OfferCut();
    bool choosing_ = false;
    int shown_ = -1;  // -1: not yet, 0: cutting tools, 1: play tools
};

}  // namespace game
