#include "platform/window/window.h"

#include <algorithm>
#include <cstring>

#include <EGL/egl.h>
#include <SDL.h>

#include "core/log.h"
#include "platform/window/sdl_event_translation.h"

namespace platform {

namespace {
struct ContextAttempt {
    int profile;  // 0: let the driver choose (desktop compatibility)
    int major, minor;
    const char* name;
};

bool OnPhone() {
    const char* p = SDL_GetPlatform();
    return std::strcmp(p, "Android") == 0 || std::strcmp(p, "iOS") == 0;
}

std::vector<ContextAttempt> Attempts(GlContextPreference preference) {
    const ContextAttempt desktop{0, 2, 1, "OpenGL 2.1"};
    const ContextAttempt es{SDL_GL_CONTEXT_PROFILE_ES, 2, 0, "OpenGL ES 2.0"};
    if (preference == GlContextPreference::Es || OnPhone())
        return {es};
    if (preference == GlContextPreference::Desktop)
        return {desktop};
    return {desktop, es};
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
    std::unique_ptr<Window> w(new Window());
    if (!w->Open(settings, error))
        return nullptr;
    return w;
}

bool Window::Open(const WindowSettings& settings, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    headless_ = settings.headless;
    f11Toggles_ = settings.f11TogglesFullscreen;
    if (headless_) {
        // Overrides SDL_VIDEODRIVER too: headless must not open a display by accident.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            const char* current = SDL_GetCurrentVideoDriver();
            if (current && std::strcmp(current, "offscreen") != 0) {
                return fail(std::string("headless run asked for, but SDL video is already "
                                        "running on the ") +
                            current + " driver");
            }
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // Touches are reported as touches; the mouse never pretends to be a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail(std::string("SDL video could not start: ") + SDL_GetError());
    }
    videoInitialised_ = true;

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen && !headless_)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = settings.width > 0 ? settings.width : 1280;
    const int height = settings.height > 0 ? settings.height : 720;

    std::string reasons;
    for (const ContextAttempt& attempt : Attempts(settings.context)) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, attempt.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attempt.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.minor);
        // The EGL surface is made with the window, so each context kind gets a new window.
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            reasons += std::string(attempt.name) + ": window: " + SDL_GetError() + "; ";
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_)
            break;
        reasons += std::string(attempt.name) + ": " + SDL_GetError() + "; ";
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_)
        return fail("no OpenGL context could be made (" + reasons + ")");
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(settings.vsync && !headless_ ? 1 : 0);
    fullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;

    using GetString = const unsigned char* (*)(unsigned int);
    finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString) {
        const char* v = reinterpret_cast<const char*>(getString(0x1F02));  // GL_VERSION
        const char* r = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
        glVersion_ = v ? v : "";
        glRenderer_ = r ? r : "";
    }
    glEs_ = glVersion_.rfind("OpenGL ES", 0) == 0;
    if (!headless_) {
        x11_ = x11::HandlesOf(window_);
        if (x11_)
            lostWatch_ = std::make_unique<x11::LostWindowWatch>(*x11_);
    }
    RefreshSizes();
    reportedWidth_ = pixelWidth_;
    reportedHeight_ = pixelHeight_;
    return true;
}

Window::~Window() {
    if (confined_ && window_ && !lost())
        SDL_SetWindowGrab(window_, SDL_FALSE);
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    // After the window: destroying a window that is already gone raises errors too.
    lostWatch_.reset();
    if (videoInitialised_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::WaitForEvent(double seconds) {
    if (x11_)
        return x11::WaitForEvent(*x11_, seconds);
    const int ms = static_cast<int>(std::clamp(seconds * 1000.0, 0.0, 1.0e6));
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

bool Window::TakeRedrawRequest() {
    const bool requested = redrawRequested_;
    redrawRequested_ = false;
    return requested;
}

double Window::refreshPeriod() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void Window::SwapBuffers() {
    if (!lost())
        SDL_GL_SwapWindow(window_);
    // Off screen, a swap waits for nothing and a software GL may keep queueing frames
    // without drawing them, until the next upload into a texture they use draws them all at
    // once. Finishing each frame here keeps its cost in its own frame, as a display would.
    if (headless_ && finish_)
        finish_();
}

namespace {
// The size of the surface the current GL context draws to, when it is an EGL surface (the
// headless driver, and GL ES windows).
bool CurrentEglSurfaceSize(int& width, int& height) {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return false;
    EGLint w = 0, h = 0;
    if (!eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
        !eglQuerySurface(display, surface, EGL_HEIGHT, &h) || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}
}  // namespace

void Window::RefreshSizes() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) {
        pixelWidth_ = windowWidth_;
        pixelHeight_ = windowHeight_;
    }
    // SDL reports the size it asked for, which the surface need not have: without a window
    // manager an X window stays as it was when SDL makes it "fullscreen", and the headless
    // surface never changes size. Drawing and layout follow the real surface.
    int w = 0, h = 0;
    if (lost())
        return;
    if (x11_ && x11::RealSize(*x11_, w, h)) {
        // SDL on X11 measures windows in pixels.
        windowWidth_ = pixelWidth_ = w;
        windowHeight_ = pixelHeight_ = h;
    } else if (CurrentEglSurfaceSize(w, h) && (w != pixelWidth_ || h != pixelHeight_)) {
        const float sx = pixelWidth_ > 0 ? static_cast<float>(windowWidth_) / pixelWidth_ : 1.0f;
        const float sy = pixelHeight_ > 0 ? static_cast<float>(windowHeight_) / pixelHeight_ : 1.0f;
        pixelWidth_ = w;
        pixelHeight_ = h;
        windowWidth_ = static_cast<int>(static_cast<float>(w) * sx + 0.5f);
        windowHeight_ = static_cast<int>(static_cast<float>(h) * sy + 0.5f);
    }
}

void Window::PollEvents(std::vector<InputEvent>& out) {
    const Uint32 myId = SDL_GetWindowID(window_);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (lostWatch_)
            lostWatch_->Inspect(ev);
        if (ev.type == SDL_WINDOWEVENT && ev.window.windowID != myId)
            continue;
        // Shown, exposed, moved, resized, restored: the window's pixels may be gone.
        if (ev.type == SDL_WINDOWEVENT)
            redrawRequested_ = true;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // Reported below, from the real size, once the queue is empty.
            continue;
        }
        PixelMapping mapping{windowWidth_, windowHeight_, pixelWidth_, pixelHeight_};
        std::optional<InputEvent> e = TranslateSdlEvent(ev, mapping);
        if (ev.type == SDL_DROPFILE || ev.type == SDL_DROPTEXT)
            SDL_free(ev.drop.file);
        if (!e)
            continue;
        if (e->type == InputEventType::KeyDown && e->key == Key::F11 && !e->repeat && f11Toggles_) {
            ToggleFullscreen();
        }
        out.push_back(std::move(*e));
    }
    if (lost()) {
        // Destroyed by another client: the game ends as when its close button is pressed.
        if (!lostReported_) {
            lostReported_ = true;
            InputEvent close;
            close.type = InputEventType::WindowClose;
            out.push_back(close);
        }
        return;
    }
    // Every frame: a size change need not come with an event of its own.
    RefreshSizes();
    if (pixelWidth_ != reportedWidth_ || pixelHeight_ != reportedHeight_) {
        reportedWidth_ = pixelWidth_;
        reportedHeight_ = pixelHeight_;
        InputEvent resized;
        resized.type = InputEventType::Resized;
        resized.width = pixelWidth_;
        resized.height = pixelHeight_;
        out.push_back(resized);
    }
}

void Window::SetFullscreen(bool on) {
    if (headless_) {
        fullscreen_ = on;
        return;
    }
    if (x11_ && (on ? !x11::WindowManagerDoesFullscreen(*x11_) : coveringDisplay_)) {
        SetCoveringDisplay(on);
    } else if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Fullscreen could not be switched: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    RefreshSizes();
}

void Window::SetCoveringDisplay(bool on) {
    if (on == coveringDisplay_)
        return;
    if (on) {
        SDL_Rect display;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
            Log::Warning(std::string("Fullscreen could not be switched: ") + SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    coveringDisplay_ = on;
}

void Window::SetPointerConfined(bool on) {
    if (confined_ == on)
        return;
    confined_ = on;
    if (!headless_ && !lost())
        SDL_SetWindowGrab(window_, on ? SDL_TRUE : SDL_FALSE);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    SDL_SetWindowSize(window_, width, height);
    RefreshSizes();
}

}  // namespace platform
