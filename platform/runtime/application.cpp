#include "platform/runtime/application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/clock.h"
#include "core/log.h"
#include "formats/png_encoder.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/runtime/engine_script_world.h"
#include "platform/runtime/frame_loop.h"
#include "platform/scene/audio_source.h"
#include "platform/window/window.h"

namespace platform {

namespace {
EngineConfig ConfigFor(const RunOptions& o) {
    if (!o.dataDir.empty())
        SetDataRoot(o.dataDir);
    EngineConfig c;
    c.screenWidth = o.width;
    c.screenHeight = o.height;
    c.prefsFile = (PersistentDataPath() / "prefs.json").string();
    return c;
}
}  // namespace

Application::Application(RunOptions options)
    : options_(std::move(options)), engine_(std::make_unique<Engine>(ConfigFor(options_))) {
    if (options_.seed >= 0)
        FixMilliseconds(options_.seed);
}

Application::~Application() {
    // Scene objects first (their sources stop their voices), then the sound output, then GL.
    engine_.reset();
    audio_.reset();
    // view_ was built on *renderer_, and renderer_ after window_, so they go in reverse order of
    // creation.
    view_.reset();
    renderer_.reset();
    window_.reset();
}

// The application keeps ownership and lends the engine a raw pointer, which is why the destructor
// ends engine_ before audio_.
void Application::set_audio(std::unique_ptr<AudioBackend> audio) {
    audio_ = std::move(audio);
    engine_->set_audio(audio_.get());
}

void Application::FollowPixelRatio() {
    // Pixels per point: the interface is laid out in points, so a sharp screen's many pixels
    // do not shrink it (1 where the window's points are its pixels, as on most desktops).
    if (window_ && window_->width() > 0 && window_->pixelWidth() > 0) {
        const float ratio =
            static_cast<float>(window_->pixelWidth()) / static_cast<float>(window_->width());
        if (ratio != engine_->pixelRatio())
            engine_->SetScreenMetrics(ratio, engine_->safeInsets());
    }
}

bool Application::Open(std::string& error) {
    WindowSettings ws;
    ws.width = options_.width;
    ws.height = options_.height;
    ws.headless = options_.headless;
    window_ = Window::Create(ws, &error);
    if (!window_ && !options_.headless) {
        Log::Warning("No window could be opened (" + error + "); running headless instead");
        ws.headless = options_.headless = true;
        window_ = Window::Create(ws, &error);
    }
    if (!window_)
        return false;
    renderer_ = GlRenderer::Create(&Window::GetProcAddress, {}, &error);
    if (!renderer_)
        return false;
    view_ = std::make_unique<SceneView>(*renderer_);
    if (overlay_)
        view_->set_overlay(overlay_);
    engine_->SetScreenSize(window_->pixelWidth(), window_->pixelHeight());
    FollowPixelRatio();
    engine_->set_drawHook([this](Engine& e) { DrawStage(e); });
    engine_->textureUploads().set_reader([this](const Texture& texture, int x, int y, int width,
                                                int height, std::vector<Color32>& out) {
        return renderer_->ReadTexture(texture, x, y, width, height, out);
    });
    if (onOpened_)
        onOpened_(*this);
    return true;
}

std::pair<int, int> Application::pixelSize() const {
    if (!window_)
        return {options_.width, options_.height};
    return {window_->pixelWidth(), window_->pixelHeight()};
}

void Application::DrawStage(Engine& e) {
    // A window destroyed from outside has nothing left to draw into: a frame handed to the
    // driver then would be presented by its threads onto a drawable that is gone.
    if (catchingUp_ || window_->lost()) {
        frameDrawn_ = false;
        return;
    }
    const int width = window_->pixelWidth(), height = window_->pixelHeight();
    view_->UploadQueued(e);
    FrameContent& content = view_->Gather(e, width, height);
    if (window_->TakeRedrawRequest())
        e.frames().MarkChanged();
    const bool wanted = content.DecideRedraw(e);
    frameDrawn_ = wanted || !drawsOnlyChanges_;
    if (!frameDrawn_)
        return;
    view_->Draw(e, width, height);
    content.Drawn();
}

void Application::StepEngine(float dt) {
    engine_->Step(dt);
    window_->SetPointerConfined(engine_->input().pointerConfined() && !window_->headless());
}

double Application::WaitForNextFrame(std::chrono::steady_clock::time_point start) {
    using Clock = std::chrono::steady_clock;
    if (paced_) {
        // Where the driver ignores the swap interval a swap returns at once; the display shows
        // no more frames than it refreshes, so neither does the game make them.
        const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(refreshPeriod_));
        if (end - Clock::now() > std::chrono::milliseconds(1))
            std::this_thread::sleep_until(end);
    }
    if (!drawsOnlyChanges_)
        return 0.0;
    const std::optional<double> due = engine_->NextFrameDue();
    double wait = due ? *due - engine_->time().unscaledTime : kLongestSleepSeconds;
    wait = std::min(wait, kLongestSleepSeconds);
    if (wait <= 0.0005)
        return 0.0;
    const auto before = Clock::now();
    window_->WaitForEvent(wait);
    return std::chrono::duration<double>(Clock::now() - before).count();
}

void Application::HandleEvent(const InputEvent& e) {
    // Any input is drawn at once, whatever it turns out to change.
    engine_->frames().MarkChanged();
    switch (e.type) {
        case InputEventType::WindowClose:
        case InputEventType::Quit:
            closing_ = true;
            engine_->Quit();
            break;
        case InputEventType::FocusLost:
            engine_->NotifyFocus(false);
            break;
        case InputEventType::FocusGained:
            engine_->NotifyFocus(true);
            break;
        case InputEventType::WillEnterBackground:
            engine_->NotifyPause(true);
            break;
        case InputEventType::DidEnterForeground:
            engine_->NotifyPause(false);
            break;
        case InputEventType::Resized:
            engine_->SetScreenSize(e.width, e.height);
            FollowPixelRatio();
            break;
        case InputEventType::DropFile:
            if (onDrop_)
                onDrop_(e.path);
            break;
        case InputEventType::KeyDown:
            // Ctrl+Q ends the game the way closing the window does.
            if (e.key == Key::Q && e.modifiers.ctrl && !e.repeat) {
                closing_ = true;
                engine_->Quit();
            }
            break;
        case InputEventType::KeyUp:
            if (e.key == Key::F3)
                engine_->set_debugOverlay(!engine_->debugOverlay());
            break;
        default:
            break;
    }
    mapper_.Apply(e, engine_->input());
}

void Application::WriteScreenshot() {
    if (options_.screenshot.empty())
        return;
    Texture shot(window_->pixelWidth(), window_->pixelHeight(), false);
    // Makes the read come from the window's own target, not from an off-screen one that drawing
    // may have left bound.
    renderer_->BindDefaultTarget(window_->pixelWidth(), window_->pixelHeight());
    if (!renderer_->ReadPixels(0, 0, shot.width(), shot.height(), shot)) {
        Log::Error("The screenshot couldn't be read back");
        return;
    }
    // A failed write is only logged, so Run still reaches its quit steps and saves the
    // preferences.
    try {
        SavePNGFile(options_.screenshot, shot);
        Log::Info("Screenshot written to " + options_.screenshot);
    } catch (const std::exception& ex) {
        Log::Error(std::string("The screenshot couldn't be written: ") + ex.what());
    }
}

int Application::Run() {
    std::string error;
    if (!options_.script.empty()) {
        auto text = ReadTextFile(options_.script, &error);
        if (!text) {
            std::fprintf(stderr, "Can't read the input script %s: %s\n", options_.script.c_str(),
                         error.c_str());
            return 2;
        }
        auto parsed = InputScript::Parse(*text, &error);
        if (!parsed) {
            std::fprintf(stderr, "Input script %s: %s\n", options_.script.c_str(), error.c_str());
            return 2;
        }
        script_.emplace(std::move(*parsed));
    }
    if (!Open(error)) {
        std::fprintf(stderr, "Can't start the game: %s\n", error.c_str());
        return 1;
    }
    SceneManager& scenes = engine_->scenes();
    int start = options_.scene.empty() ? 0 : scenes.IndexOf(options_.scene);
    if (start < 0 || start >= scenes.sceneCount()) {
        std::fprintf(stderr, "No scene named '%s' in the build list\n", options_.scene.c_str());
        return 2;
    }
    scenes.LoadScene(start);
    scenes.ProcessPendingLoads();
    if (scenes.activeSceneIndex() != start) {
        std::fprintf(stderr, "The start scene '%s' couldn't be loaded; see the log above\n",
                     scenes.NameOf(start).c_str());
        return 1;
    }

    if (onStart_)
        onStart_(*engine_);

    using Clock = std::chrono::steady_clock;
    const bool realClock = options_.fixedStep <= 0.0f;
    paced_ = !window_->headless() && realClock;
    drawsOnlyChanges_ =
        paced_ && !script_ && options_.frames <= 0 && options_.screenshot.empty() && !inputSource_;
    refreshPeriod_ = window_->refreshPeriod();
    auto last = Clock::now();
    double slept = 0.0;  // waiting for the next frame since the last step
    std::vector<InputEvent> events;
    EngineScriptWorld world(*engine_);
    int exitCode = 0;
    long long frame = 0;
    auto frameStart = Clock::now();
    // One frame; false after the last. The frame loop decides who calls it (frame_loop.h).
    auto runFrame = [&]() -> bool {
        frameStart = Clock::now();
        if (onFrameStart_)
            onFrameStart_(*engine_, frame);
        mapper_.BeginFrame(engine_->input());
        events.clear();
        window_->PollEvents(events);
        if (script_ && !script_->failed()) {
            auto scripted = script_->Next(frame, world);
            events.insert(events.end(), scripted.begin(), scripted.end());
            if (script_->failed()) {
                Log::Error("Input script " + options_.script + ", " + script_->error());
                exitCode = 1;
                engine_->Quit();
            }
        }
        if (inputSource_)
            inputSource_(*engine_, events);
        if (slept > 0.0 && !events.empty()) {
            // The time slept goes by before the input that ended it arrives: what that input
            // starts (a fade, a glide) starts from its own first frame, not a long one.
            // Not drawn: the frame with the input follows at once and shows both.
            auto now = Clock::now();
            catchingUp_ = true;
            StepEngine(static_cast<float>(std::chrono::duration<double>(now - last).count()));
            catchingUp_ = false;
            last = now;
            slept = 0.0;
        }
        for (const InputEvent& e : events)
            HandleEvent(e);
        if (onBeforeStep_)
            onBeforeStep_(*engine_, frame);

        auto now = Clock::now();
        // A long stall (a debugger, a slow load) must not turn into one huge step; a sleep
        // while nothing moved is time that passed all the same (a countdown goes on).
        const double awake = std::chrono::duration<double>(now - last).count() - slept;
        float dt = static_cast<float>(std::clamp(awake, 0.0, 0.1) + slept);
        last = now;
        slept = 0.0;
        if (options_.fixedStep > 0.0f)
            dt = options_.fixedStep;
        StepEngine(dt);

        bool last_frame =
            (options_.frames > 0 && frame + 1 >= options_.frames) || engine_->quitRequested();
        if (last_frame)
            WriteScreenshot();
        if (frameDrawn_)
            window_->SwapBuffers();
        if (onFrame_)
            onFrame_(*engine_, frame + 1);
        if (last_frame) {
            // Frames that run out before the script has played a run that proved nothing: a
            // wait for something that never came would otherwise pass unnoticed.
            if (!engine_->quitRequested() && script_ && !script_->failed() &&
                !script_->finished()) {
                Log::Error("Input script " + options_.script + ": the run ended after " +
                           std::to_string(frame + 1) +
                           " frames (--frames) before the script did, at " + script_->Unplayed());
                exitCode = 1;
            }
            return false;
        }
        ++frame;
        return true;
    };
    auto finish = [&]() -> int {
        if (onFinish_)
            onFinish_(*engine_);
        engine_->RunQuitSteps();
        // What the game stored during the session reaches the disk when it ends.
        engine_->prefs().Save();
        return exitCode;
    };
    auto waitForNext = [&] { slept = WaitForNextFrame(frameStart); };
    return RunFrameLoop(runFrame, waitForNext, finish);
}

}  // namespace platform
