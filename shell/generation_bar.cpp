/*
 * Switches the screen's top bar between two groups of objects, the play tools and the cutting
 * tools. OnFrame works out the wanted state and ShowTools compares it with shown_, so the tools
 * are touched only on a change. A new cut is offered through OfferCut, at once or after
 * ConfirmCutAgain; it sets choosing_, which keeps the cutting tools up over an unfinished board
 * until CutAndPlay clears it.
 */
#include "shell/generation_bar.h"

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace game {

// Also false when the loop or its board is unset, the loop is disabled, or the board is inactive
// in the scene.
bool GenerationBar::boardInProgress() const {
    const GameController* loop = game.get();
    const PuzzleController* board = loop ? loop->puzzle.get() : nullptr;
    return loop && loop->enabled() && board && board->IsPrepared() &&
           board->gameObject().activeInHierarchy() && !loop->isGameFinished();
}

void GenerationBar::OnFirstFrame() {
    if (platform::GameObject* panel = confirmPanel.get())
        panel->SetActive(false);
    ShowTools(boardInProgress());
}

void GenerationBar::OnFrame() {
    ShowTools(boardInProgress() && !choosing_);
}

void GenerationBar::ShowTools(bool playing) {
    const int want = playing ? 1 : 0;
    // shown_ starts at -1, which equals neither 0 nor 1, so the first call sets both groups
    // whatever state the scene gave them.
    if (want == shown_)
        return;
    shown_ = want;
    for (const auto& tool : playTools) {
        if (platform::GameObject* go = tool.get())
            go->SetActive(playing);
    }
    for (const auto& tool : cutTools) {
        if (platform::GameObject* go = tool.get())
            go->SetActive(!playing);
    }
}

void GenerationBar::AskCutAgain() {
    platform::GameObject* panel = confirmPanel.get();
    // Without a panel to ask with, the cutting tools are offered straight away.
    if (boardInProgress() && panel) {
        panel->SetActive(true);
        return;
    }
    OfferCut();
}

void GenerationBar::ConfirmCutAgain() {
    if (platform::GameObject* panel = confirmPanel.get())
        panel->SetActive(false);
    OfferCut();
}

void GenerationBar::KeepPlaying() {
    if (platform::GameObject* panel = confirmPanel.get())
        panel->SetActive(false);
}

void GenerationBar::OfferCut() {
    // Asked from the pause panel: the panel closes and time runs while the grid is chosen.
    if (GameController* loop = game.get(); loop && engine().time().timeScale <= 0.0f)
        loop->Pause();
    // Without this the next OnFrame would find the old board still in progress and bring the play
    // tools back.
    choosing_ = true;
    ShowTools(false);
}

void GenerationBar::CutAndPlay() {
    choosing_ = false;
    if (RuntimeGeneration* cut = frontEnd.get())
        cut->GeneratePuzzle();
}

void GenerationBar::Bind(platform::ComponentType& t) {
    using B = GenerationBar;
    platform::AddField(t, "game", &B::game);
    platform::AddField(t, "frontEnd", &B::frontEnd);
    platform::AddField(t, "playTools", &B::playTools);
    platform::AddField(t, "cutTools", &B::cutTools);
    platform::AddField(t, "confirmPanel", &B::confirmPanel);
    platform::AddOperation(t, "AskCutAgain", &B::AskCutAgain);
    platform::AddOperation(t, "ConfirmCutAgain", &B::ConfirmCutAgain);
    platform::AddOperation(t, "KeepPlaying", &B::KeepPlaying);
    platform::AddOperation(t, "CutAndPlay", &B::CutAndPlay);
}

}  // namespace game
