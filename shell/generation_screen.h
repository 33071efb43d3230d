#pragma once
// The generation screen's own widgets around the front-end: the first board is cut when the
// screen opens; while a picture is being downloaded a panel with a turning ring of dots is
// shown, and when no board is coming (the picture could not be read or cut) another panel
// says so and why; play stays off until another picture or cut succeeds. A grid lowered to
// suit a small picture is told in a toast.

#include "generation/runtime_generation.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"

namespace platform {
struct ComponentType;
}

namespace game {

class GenerationScreen : public platform::ComponentBase<GenerationScreen> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "GenerationScreen";
    static void Bind(platform::ComponentType& t);

    platform::Ref<RuntimeGeneration> frontEnd;
    // Shown while a download runs.
    platform::Ref<platform::GameObject> downloadPanel;
    // The ring: its children are the dots (images), lit one after another.
    platform::Ref<platform::GameObject> spinner;
    // Shown while the front-end waits for a board that is not coming.
    platform::Ref<platform::GameObject> failedPanel;
    // On that panel: why (too large, damaged, not a picture, a refused address, ...).
    platform::Ref<platform::Text> failedReason;
    // Dots per second the light moves on; real time, so it turns while paused too.
    float spinSpeed = 12.0f;
    bool cutOnStart = true;

    enum class Phase { Idle, Downloading, Failed };
    Phase phase() const { return phase_; }

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    Phase CurrentPhase() const;
    void ShowPhase(Phase phase);
    void TurnSpinner();

    Phase phase_ = Phase::Idle;
    bool shown_ = false;
    float spinTime_ = 0.0f;
};

// Registers the shell's components for scene files and bindings. Safe to call more than once.
void RegisterShellComponents();

}  // namespace game
