#pragma once
// The application: a window (or the headless surface), the renderer, the sound output and
// one engine, driven frame by frame. Device events and replayed script input go through the
// pointer mapper into the engine's input; the window's focus and background changes reach
// the components; the last frame can be written as a PNG.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/input/input_script.h"
#include "platform/input/pointer_mapper.h"
#include "platform/runtime/run_options.h"
#include "platform/scene/engine.h"
#include "platform/view/scene_view.h"

namespace platform {

class Window;
class GlRenderer;

class Application {
  public:
    explicit Application(RunOptions options);
    ~Application();

    Engine& engine() { return *engine_; }
    const RunOptions& options() const { return options_; }
    // The scene view, once the window is open (null before).
    SceneView* view() { return view_.get(); }
    // The window's size in pixels.
    std::pair<int, int> pixelSize() const;
    // Called once the window, the renderer and the scene view exist, before the start scene
    // loads (the device's services bind the screen capture to the view here).
    void set_onOpened(std::function<void(Application&)> fn) { onOpened_ = std::move(fn); }
    // Screen overlays (the UI) drawn over the cameras.
    void set_overlay(SceneView::OverlaySource source) { overlay_ = std::move(source); }
    // A file dropped on the window.
    void set_onDropFile(std::function<void(const std::string&)> fn) { onDrop_ = std::move(fn); }
    // Installed once the window exists: gives the application the sound output to own.
    void set_audio(std::unique_ptr<AudioBackend> audio);
    // Input of the game's own making (a built-in player), asked for once a frame after the
    // device's and the script's events.
    using InputSource = std::function<void(Engine&, std::vector<InputEvent>&)>;
    void set_inputSource(InputSource source) { inputSource_ = std::move(source); }
    // Called after the last frame, before the quit steps.
    void set_onFinish(std::function<void(Engine&)> fn) { onFinish_ = std::move(fn); }
    // Called after each frame is shown, with the count of frames run so far (benchmarks).
    void set_onFrame(std::function<void(Engine&, long long)> fn) { onFrame_ = std::move(fn); }
    // Called at the start of every frame, before the window's events are read (tests push
    // device events here).
    void set_onFrameStart(std::function<void(Engine&, long long frame)> fn) {
        onFrameStart_ = std::move(fn);
    }
    // Called once the start scene is loaded, before the first frame.
    void set_onStart(std::function<void(Engine&)> fn) { onStart_ = std::move(fn); }
    // Called each frame after the input is read and before the engine steps, with the
    // frame's number: benchmarks and tests inject input or measure here.
    void set_onBeforeStep(std::function<void(Engine&, long long)> fn) {
        onBeforeStep_ = std::move(fn);
    }

    // Opens the window, loads the start scene and runs until the game quits, the window
    // closes or --frames is reached. Returns the process exit code.
    int Run();

    // A frame is drawn only when what it shows has changed, and between changes the loop
    // sleeps until an event or the next moment something is due. Only in a window on the real
    // clock with nobody driving it (no script, frame count, screenshot or built-in player):
    // every other run draws every frame it makes, as tests and benchmarks expect.
    bool drawsOnlyChanges() const { return drawsOnlyChanges_; }
    // Longest sleep without a frame: whatever changes what is shown without saying so (a
    // thread's answer polled by a component) shows within this.
    static constexpr double kLongestSleepSeconds = 0.25;

  private:
    bool Open(std::string& error);
    void HandleEvent(const InputEvent& e);
    void WriteScreenshot();
    // The drawing stage: uploads, gathers what the frame shows and draws it when it must.
    void DrawStage(Engine& engine);
    // Tells the engine how many pixels make a point of the window.
    void FollowPixelRatio();
    // Steps the engine by dt (drawing the frame when it must, see DrawStage).
    void StepEngine(float dt);
    // Sleeps out the rest of the display's period of a frame begun at start, and, drawing
    // only changes, on until an event or the next frame due. Returns the seconds slept
    // waiting for that.
    double WaitForNextFrame(std::chrono::steady_clock::time_point start);

    RunOptions options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SceneView> view_;
    std::unique_ptr<AudioBackend> audio_;
    std::optional<InputScriptPlayer> script_;
    InputSource inputSource_;
    PointerMapper mapper_;
    SceneView::OverlaySource overlay_;
    std::function<void(const std::string&)> onDrop_;
    std::function<void(Engine&)> onFinish_;
    std::function<void(Engine&, long long)> onFrame_;
    std::function<void(Engine&, long long)> onFrameStart_;
    std::function<void(Engine&)> onStart_;
    std::function<void(Application&)> onOpened_;
    std::function<void(Engine&, long long)> onBeforeStep_;
    bool closing_ = false;
    bool drawsOnlyChanges_ = false;
    bool paced_ = false;  // frames no faster than the display, whatever the swap does
    double refreshPeriod_ = 1.0 / 60.0;
    bool frameDrawn_ = false;
    bool catchingUp_ = false;  // stepping over a sleep, before the input that ended it
};

}  // namespace platform
