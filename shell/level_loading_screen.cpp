/*
 * Holds a cover over the level until its board is prepared or a time limit passes, then takes it
 * away in two steps. OnCreate raises the cover and starts the clock; OnFrame polls the board,
 * fills the bar and sets filled_, and its next call lowers the cover. Once covering_ is false,
 * OnFrame does nothing more.
 */
#include "shell/level_loading_screen.h"

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace game {

float LevelLoadingProgress(bool sceneOpened, bool boardReady) {
    if (boardReady)
        return 1.0f;
    return sceneOpened ? 0.9f : 0.0f;
}

void LevelLoadingScreen::OnCreate() {
    // A reference that is already set wins over the search.
    if (!game)
        game = engine().FindObjectOfType<GameController>();
    covering_ = true;
    since_ = engine().time().unscaledTime;
    Show(LevelLoadingProgress(true, false));
}

bool LevelLoadingScreen::BoardReady() const {
    const GameController* loop = game.get();
    const PuzzleController* board = loop ? loop->puzzle.get() : nullptr;
    // Without a play loop there is no board to wait for, so this is true; a loop without a board
    // counts as not ready.
    return !loop || (board && board->IsPrepared());
}

void LevelLoadingScreen::Show(float progress) {
    if (platform::GameObject* s = screen.get())
        s->SetActive(covering_);
    if (platform::Slider* b = bar.get())
        b->set_value(progress);
}

void LevelLoadingScreen::OnFrame() {
    if (!covering_)
        return;
    // Tested before the board, so the full bar set in one frame stays up until the next.
    if (filled_) {
        // The full bar has been drawn once: the board is there to be seen.
        covering_ = false;
        Show(1.0f);
        return;
    }
    const bool ready = BoardReady();
    if (!ready && engine().time().unscaledTime - since_ < giveUpSeconds) {
        Show(LevelLoadingProgress(true, false));
        return;
    }
    if (!ready)
        platform::Log::Warning("The level's board was not ready after " +
                               std::to_string(static_cast<int>(giveUpSeconds)) +
                               " s; the loading screen gives way");
    filled_ = true;
    Show(1.0f);
}

void LevelLoadingScreen::Bind(platform::ComponentType& t) {
    using L = LevelLoadingScreen;
    platform::AddField(t, "screen", &L::screen);
    platform::AddField(t, "bar", &L::bar);
    platform::AddField(t, "game", &L::game);
    platform::AddField(t, "giveUpSeconds", &L::giveUpSeconds);
}

}  // namespace game
