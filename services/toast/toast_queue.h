#pragma once
// The desktop's toasts: messages wait in a queue and are shown one after another, each for
// its length (about two seconds for a short one) of real time, so they also run while the
// game is paused. The overlay (toast_overlay.h) draws the one showing.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "services/toast/toasts.h"

namespace platform {

class ToastQueue : public Toasts {
  public:
    static constexpr float kShortSeconds = 2.0f;
    static constexpr float kLongSeconds = 3.5f;
    // Fade in and out at either end of a toast's time.
    static constexpr float kFadeSeconds = 0.2f;

    // clock: seconds of real time (the engine's unscaled time).
    explicit ToastQueue(std::function<float()> clock) : clock_(std::move(clock)) {}

    void Show(std::string text, ToastLength length = ToastLength::Short) override;

    struct Showing {
        std::string text;
        float opacity = 0.0f;  // 0..1, with the fades
    };
    // The toast on screen now, if any; finished ones leave the queue and the next one starts.
    const Showing* Current();
    size_t waiting() const { return queue_.size(); }
    // Every message ever shown, oldest first (tests and the debug overlay read it).
    const std::vector<std::string>& history() const { return history_; }

  private:
    struct Entry {
        std::string text;
        float seconds = kShortSeconds;
        float start = -1.0f;  // not shown yet
    };
    std::function<float()> clock_;
    std::deque<Entry> queue_;
    std::vector<std::string> history_;
    Showing showing_;
};

}  // namespace platform
