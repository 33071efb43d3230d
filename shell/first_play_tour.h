#pragma once
// The first-play tour of a level: its dialogue runs the first time only. The preference
// store remembers that it was seen (played to its end or skipped), and from then on the
// dialogue is switched off before it shows anything.
//
// Given the play loop, the tour waits until the loop plays a prepared board, so it talks over
// the pieces it talks about; on a board without a countdown the untimed messages (where their
// text is not empty) take the place of the ones that speak of the clock.

#include <string>

#include <vector>

#include "platform/scene/component.h"
#include "play/game_controller.h"
#include "shell/simple_dialog.h"

namespace platform {
struct ComponentType;
}

namespace game {

class FirstPlayTour : public platform::ComponentBase<FirstPlayTour> {
  public:
    static constexpr const char* kTypeName = "FirstPlayTour";
    static void Bind(platform::ComponentType& t);

    platform::Ref<SimpleDialog> dialog;
    // The level's play loop (the scene's own when not given); none: the dialogue starts at once.
    platform::Ref<GameController> game;
    // By message index: the words for a board without a countdown; empty keeps the message.
    std::vector<DialogMessage> untimedMessages;
    // The preference (an int, 1 once seen).
    std::string seenKey = "FirstPlayTourSeen";

    // Ends the tour as the player's Skip button does, and remembers it; for scripted runs.
    void Skip();
    bool seen() const;
    // Waiting for the board before the dialogue starts.
    bool waitingForBoard() const { return waiting_; }

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    void MarkSeen();
    bool BoardReady() const;
    void StartDialog();
    bool marked_ = false;
    bool waiting_ = false;
};

}  // namespace game
