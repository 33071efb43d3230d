// The browser has no X server: every query answers "not known" and nothing is watched.
#include "platform/window/x11_window_support.h"

namespace platform::x11 {

std::optional<WindowHandles> HandlesOf(SDL_Window*) {
    return std::nullopt;
}

bool RealSize(const WindowHandles&, int&, int&) {
    return false;
}

bool WindowManagerDoesFullscreen(const WindowHandles&) {
    return false;
}

// No handles are ever given out, so nothing waits on an X connection.
bool WaitForEvent(const WindowHandles&, double) {
    return false;
}

LostWindowWatch::LostWindowWatch(const WindowHandles& handles) : handles_(handles) {}

LostWindowWatch::~LostWindowWatch() = default;

// Never installed, so never lost.
bool LostWindowWatch::lost() const {
    return installed_;
}

void LostWindowWatch::Inspect(const SDL_Event&) {}

}  // namespace platform::x11
