#pragma once
// Toasts: a short message shown over the game for a moment, without stopping it. A phone
// build plugs in the system's own; the desktop draws them itself (toast_queue.h).

#include <string>

namespace platform {

enum class ToastLength { Short, Long };

class Toasts {
  public:
    virtual ~Toasts() = default;
    virtual void Show(std::string text, ToastLength length = ToastLength::Short) = 0;
};

// For tests that do not look at toasts: messages go nowhere.
class NullToasts : public Toasts {
  public:
    void Show(std::string, ToastLength) override {}
};

}  // namespace platform
