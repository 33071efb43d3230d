#include "shell/generation_screen.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"
#include "services/device_services.h"
#include "platform/ui/graphic.h"
#include "shell/generation_bar.h"

namespace game {

void GenerationScreen::OnFirstFrame() {
    ShowPhase(CurrentPhase());
    RuntimeGeneration* cutter = frontEnd.get();
    if (!cutter || !cutOnStart)
        return;
    // The front-end stops play, its delayed start included, and starts it with the new board.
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
    // Looked at every frame: a second picture may fail for another reason without the panel
    // closing in between.
    if (platform::Text* reason = failedReason.get(); reason && phase_ == Phase::Failed) {
        const RuntimeGeneration* cutter = frontEnd.get();
        const PuzzleGenerator_Runtime* generator = cutter ? cutter->puzzleGenerator.get() : nullptr;
        std::string text = generator ? platform::PictureProblemText(generator->failure()) : "";
        if (reason->text != text)
            reason->text = std::move(text);
    }
    if (RuntimeGeneration* cutter = frontEnd.get()) {
        if (PuzzleGenerator_Runtime* generator = cutter->puzzleGenerator.get()) {
            if (std::string notice = generator->TakeNotice(); !notice.empty())
                platform::Devices(engine()).toasts().Show(std::move(notice), platform::ToastLength::Long);
        }
    }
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

void GenerationScreen::Bind(platform::ComponentType& t) {
    using S = GenerationScreen;
    platform::AddField(t, "frontEnd", &S::frontEnd);
    platform::AddField(t, "downloadPanel", &S::downloadPanel);
    platform::AddField(t, "spinner", &S::spinner);
    platform::AddField(t, "failedPanel", &S::failedPanel);
    platform::AddField(t, "failedReason", &S::failedReason);
    platform::AddField(t, "spinSpeed", &S::spinSpeed);
    platform::AddField(t, "cutOnStart", &S::cutOnStart);
}

void RegisterShellComponents() {
    static const bool registered = [] {
        RegisterGenerationComponents();
        platform::RegisterComponent<GenerationScreen>();
        platform::RegisterComponent<GenerationBar>();
        return true;
    }();
    (void)registered;
}

}  // namespace game
