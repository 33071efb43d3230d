/*
 * Collects device events into state that holds for one frame. BeginFrame must run before the
 * frame's events, since it wipes the one-frame marks they set; held keys, the held primary button
 * and unfinished touches carry over.
 */
#include "platform/scene/input.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

void InputState::BeginFrame() {
    // A claim sets 2, so it reads 1 after the next BeginFrame and lapses at the second.
    if (keysClaimed_ > 0)
        --keysClaimed_;
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.deltaPosition = Vector2(0.0f);
        t.phase = TouchPhase::Stationary;
        t.began = false;
    }
    primaryPressed_ = primaryReleased_ = false;
    typed_.clear();
    pressed_.clear();
    released_.clear();
    wheel_ = 0.0f;
}

int InputState::touchCount() const {
    return static_cast<int>(std::count_if(touches_.begin(), touches_.end(), [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }));
}

// Valid n runs from 0 to touchCount() - 1, otherwise it throws. The reference lasts only until
// touches are added or dropped.
const Touch& InputState::GetTouch(int n) const {
    for (const Touch& t : touches_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            continue;
        if (n-- == 0)
            return t;
    }
    throw std::out_of_range("GetTouch: no touch " + std::to_string(n));
}

// Skips ended touches, so a finger that lifts and lands again within one frame gets a second
// entry.
Touch* InputState::FindTouch(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended)
            return &t;
    }
    return nullptr;
}

void InputState::TouchDown(int fingerId, Vector2 position) {
    // A repeated down for a finger already on the screen counts as a move, keeping one live entry
    // per finger.
    if (Touch* t = FindTouch(fingerId)) {
        TouchMove(fingerId, position);
        (void)t;
        return;
    }
    touches_.push_back({fingerId, position, Vector2(0.0f), TouchPhase::Began, true});
}

void InputState::TouchMove(int fingerId, Vector2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t)
        return;
    // Adds up several moves in a frame: from x 10 to 13 to 18 gives 8.
    t->deltaPosition += position - t->position;
    t->position = position;
    // Began is kept, so a touch that lands and moves in one frame still reads as new.
    if (t->phase != TouchPhase::Began)
        t->phase = TouchPhase::Moved;
}

void InputState::TouchUp(int fingerId) {
    if (Touch* t = FindTouch(fingerId))
        t->phase = TouchPhase::Ended;
}

void InputState::MarkFromWheel(int fingerId, bool fromWheel) {
    if (Touch* t = FindTouch(fingerId))
        t->fromWheel = fromWheel;
}

// Only changes count; a press and release within one frame leave both marks set.
void InputState::SetPrimary(bool held) {
    if (held && !primaryHeld_)
        primaryPressed_ = true;
    if (!held && primaryHeld_)
        primaryReleased_ = true;
    primaryHeld_ = held;
}

void InputState::KeyDown(Key key) {
    // Tested before the insert, so key repeat does not count as a new press.
    if (!held_.count(key))
        pressed_.insert(key);
    held_.insert(key);
}

void InputState::KeyUp(Key key) {
    if (held_.erase(key))
        released_.insert(key);
}

}  // namespace platform
