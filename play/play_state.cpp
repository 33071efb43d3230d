// Countdown, hints, the loss, resetting and restarting, and the play state kept in the
// preference store next to the board's own progress.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "board/board_save.h"
#include "core/log.h"
#include "formats/format.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace game {

namespace {

void WarnDamaged(const std::string& key, const std::string& what) {
    platform::Log::Warning("Saved value " + key + " " + what);
}

}  // namespace

void GameController::Load() {
    PuzzleController* board = puzzle.get();
    if (!board)
        return;
    const std::string n = BoardName();
    board->LoadProgress(n);
    // A board that opens finished was solved in an earlier play: its win is not told again.
    const bool solvedBefore =
        board->IsPrepared() && board->movedPieces.empty() && !board->pieces.empty();
    if (aids_.statistics)
        aids_.statistics->Load(engine().prefs(), n, solvedBefore);
    aids_.BoardLoaded(*this);
    const BoardSaveReader saved(engine().prefs(), n);
    if (const std::optional<int> hints = saved.HintsLeft()) {
        remainingHints = LoadedHints(saved.keys().hints, *hints);
        if (platform::Text* label = hintCounterUI.get())
            label->text = platform::FormatInt(remainingHints);
    } else {
        remainingHints = hintLimit;
    }
    if (const std::optional<float> time = saved.TimeLeft()) {
        remainingTime = LoadedTime(saved.keys().timer, *time);
    } else {
        remainingTime = timer;
    }
    playStateLoaded = board;
    stepSaving_.ListenTo(board);
}

// The store is outside data: a count the board never hands out (above its limit, or any
// count on a board with unlimited hints) starts the board with its own hints.
int GameController::LoadedHints(const std::string& key, int saved) const {
    const bool fits = hintLimit < 0 ? saved < 0 : saved >= 0 && saved <= hintLimit;
    if (fits)
        return saved;
    WarnDamaged(key, "(" + platform::FormatInt(saved) + ") is outside this board's " +
                         (hintLimit < 0 ? "unlimited hints"
                                        : "limit of " + platform::FormatInt(hintLimit)) +
                         "; the board starts with its own hints");
    return hintLimit;
}

// More time than the countdown gives, or a value that is no time at all, is damage; time that
// ran out stays run out, at most one countdown's length ago.
float GameController::LoadedTime(const std::string& key, float saved) const {
    if (!std::isfinite(saved)) {
        WarnDamaged(key, "(" + platform::FormatFloat(saved) +
                             ") is not a time; the board starts with its own time");
        return timer;
    }
    if (timer <= 0.0f)
        return saved;
    if (saved > timer) {
        WarnDamaged(key, "(" + platform::FormatFloat(saved) + ") is more than this board's " +
                             platform::FormatFloat(timer) + " seconds; kept to " +
                             platform::FormatFloat(timer));
        return timer;
    }
    return std::max(saved, -timer);
}

void GameController::Save() {
    PuzzleController* board = puzzle.get();
    if (!board || board != playStateLoaded.get())
        return;
    const std::string n = BoardName();
    board->SaveProgress(n);
    if (aids_.statistics)
        aids_.statistics->Save(engine().prefs(), n);
    BoardSave(engine().prefs(), n)
        .WriteHintsAndTime(remainingHints,
                           gameFinished ? timeLeftAtEnd : timerTime - engine().time().time);
}

void GameController::SaveSoon() {
    stepSaving_.timer.Stepped(engine().time().unscaledTime);
}

void GameController::SaveAndWrite() {
    stepSaving_.timer.Cancel();
    Save();
    engine().prefs().Save();
}

void GameController::OnQuit() {
    SaveAndWrite();
}

void GameController::OnSceneUnload() {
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
        // The clock reads what is left, not the length it showed before the first frame.
        if (platform::Text* label = timerCounterUI.get())
            label->text = platform::Format("{0:0}:{1:00}", 0, 0);
        PlayMusic(musicLose, false);
        if (platform::GameObject* lose = loseUI.get())
            lose->SetActive(true);
        gameFinished = true;
        timeLeftAtEnd = timerTime - now;
        return;
    }
    if (platform::Text* label = timerCounterUI.get()) {
        // Whole seconds are rounded before they are split into minutes, so 299.5 s left
        // reads 5:00, never 4:60.
        const float r = timerTime - now;
        const int total = std::max(0, static_cast<int>(std::floor(r + 0.5f)));
        // Runs every frame: the text is made in place and written only when the second turns.
        char digits[24];
        char* end = std::to_chars(digits, digits + 16, total / 60).ptr;
        *end++ = ':';
        *end++ = static_cast<char>('0' + total % 60 / 10);
        *end++ = static_cast<char>('0' + total % 10);
        const std::string_view shown(digits, static_cast<size_t>(end - digits));
        if (label->text != shown)
            label->text.assign(shown);
        // Nothing else may move: the frame that shows the next second, or the end, is asked
        // for (a moment after, so that the rounding above has turned too).
        const float turn = timerTime - (static_cast<float>(total) - 0.5f);
        engine().WakeAtGameTime(std::min(turn, timerTime) + 0.01f);
    }
}

void GameController::ShowHint() {
    PuzzleController* board = puzzle.get();
    if (!board)
        return;
    if (remainingHints != 0) {
        // A hint is a step of its own: it can be taken back like a drop.
        board->BeginStep(StepKind::Hint);
        board->ReturnPiece(-1, -1.0f);
        board->EndStep(StepKind::Hint);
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
    BoardSave(e.prefs(), n).StartAfresh(hintLimit, timer);
    if (aids_.statistics)
        aids_.statistics->Forget();
    aids_.BoardForgotten(*this);
    playStateLoaded = board;
    stepSaving_.ListenTo(board);
    SaveSoon();
    ShowHintCounter();
    board->DecomposePuzzle(false, nullptr);
    e.time().timeScale = 1.0f;
}

void GameController::Restart() {
    platform::Engine& e = engine();
    e.time().timeScale = 1.0f;
    if (PuzzleController* board = puzzle.get()) {
        // The scene is loaded again at the end of the frame: the pieces stay where they are
        // until then, only their saved progress goes.
        board->ForgetProgress(BoardName());
        BoardSave(e.prefs(), BoardName()).StartAfresh(hintLimit, timer);
        if (aids_.statistics)
            aids_.statistics->Forget();
        aids_.BoardForgotten(*this);
        // Until the scene starts again there is nothing to save: a save now would bring the
        // forgotten progress back.
        playStateLoaded = {};
        stepSaving_.timer.Cancel();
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
