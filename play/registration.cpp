// The names by which scene files and UI bindings reach the play components.

#include "platform/scene/registry.h"
#include "play/camera_controller.h"
#include "play/game_controller.h"

namespace game {

namespace {

// An object argument of a binding: the component itself, or the first one on an object.
template <class T>
T* ComponentArg(const platform::OperationArg& arg) {
    const auto* ref = std::get_if<platform::Ref<platform::Object>>(&arg);
    platform::Object* o = ref ? ref->get() : nullptr;
    if (T* t = dynamic_cast<T*>(o))
        return t;
    if (auto* go = dynamic_cast<platform::GameObject*>(o))
        return go->GetComponent<T>();
    return nullptr;
}

void RegisterGameController(platform::ComponentRegistry& registry) {
    using G = GameController;
    auto& t = registry.Register<G>("GameController");
    platform::AddField(t, "control", &G::control);
    platform::AddField(t, "gameCamera", &G::gameCamera);
    platform::AddField(t, "puzzle", &G::puzzle);
    platform::AddField(t, "background", &G::background);
    platform::AddField(t, "adjustBackground", &G::adjustBackground);
    platform::AddField(t, "backgroundTransparency", &G::backgroundTransparency);
    platform::AddField(t, "pauseUI", &G::pauseUI);
    platform::AddField(t, "winUI", &G::winUI);
    platform::AddField(t, "loseUI", &G::loseUI);
    platform::AddField(t, "hintCounterUI", &G::hintCounterUI);
    platform::AddField(t, "timerCounterUI", &G::timerCounterUI);
    platform::AddField(t, "musicToggleUI", &G::musicToggleUI);
    platform::AddField(t, "soundToggleUI", &G::soundToggleUI);
    platform::AddField(t, "musicPlayer", &G::musicPlayer);
    platform::AddField(t, "musicMain", &G::musicMain);
    platform::AddField(t, "musicWin", &G::musicWin);
    platform::AddField(t, "musicLose", &G::musicLose);
    platform::AddField(t, "soundPlayer", &G::soundPlayer);
    platform::AddField(t, "soundGrab", &G::soundGrab);
    platform::AddField(t, "soundDrop", &G::soundDrop);
    platform::AddField(t, "soundAssemble", &G::soundAssemble);
    platform::AddField(t, "timer", &G::timer);
    platform::AddField(t, "hintLimit", &G::hintLimit);
    platform::AddField(t, "invertRules", &G::invertRules);

    platform::AddOperation(t, "Pause", &G::Pause);
    platform::AddOperation(t, "ShowHint", &G::ShowHint);
    platform::AddOperation(t, "ResetPuzzle", &G::ResetPuzzle);
    platform::AddOperation(t, "Restart", &G::Restart);
    platform::AddOperation(t, "LoadLevel", &G::LoadLevel);
    platform::AddOperation(t, "Save", &G::Save);
    platform::AddOperation(t, "Load", &G::Load);
    platform::AddOperation(t, "ProcessTimer", &G::ProcessTimer);
    platform::AddOperation(t, "ShowBackground", &G::ShowBackground);
    platform::AddOperation(t, "AdjustBackground", &G::AdjustBackground);
    platform::AddOperation(t, "LoadAudioActivity", &G::LoadAudioActivity);
    platform::AddOperation(t, "SetMusicActive", &G::SetMusicActive);
    platform::AddOperation(t, "SetSoundActive", &G::SetSoundActive);
    t.operations["StartPuzzle"] = [](platform::Component& c, const platform::OperationArg& a) {
        static_cast<G&>(c).StartPuzzle(ComponentArg<PuzzleController>(a));
    };
    // One argument per binding: the board; its background stays as it is.
    t.operations["SwitchPuzzle"] = [](platform::Component& c, const platform::OperationArg& a) {
        static_cast<G&>(c).SwitchPuzzle(ComponentArg<PuzzleController>(a), nullptr);
    };
    t.operations["PrepareBackground"] = [](platform::Component& c,
                                           const platform::OperationArg& a) {
        static_cast<G&>(c).PrepareBackground(ComponentArg<platform::Renderer>(a));
    };
}

void RegisterCameraController(platform::ComponentRegistry& registry) {
    using C = CameraController;
    auto& t = registry.Register<C>("CameraController");
    platform::AddField(t, "zoomSpeed", &C::zoomSpeed);
    platform::AddField(t, "zoomLimits", &C::zoomLimits);
    platform::AddField(t, "doubleClickZooming", &C::doubleClickZooming);
    platform::AddField(t, "disableZooming", &C::disableZooming);
    platform::AddField(t, "panLimits", &C::panLimits);
    platform::AddField(t, "disablePanning", &C::disablePanning);
    platform::AddField(t, "controlledCamera", &C::controlledCamera);
    platform::AddOperation(t, "ReturnCamera", &C::ReturnCamera);
}

}  // namespace

void RegisterPlayComponents() {
    static const bool registered = [] {
        auto& registry = platform::ComponentRegistry::Instance();
        RegisterGameController(registry);
        RegisterCameraController(registry);
        return true;
    }();
    (void)registered;
}

namespace {
// Scene files may name the types before any play code runs.
const bool kRegisteredAtStart = (RegisterPlayComponents(), true);
}  // namespace

}  // namespace game
