#include "shell/generation_screen.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"
#include "platform/ui/graphic.h"

namespace game {

void GenerationScreen::OnFirstFrame() {
    ShowPhase(CurrentPhase());
    RuntimeGeneration* cutter = frontEnd.get();
    if (!cutter || !cutOnStart)
        return;
    // This screen starts play through the front-end; the play loop's own delayed start would
    // switch it on before any board exists.
    if (GameController* play = cutter->gameController.get())
        play->StopAllCoroutines();
    // A picture dropped before this first frame is already being cut; cutting again would
    // fetch it a second time.
    if (cutter->waiting())
        return;
    cutter->GeneratePuzzle();
}

void GenerationScreen::OnFrame() {
    const Phase now = CurrentPhase();
    if (!shown_ || now != phase_)
        ShowPhase(now);
    if (phase_ == Phase::Downloading)
        TurnSpinner();
}

GenerationScreen::Phase GenerationScreen::CurrentPhase() const {
    const RuntimeGeneration* cutter = frontEnd.get();
    if (!cutter)
        return Phase::Idle;
    const PuzzleGenerator_Runtime* generator = cutter->puzzleGenerator.get();
    if (generator && generator->pendingDownloads() > 0)
        return Phase::Downloading;
    // Still waiting with nothing under way and no board made: nothing is coming. (A board made
    // this frame is handed over on the next one.)
    if (cutter->waiting() && !(generator && generator->puzzle))
        return Phase::Failed;
    return Phase::Idle;
}

void GenerationScreen::ShowPhase(Phase phase) {
    phase_ = phase;
    shown_ = true;
    if (platform::GameObject* panel = downloadPanel.get())
        panel->SetActive(phase == Phase::Downloading);
    if (platform::GameObject* panel = failedPanel.get())
        panel->SetActive(phase == Phase::Failed);
    spinTime_ = 0.0f;
}

void GenerationScreen::TurnSpinner() {
    platform::GameObject* ring = spinner.get();
    if (!ring)
        return;
    const auto& dots = ring->transform().children();
    if (dots.empty())
        return;
    spinTime_ += engine().time().unscaledDeltaTime;
    const float count = static_cast<float>(dots.size());
    const float head = std::fmod(spinTime_ * spinSpeed, count);
    for (size_t i = 0; i < dots.size(); ++i) {
        auto* dot = dots[i]->gameObject().GetComponent<platform::Image>();
        if (!dot)
            continue;
        // The lit dot is full; the ones behind it fade out as a tail.
        float behind = head - static_cast<float>(i);
        if (behind < 0.0f)
            behind += count;
        dot->color.a = std::max(0.15f, 1.0f - behind / count * 1.4f);
    }
}

void GenerationScreen::RemapReferences(const platform::ObjectRemap& remap) {
    remap.Remap(frontEnd);
    remap.Remap(downloadPanel);
    remap.Remap(spinner);
    remap.Remap(failedPanel);
}

void RegisterShellComponents() {
    static const bool registered = [] {
        RegisterGenerationComponents();
        auto& registry = platform::ComponentRegistry::Instance();
        using S = GenerationScreen;
        auto& s = registry.Register<S>("GenerationScreen");
        platform::AddField(s, "frontEnd", &S::frontEnd);
        platform::AddField(s, "downloadPanel", &S::downloadPanel);
        platform::AddField(s, "spinner", &S::spinner);
        platform::AddField(s, "failedPanel", &S::failedPanel);
        platform::AddField(s, "spinSpeed", &S::spinSpeed);
        platform::AddField(s, "cutOnStart", &S::cutOnStart);
        return true;
    }();
    (void)registered;
}

}  // namespace game
