#pragma once
// What the window needs of the X server itself, where SDL's view of an X11 window can be
// wrong:
// - the window's real size (without a window manager SDL reports the size it asked for,
//   not the one the window has);
// - whether a window manager will make a window fullscreen at all;
// - a window destroyed by another client (a window-closing tool, a window manager giving
//   up on it): Xlib's default reaction to the errors that follow ends the process at once,
//   so the game could neither save nor end cleanly;
// - waiting for the next event: SDL's own wait wakes itself by sending an event to the
//   window, which fails with an X error that ends the process once the window is gone.
// On other video drivers every query answers "not known" and nothing is installed.

#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace platform::x11 {

struct WindowHandles {
    void* display = nullptr;  // Display*
    unsigned long window = 0;
};

// The X11 display and window of an SDL window on the x11 video driver.
std::optional<WindowHandles> HandlesOf(SDL_Window* window);

// The size the X server gives the window, in pixels.
bool RealSize(const WindowHandles& handles, int& width, int& height);

// True when a running window manager announces the fullscreen window state.
bool WindowManagerDoesFullscreen(const WindowHandles& handles);

// Sleeps until the X server has something for the display or SDL has a queued event, at most
// seconds. Returns whether something arrived. Events stay queued for SDL to read.
bool WaitForEvent(const WindowHandles& handles, double seconds);

// While one exists, X errors about the watched window (it was destroyed under us) are
// noted instead of ending the process; other errors go to the handler that was there
// before. One window at a time: Xlib keeps a single error handler per process.
class LostWindowWatch {
  public:
    explicit LostWindowWatch(const WindowHandles& handles);
    ~LostWindowWatch();
    LostWindowWatch(const LostWindowWatch&) = delete;
    LostWindowWatch& operator=(const LostWindowWatch&) = delete;

    // The window was destroyed by someone else (its destruction was reported, or an error
    // said it is gone).
    bool lost() const;
    // Looks at one SDL event for the window's destruction; SDL passes X events on as
    // system events once they are switched on.
    void Inspect(const SDL_Event& event);

  private:
    WindowHandles handles_;
    bool installed_ = false;
};

}  // namespace platform::x11
