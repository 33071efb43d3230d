/*
 * Decides on creation whether a level's dialogue is switched off for good, held back or left to
 * run. A held dialogue stays disabled while OnFrame polls the board, then gets its final texts and
 * is enabled. Reaching the end or skipping writes the preference that the next creation reads.
 */
#include "shell/first_play_tour.h"

#include <algorithm>

#include "platform/scene/registry.h"

#include "platform/prefs.h"
#include "shell/level_loading_screen.h"

namespace game {

bool FirstPlayTour::seen() const {
    return engine().prefs().GetInt(seenKey, 0) == 1;
}

void FirstPlayTour::OnCreate() {
    // Before the dialogue's first frame, so nothing of it ever shows.
    if (seen()) {
        // Stops OnFrame from writing the preference again.
        marked_ = true;
        if (SimpleDialog* d = dialog.get())
            d->set_enabled(false);
        return;
    }
    if (!game)
        game = engine().FindObjectOfType<GameController>();
    // Held back until the board is laid out; the dialogue pauses the game, and the play loop
    // would wait for it.
    if (SimpleDialog* d = dialog.get(); d && game) {
        d->set_enabled(false);
        waiting_ = true;
    }
}

bool FirstPlayTour::BoardReady() const {
    // Not while the level's loading screen still covers the board.
    if (const auto* loading = engine().FindObjectOfType<LevelLoadingScreen>();
        loading && loading->covering())
        return false;
    const GameController* loop = game.get();
    // Without a play loop there is no board to wait for.
    if (!loop)
        return true;
    const PuzzleController* board = loop->puzzle.get();
    return loop->enabled() && board && board->IsPrepared();
}

void FirstPlayTour::StartDialog() {
    waiting_ = false;
    SimpleDialog* d = dialog.get();
    if (!d)
        return;
    const GameController* loop = game.get();
    if (loop && loop->timer <= 0.0f) {
        // The shorter list sets the bound: with 5 messages and 3 untimed ones, only indexes 0 to 2
        // can change.
        const size_t n = std::min(untimedMessages.size(), d->messages.size());
        for (size_t i = 0; i < n; ++i) {
            if (!untimedMessages[i].text.empty())
                d->messages[i].text = untimedMessages[i].text;
        }
    }
    // Enabled after the texts are swapped, so the first message already shows its final words.
    d->set_enabled(true);
}

void FirstPlayTour::OnFrame() {
    if (waiting_ && BoardReady())
        StartDialog();
    SimpleDialog* d = dialog.get();
    // A message index of 0 or more is required too, so finished() alone never marks the tour as
    // seen.
    if (!marked_ && d && d->currentMessage() >= 0 && d->finished())
        MarkSeen();
}

// Clearing waiting_ first keeps OnFrame from starting the dialogue later, when the board becomes
// ready.
void FirstPlayTour::Skip() {
    waiting_ = false;
    if (SimpleDialog* d = dialog.get(); d && d->enabled())
        d->SkipDialog();
    MarkSeen();
}

void FirstPlayTour::MarkSeen() {
    marked_ = true;
    engine().prefs().SetInt(seenKey, 1);
}

void FirstPlayTour::Bind(platform::ComponentType& t) {
    platform::AddField(t, "dialog", &FirstPlayTour::dialog);
    platform::AddField(t, "seenKey", &FirstPlayTour::seenKey);
    platform::AddField(t, "game", &FirstPlayTour::game);
    platform::AddField(t, "untimedMessages", &FirstPlayTour::untimedMessages);
    platform::AddOperation(t, "Skip", &FirstPlayTour::Skip);
}

}  // namespace game
