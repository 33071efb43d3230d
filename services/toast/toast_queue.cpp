/*
 * Show only appends to the queue; all timing happens in Current, which starts the front toast,
 * drops those that have run out and works out the fade.
 */
#include "services/toast/toast_queue.h"

#include <algorithm>

namespace platform {

void ToastQueue::Show(std::string text, ToastLength length) {
    history_.push_back(text);
    Entry e;
    e.text = std::move(text);
    e.seconds = length == ToastLength::Long ? kLongSeconds : kShortSeconds;
    queue_.push_back(std::move(e));
}

const ToastQueue::Showing* ToastQueue::Current() {
    const float now = clock_ ? clock_() : 0.0f;
    while (!queue_.empty()) {
        Entry& front = queue_.front();
        if (front.start < 0.0f)
            front.start = now;
        float age = now - front.start;
        if (age < front.seconds) {
            // The smallest ramp wins: a short toast gives min(1, 0.5, 9.5) = 0.5 at 0.1 s, and 0.5
            // again at 1.9 s.
            float fade = std::min({1.0f, age / kFadeSeconds, (front.seconds - age) / kFadeSeconds});
            showing_.text = front.text;
            showing_.opacity = std::clamp(fade, 0.0f, 1.0f);
            return &showing_;
        }
        // The next toast starts when this one ends, not when somebody looks.
        float ended = front.start + front.seconds;
        // ended is worked out first, since front dangles after this.
        queue_.pop_front();
        if (!queue_.empty())
            queue_.front().start = ended;
    }
    return nullptr;
}

}  // namespace platform
