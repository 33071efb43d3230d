#pragma once
// The first-play tour of a level: its dialogue runs the first time only. The preference
// store remembers that it was seen (played to its end or skipped), and from then on the
// dialogue is switched off before it shows anything.

#include <string>

#include "platform/scene/component.h"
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
    // The preference (an int, 1 once seen).
    std::string seenKey = "FirstPlayTourSeen";

    // Ends the tour as the player's Skip button does, and remembers it; for scripted runs.
    void Skip();
    bool seen() const;

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    void MarkSeen();
    bool marked_ = false;
};

}  // namespace game
