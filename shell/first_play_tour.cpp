/*
 * Lets a dialogue play once, using a stored preference as its memory. OnCreate disables the
 * dialogue if the preference is set; otherwise OnFrame waits for its end, or Skip cuts it short,
 * and both record it through MarkSeen.
 */
#include "shell/first_play_tour.h"

#include "platform/scene/registry.h"

#include "platform/prefs.h"

namespace game {

bool FirstPlayTour::seen() const {
    return engine().prefs().GetInt(seenKey, 0) == 1;
}

void FirstPlayTour::OnCreate() {
    // Before the dialogue's first frame, so nothing of it ever shows.
    if (seen()) {
        marked_ = true;
        if (SimpleDialog* d = dialog.get())
            d->set_enabled(false);
    }
}

void FirstPlayTour::OnFrame() {
    SimpleDialog* d = dialog.get();
    // marked_ keeps the preference from being written again every frame, and the message test
    // demands a current message before finished() counts.
    if (!marked_ && d && d->currentMessage() >= 0 && d->finished())
        MarkSeen();
}

void FirstPlayTour::Skip() {
    // A disabled dialogue is left alone, but the tour is still recorded as seen.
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
    platform::AddOperation(t, "Skip", &FirstPlayTour::Skip);
}

}  // namespace game
