#pragma once
// One engine context: the scene objects, the frame loop, time, input, routines, the
// preference store and scene loading. Tests make a fresh Engine each; the application makes
// one for its whole run.

#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/log.h"
#include "platform/scene/debug_draw.h"
#include "platform/scene/frame_schedule.h"
#include "platform/scene/game_object.h"
#include "platform/scene/input.h"
#include "platform/scene/object_remap.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/texture_uploads.h"
#include "platform/scene/time.h"
#include "platform/text/translator.h"
#include "platform/ui/screen_form.h"

namespace platform {

class Camera;
class Renderer;
class PreferenceStore;
class AudioBackend;
class SaveFailures;

// What a layer above the engine hangs on it (the device's services): owned by the engine,
// kept until after the scene's objects are gone, and polled at the start of every frame.
class EngineExtension {
  public:
    virtual ~EngineExtension() = default;
    virtual void Poll() = 0;
};

struct EngineConfig {
    int screenWidth = 1280;
    int screenHeight = 720;
    // Where the preference store lives; empty: no file (an in-memory store).
    std::string prefsFile;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- objects
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroy takes effect at the end of the frame; handles test empty from then on.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // A copy of the object with its children and components, references inside the copy
    // pointing into the copy; placed under parent (the original's parent when null).
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // The first active object with that name, in creation order.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_) {
            if (o->destroyed() || !o->activeInHierarchy())
                continue;
            if (T* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    void DontDestroyOnLoad(GameObject* object);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    HandleTable& handles() { return handles_; }

    // --- frame
    // One frame with the given real frame time in seconds.
    void Step(float unscaledDeltaTime);
    // The drawing stage between the late step and the end-of-frame routines.
    void set_drawHook(std::function<void(Engine&)> hook) { drawHook_ = std::move(hook); }
    void DrawDebug(DebugDraw& draw);
    bool debugOverlay() const { return debugOverlay_; }
    void set_debugOverlay(bool on) {
        debugOverlay_ = on;
        frames_.MarkChanged();
    }
    // Whether frames must be drawn and when the next is due (platform/scene/frame_schedule.h).
    FrameSchedule& frames() { return frames_; }
    const FrameSchedule& frames() const { return frames_; }
    // Whether the frame being made must be drawn: something shown has changed.
    bool NeedsRedraw() const { return frames_.NeedsRedraw() || debugOverlay_; }
    // When the next frame must be made, in unscaled seconds (Time::unscaledTime): now while
    // anything moves or is under way, the earliest wake-up asked for (by a component or a
    // routine waiting for seconds) otherwise, none when only an event can change anything.
    std::optional<double> NextFrameDue() const;
    // Something shown changes at that game time (Time::time): a frame is made by then, unless
    // the game is paused. Asked again each frame while it lasts.
    void WakeAtGameTime(float gameTime);

    // --- application
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Runs every component's quit step (once).
    void RunQuitSteps();
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);

    // --- services
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    InputState& input() { return input_; }
    RoutineScheduler& routines() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    // Textures to upload ahead of their first drawing, a share per frame.
    TextureUploadQueue& textureUploads() { return textureUploads_; }
    PreferenceStore& prefs() { return *prefs_; }
    // The language of the run's texts.
    Translator& translator() { return translator_; }
    const Translator& translator() const { return translator_; }
    // Saves that did not reach the disk: told to the player, tried again at the next save.
    SaveFailures& saveFailures() { return *saveFailures_; }
    // The device's services live here; services/device_services.h reaches them as
    // Devices(engine). None until a layer above installs them.
    EngineExtension* extension() const { return extension_.get(); }
    void set_extension(std::unique_ptr<EngineExtension> extension) {
        extension_ = std::move(extension);
    }
    // The sound output; none: sources stay silent.
    AudioBackend* audio() const { return audio_; }
    void set_audio(AudioBackend* backend) { audio_ = backend; }
    // What the game shares across the scene loads of this run (the level chosen, the levels
    // open, ...): one object of the game's type, made on first use and gone with the engine,
    // so a fresh engine is a fresh run.
    template <class T>
    T& runState() {
        if (!runState_) {
            runState_ = std::make_shared<T>();
            runStateType_ = &typeid(T);
        }
        assert(*runStateType_ == typeid(T) && "an engine holds one kind of run state");
        return *static_cast<T*>(runState_.get());
    }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);
    // Pixels per point of the screen (1 on the desktop) and the edges the device covers; the
    // user interface is laid out in points and kept off those edges.
    float pixelRatio() const { return pixelRatio_; }
    const SafeInsets& safeInsets() const { return safeInsets_; }
    void SetScreenMetrics(float pixelRatio, const SafeInsets& insets);

    // The camera tagged "MainCamera" that is active, else the first active camera.
    Camera* mainCamera() const;
    void RegisterCamera(Camera* camera);
    void UnregisterCamera(Camera* camera);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void RegisterRenderer(Renderer* renderer);
    void UnregisterRenderer(Renderer* renderer);
    const std::vector<Renderer*>& renderers() const { return renderers_; }

    // Counts the changes to what lists kept from frame to frame are built from: objects
    // made or destroyed, made active or inactive, given a parent; components added,
    // switched on or off, destroyed. Such a list is built again when it moves.
    uint64_t hierarchyRevision() const { return hierarchyRevision_; }
    void MarkHierarchyChanged() { ++hierarchyRevision_; }
    // The renderers whose pose, sprite, colour, order or material changed since the frame's
    // sprite list last took them (each once), so that it updates only those.
    void MarkRendererChanged(Renderer& renderer);
    const std::vector<Renderer*>& changedRenderers() const { return changedRenderers_; }
    void ClearChangedRenderers();
    // How often the list was cleared: a reader that did not clear it last missed changes.
    uint64_t changedRenderersTaken() const { return changedRenderersTaken_; }

    // Runs fn for a component step, logging an exception with the object's name.
    template <class Fn>
    void Guard(Component& c, const char* step, Fn&& fn);

  private:
    friend class GameObject;
    friend class SceneManager;
    void OnComponentAttached(Component* c);
    void FlushDestroyQueue();
    void DestroyNow(GameObject* object);
    // Replaces the scene: destroys every object not kept across loads.
    void ClearScene();
    GameObject* CloneTree(const GameObject& original, GameObject* parent, ObjectRemap& remap);

    HandleTable handles_;
    Time time_;
    InputState input_;
    RoutineScheduler scheduler_;
    SceneManager scenes_;
    TextureUploadQueue textureUploads_;
    FrameSchedule frames_;
    std::unique_ptr<PreferenceStore> prefs_;
    Translator translator_;
    // Before the objects, so that it outlives them.
    std::unique_ptr<SaveFailures> saveFailures_;
    std::unique_ptr<EngineExtension> extension_;
    std::shared_ptr<void> runState_;
    const std::type_info* runStateType_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; the frame walks this list
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    uint64_t hierarchyRevision_ = 0;
    std::vector<Renderer*> changedRenderers_;
    uint64_t changedRenderersTaken_ = 0;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::function<void(Engine&)> drawHook_;
    AudioBackend* audio_ = nullptr;  // owned by the application
    int screenWidth_, screenHeight_;
    float pixelRatio_ = 1.0f;
    SafeInsets safeInsets_;
    bool quitRequested_ = false;
    bool quitStepsRun_ = false;
    bool debugOverlay_ = false;
};

template <class Fn>
void Engine::Guard(Component& c, const char* step, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + step + " of " + c.name() + ": " + e.what());
    }
}

}  // namespace platform
