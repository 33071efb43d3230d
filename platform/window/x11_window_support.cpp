/*
 * Asks the X server directly about the game's window, and notices when another client destroys it.
 * HandlesOf comes first: the display and window id it returns feed the other calls, and it gives
 * nothing when SDL runs on another driver. A LostWindowWatch learns of the loss in two ways, from
 * X errors caught by OnXError and from destroy events passed to Inspect; both set the same
 * process-wide flag, which lost() reads.
 */
#include "platform/window/x11_window_support.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#endif

#include <algorithm>
#include <atomic>

namespace platform::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib has one error handler per process, so what it needs is process-wide too.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> windowLost{false};
XErrorHandler previousHandler = nullptr;

// Once the window is lost, BadWindow and BadDrawable errors about other resources are swallowed
// too, since what was made from it can go with it. Other errors go on to the handler installed
// before; Xlib's default one ends the process.
int OnXError(Display* display, XErrorEvent* error) {
    const unsigned long watched = watchedWindow.load();
    const bool aboutTheWindow = watched != 0 && error->resourceid == watched;
    const bool goneKind = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (goneKind && (aboutTheWindow || windowLost.load())) {
        windowLost.store(true);
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

Display* DisplayOf(const WindowHandles& h) {
    return static_cast<Display*>(h.display);
}

}  // namespace

std::optional<WindowHandles> HandlesOf(SDL_Window* window) {
    if (!window)
        return std::nullopt;
    SDL_SysWMinfo info;
    // SDL reads this version to learn the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return WindowHandles{info.info.x11.display, info.info.x11.window};
}

bool RealSize(const WindowHandles& h, int& width, int& height) {
    XWindowAttributes attributes;
    // A failed request leaves both sizes untouched; while a watch is installed, its BadWindow
    // error reaches OnXError.
    if (!XGetWindowAttributes(DisplayOf(h), h.window, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return width > 0 && height > 0;
}

bool WindowManagerDoesFullscreen(const WindowHandles& h) {
    Display* display = DisplayOf(h);
    const Window root = DefaultRootWindow(display);
    // A window manager that follows the freedesktop rules names a window of its own on the
    // root window and lists the states it supports.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    // The lookups above create nothing, so None means no client has named that atom yet and no
    // manager can be listing it.
    if (check == None || supported == None || fullscreen == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) != Success ||
        !data || count == 0) {
        if (data)
            XFree(data);
        return false;
    }
    XFree(data);
    data = nullptr;

    bool found = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        // Xlib returns 32-bit items as an array of longs, the size of an Atom, so the list can be
        // read in place.
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == fullscreen;
    }
    if (data)
        XFree(data);
    return found;
}

bool WaitForEvent(const WindowHandles& h, double seconds) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        return true;
    Display* display = DisplayOf(h);
    // Sends what is queued and reads what the server has already sent.
    if (XPending(display) > 0)
        return true;
    // poll sees just the socket, so events already read by SDL or Xlib had to be ruled out first.
    // A wait of 0.016 seconds becomes 16 ms; a negative one becomes 0 and does not block.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    const int ms = static_cast<int>(std::clamp(seconds * 1000.0, 0.0, 1.0e6));
    return poll(&connection, 1, ms) > 0;
}

LostWindowWatch::LostWindowWatch(const WindowHandles& handles) : handles_(handles) {
    // One watch at a time: a second one stays uninstalled and its lost() remains false.
    if (!handles_.display || watchedWindow.load() != 0)
        return;
    windowLost.store(false);
    watchedWindow.store(handles_.window);
    previousHandler = XSetErrorHandler(OnXError);
    installed_ = true;
    // The window's destruction arrives as an X event; SDL hands those on only when asked.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

LostWindowWatch::~LostWindowWatch() {
    if (!installed_)
        return;
    // Errors of requests already sent still reach this handler.
    XSync(DisplayOf(handles_), False);
    XSetErrorHandler(previousHandler);
    previousHandler = nullptr;
    // Zero marks the place as free, so a later watch can install itself.
    watchedWindow.store(0);
    windowLost.store(false);
}

bool LostWindowWatch::lost() const {
    return installed_ && windowLost.load();
}

void LostWindowWatch::Inspect(const SDL_Event& event) {
    if (!installed_ || event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == handles_.window)
        windowLost.store(true);
}

#else

// Without SDL's X11 driver no handles are given out, so Window takes its paths that need no X
// server.
std::optional<WindowHandles> HandlesOf(SDL_Window*) {
    return std::nullopt;
}
bool RealSize(const WindowHandles&, int&, int&) {
    return false;
}
bool WindowManagerDoesFullscreen(const WindowHandles&) {
    return false;
}
bool WaitForEvent(const WindowHandles&, double) {
    return true;
}
LostWindowWatch::LostWindowWatch(const WindowHandles& handles) : handles_(handles) {}
LostWindowWatch::~LostWindowWatch() = default;
bool LostWindowWatch::lost() const {
    return false;
}
void LostWindowWatch::Inspect(const SDL_Event&) {}

#endif

}  // namespace platform::x11
