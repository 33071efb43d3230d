#pragma once
// The game's window and its OpenGL context, or, headless, SDL's offscreen video driver with
// an EGL context (Mesa draws it in software), so tests and CI draw the same frames a window
// shows. The context is current on the creating thread after Create.
//
// Context choice: desktop OpenGL 2.1 (compatibility) first, then OpenGL ES 2.0; on phones
// ES 2.0 only. The renderer's shaders run on both.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/input_events.h"
#include "platform/window/x11_window_support.h"

struct SDL_Window;

namespace platform {

enum class GlContextPreference { Auto, Desktop, Es };

struct WindowSettings {
    std::string title = "Jigsaw";
    int width = 1280, height = 720;  // window size in points; headless: pixels
    bool headless = false;
    bool vsync = true;  // ignored headless: nothing waits for a display
    bool resizable = true;
    bool fullscreen = false;
    bool highDpi = true;
    bool f11TogglesFullscreen = true;
    GlContextPreference context = GlContextPreference::Auto;
};

class Window {
  public:
    // Returns nullptr and sets *error when SDL's video or a GL context cannot be had.
    static std::unique_ptr<Window> Create(const WindowSettings& settings,
                                          std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool headless() const { return headless_; }
    // SDL's video driver in use ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;
    // Size in points (window coordinates) and of the drawable in pixels; they differ on
    // high-DPI screens.
    int width() const { return windowWidth_; }
    int height() const { return windowHeight_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    float aspect() const {
        return pixelHeight_ > 0 ? static_cast<float>(pixelWidth_) / pixelHeight_ : 1.0f;
    }

    // The GL context: "OpenGL ES 3.2 Mesa ..." or "4.5 (Compatibility Profile) Mesa ...".
    const std::string& glVersion() const { return glVersion_; }
    const std::string& glRenderer() const { return glRenderer_; }
    bool glIsEs() const { return glEs_; }
    // Loader for GlRenderer::Create (SDL_GL_GetProcAddress).
    static void* GetProcAddress(const char* name);
    void MakeCurrent();
    void SwapBuffers();

    // Appends the events since the last call. Handles F11 (fullscreen) itself when
    // settings asked for it; the events are still reported. A Resized event comes whenever
    // the drawable's real size has changed since the last one (SDL's own size events can
    // be missing or wrong, as on X11 without a window manager), and a window destroyed by
    // someone else comes as WindowClose, once.
    void PollEvents(std::vector<InputEvent>& out);
    // Sleeps until an event arrives or the time is up (seconds); the event stays queued for
    // PollEvents. Returns whether one arrived.
    bool WaitForEvent(double seconds);
    // The window was shown, uncovered or changed since the last call: what it shows must be
    // drawn again, changed or not.
    bool TakeRedrawRequest();
    // Seconds between two refreshes of the display the window is on (a 60 Hz display when the
    // display does not say).
    double refreshPeriod() const;

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    // Keeps the mouse pointer inside the window (while playing).
    void SetPointerConfined(bool on);
    bool pointerConfined() const { return confined_; }
    void SetTitle(const std::string& title);
    // Changes the window size (headless: the off-screen surface keeps the size it was made
    // with, and so do the reported sizes).
    void SetSize(int width, int height);

    // The window was destroyed by someone else; nothing is drawn to it any more.
    bool lost() const { return lostWatch_ && lostWatch_->lost(); }

  private:
    Window() = default;
    bool Open(const WindowSettings& settings, std::string* error);
    // Reads the sizes: the drawable's from the GL surface or the X server where SDL's
    // figures can be wrong, SDL's otherwise.
    void RefreshSizes();
    // Fullscreen by hand: a borderless window over the whole display, for an X server
    // whose window manager (if any) does not make windows fullscreen.
    void SetCoveringDisplay(bool on);

    SDL_Window* window_ = nullptr;  // owned; SDL's handles are released in the destructor
    void* context_ = nullptr;       // SDL_GLContext, owned
    bool videoInitialised_ = false;
    bool headless_ = false;
    bool fullscreen_ = false;
    bool confined_ = false;
    bool f11Toggles_ = true;
    int windowWidth_ = 0, windowHeight_ = 0, pixelWidth_ = 0, pixelHeight_ = 0;
    // The drawable size the last Resized event (or the opening) reported.
    int reportedWidth_ = 0, reportedHeight_ = 0;
    std::optional<x11::WindowHandles> x11_;
    std::unique_ptr<x11::LostWindowWatch> lostWatch_;
    bool lostReported_ = false;
    bool redrawRequested_ = false;
    bool coveringDisplay_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    std::string glVersion_, glRenderer_;
    bool glEs_ = false;
    void (*finish_)() = nullptr;  // this context's glFinish
};

}  // namespace platform
