// Countdown, hints, the loss, resetting and restarting, and the play state kept in the
// preference store next to the board's own progress.

#include <cmath>

#include "board/save_keys.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace game {

void GameController::Load() {
    PuzzleController* board = puzzle.get();
    if (!board)
        return;
    const std::string n = BoardName();
    const BoardSaveKeys keys(n);
    board->LoadProgress(n);
    LoadStats();
    platform::PreferenceStore& prefs = engine().prefs();
    if (prefs.HasKey(keys.hints)) {
        remainingHints = prefs.GetInt(keys.hints);
        if (platform::Text* label = hintCounterUI.get())
            label->text = platform::FormatInt(remainingHints);
    } else {
        platform::Log::Info("No saved data found for: " + keys.hints);
        remainingHints = hintLimit;
    }
    if (prefs.HasKey(keys.timer)) {
        remainingTime = prefs.GetFloat(keys.timer);
    } else {
        platform::Log::Info("No saved data found for: " + keys.timer);
        remainingTime = timer;
    }
    playStateLoaded = true;
}

void GameController::Save() {
    PuzzleController* board = puzzle.get();
    if (!board || !playStateLoaded)
        return;
    const std::string n = BoardName();
    const BoardSaveKeys keys(n);
    board->SaveProgress(n);
    SaveStats();
    platform::PreferenceStore& prefs = engine().prefs();
    prefs.SetInt(keys.hints, remainingHints);
    prefs.SetFloat(keys.timer, timerTime - engine().time().time);
}

void GameController::SaveAndWrite() {
    Save();
    engine().prefs().Save();
}

void GameController::OnQuit() {
    SaveAndWrite();
}

// A phone ends a game in the background without a quit, and a crash never quits: keep the
// saved state as fresh as the last time the player looked away.
void GameController::OnPause(bool paused) {
    if (paused)
        SaveAndWrite();
}

void GameController::OnFocus(bool focused) {
    if (!focused)
        SaveAndWrite();
}

void GameController::ProcessTimer() {
    if (timer <= 0.0f)
        return;
    const float now = engine().time().time;
    if (timerTime < now) {
        PlayMusic(musicLose, false);
        if (platform::GameObject* lose = loseUI.get())
            lose->SetActive(true);
        gameFinished = true;
        return;
    }
    if (platform::Text* label = timerCounterUI.get()) {
        // Whole seconds are rounded before they are split into minutes, so 299.5 s left
        // reads 5:00, never 4:60.
        const float r = timerTime - now;
        const int total = static_cast<int>(std::floor(r + 0.5f));
        label->text = platform::Format("{0:0}:{1:00}", total / 60, total % 60);
    }
}

void GameController::ShowHint() {
    PuzzleController* board = puzzle.get();
    if (!board)
        return;
    if (remainingHints != 0) {
        // A hint is a step of its own: it can be taken back like a drop.
        board->BeginStep();
        board->ReturnPiece(-1, -1.0f);
        board->EndStep();
        ++stats_.hintsUsed;
        if (remainingHints > 0)
            --remainingHints;
    }
    if (platform::Text* label = hintCounterUI.get())
        label->text = platform::FormatInt(remainingHints);
    PlaySound(soundAssemble);
}

void GameController::ShowHintCounter() {
    platform::Text* label = hintCounterUI.get();
    if (!label)
        return;
    label->gameObject().SetActive(remainingHints > 0);
    label->text = platform::FormatInt(remainingHints);
}

void GameController::ResetPuzzle() {
    PuzzleController* board = puzzle.get();
    if (!board)
        return;
    platform::Engine& e = engine();
    e.time().timeScale = 0.0f;
    const std::string n = BoardName();
    board->ResetProgress(n);
    remainingHints = hintLimit;
    timerTime = e.time().time + timer;
    const BoardSaveKeys keys(n);
    e.prefs().SetInt(keys.hints, hintLimit);
    e.prefs().SetFloat(keys.timer, timer);
    ForgetStats();
    playStateLoaded = true;
    ShowHintCounter();
    board->DecomposePuzzle(false, nullptr);
    e.time().timeScale = 1.0f;
}

void GameController::Restart() {
    platform::Engine& e = engine();
    e.time().timeScale = 1.0f;
    if (PuzzleController* board = puzzle.get()) {
        const std::string n = BoardName();
        const BoardSaveKeys keys(n);
        // The scene is loaded again at the end of the frame: the pieces stay where they are
        // until then, only their saved progress goes.
        board->ForgetProgress(n);
        ForgetStats();
        e.prefs().SetInt(keys.hints, hintLimit);
        e.prefs().SetFloat(keys.timer, timer);
        // Until the scene starts again there is nothing to save: a save now would bring the
        // forgotten progress back.
        playStateLoaded = false;
    }
    e.scenes().LoadScene(e.scenes().activeSceneIndex());
}

void GameController::LoadLevel(int _levelId) {
    engine().time().timeScale = 1.0f;
    engine().scenes().LoadScene(_levelId);
}

void GameController::SwitchPuzzle(PuzzleController* _puzzle, platform::Renderer* _background) {
    if (_puzzle && _puzzle != puzzle.get())
        StartPuzzle(_puzzle);
    if (_background && _background != background.get())
        PrepareBackground(_background);
}

}  // namespace game
