/*
 * Owns the scene's objects, runs the frame and carries out creation, cloning and destruction.
 * objects_ owns the objects and they own their components; the component, camera and renderer
 * lists hold plain pointers that must be removed before their targets are freed. Step() drives the
 * component steps, routines, drawing, queued destruction and scene loads in a fixed order.
 * Destroy() only queues, and FlushDestroyQueue() does the work later, so pointers stay valid while
 * steps run. Vacated component slots become null rather than being erased, which keeps the index
 * loops steady.
 */
#include "platform/scene/engine.h"

#include <algorithm>

#include "platform/prefs.h"
#include "platform/save_failures.h"
#include "platform/scene/camera.h"
#include "platform/scene/registry.h"
#include "platform/scene/renderer.h"

namespace platform {

Engine::Engine(EngineConfig config)
    : scheduler_(time_),
      scenes_(*this),
      prefs_(std::make_unique<PreferenceStore>(config.prefsFile)),
      saveFailures_(std::make_unique<SaveFailures>(nullptr, [this] { return time_.unscaledTime; })),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight) {
    // Every reported preference save goes to the failure list, with a retry that calls Save()
    // again. That retry reports through this same hook, and SaveFailures then only records the
    // result instead of starting another round.
    prefs_->set_onSaved([this](bool saved, const std::string&) {
        saveFailures_->Saved("the preferences", saved, [this] { return prefs_->Save(); });
    });
}

Engine::~Engine() {
    // Objects go first, while the scheduler and the handle table they refer to still exist.
    for (auto& o : objects_) {
        for (auto& c : o->components_)
            scheduler_.Forget(*c);
    }
    // The lists of plain pointers are emptied before objects_ frees what they point to.
    components_.clear();
    changedRenderers_.clear();
    cameras_.clear();
    renderers_.clear();
    objects_.clear();
}

// The engine keeps ownership; the returned pointer is only borrowed and ends with the object's
// destruction.
GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    objects_.push_back(std::move(owned));
    MarkHierarchyChanged();
    if (parent) {
        go->transform().SetParent(&parent->transform(), false);
    }
    return go;
}

// Cameras and renderers are recognised by type here, so that drawing and mainCamera() need not
// search all components.
void Engine::OnComponentAttached(Component* c) {
    components_.push_back(c);
    MarkHierarchyChanged();
    if (auto* cam = dynamic_cast<Camera*>(c))
        RegisterCamera(cam);
    if (auto* r = dynamic_cast<Renderer*>(c))
        RegisterRenderer(r);
}

void Engine::RegisterCamera(Camera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) {
        cameras_.push_back(camera);
    }
}
void Engine::UnregisterCamera(Camera* camera) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera), cameras_.end());
}
void Engine::RegisterRenderer(Renderer* renderer) {
    renderers_.push_back(renderer);
    // The object keeps its own count of renderers, which UnregisterRenderer() lowers again.
    ++renderer->gameObject().renderers_;
    MarkHierarchyChanged();
}
void Engine::UnregisterRenderer(Renderer* renderer) {
    const auto gone = std::remove(renderers_.begin(), renderers_.end(), renderer);
    // The count falls only if the renderer was really listed, so a second call does not lower it
    // twice.
    if (gone != renderers_.end())
        --renderer->gameObject().renderers_;
    renderers_.erase(gone, renderers_.end());
    // A queued change must go too, or ClearChangedRenderers() would later write to a freed
    // renderer.
    if (renderer->changeQueued_) {
        changedRenderers_.erase(
            std::remove(changedRenderers_.begin(), changedRenderers_.end(), renderer),
            changedRenderers_.end());
        renderer->changeQueued_ = false;
    }
    MarkHierarchyChanged();
}

void Engine::MarkRendererChanged(Renderer& renderer) {
    // The flag keeps a renderer in the list once however often it changes in a frame, without a
    // search.
    if (renderer.changeQueued_)
        return;
    renderer.changeQueued_ = true;
    changedRenderers_.push_back(&renderer);
}

void Engine::ClearChangedRenderers() {
    for (Renderer* r : changedRenderers_)
        r->changeQueued_ = false;
    changedRenderers_.clear();
    ++changedRenderersTaken_;
}

// The first usable camera tagged MainCamera wins; otherwise it is the first usable one in order of
// registration, or null when there is none. Switched-off cameras and those being destroyed are
// passed over.
Camera* Engine::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled())
            continue;
        if (c->gameObject().tag() == "MainCamera")
            return c;
        if (!first)
            first = c;
    }
    return first;
}

void Engine::SetScreenSize(int width, int height) {
    // A window reported as 0 x 0 counts as 1 x 1, so the stored size is never zero or negative.
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
    frames_.MarkChanged();
}

void Engine::SetScreenMetrics(float pixelRatio, const SafeInsets& insets) {
    pixelRatio_ = pixelRatio > 0.0f ? pixelRatio : 1.0f;
    safeInsets_ = {std::max(0.0f, insets.left), std::max(0.0f, insets.top),
                   std::max(0.0f, insets.right), std::max(0.0f, insets.bottom)};
    frames_.MarkChanged();
}

// The object stands until the queue is flushed. Null and repeated calls are ignored, so it is
// queued at most once.
void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyQueued_)
        return;
    object->destroyQueued_ = true;
    destroyObjects_.push_back(object);
    MarkHierarchyChanged();
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyQueued_)
        return;
    destroyComponents_.push_back(component);
    // Marked after queueing so that a component destroyed during its own step finishes it.
    component->destroyQueued_ = true;
    MarkHierarchyChanged();
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    // Only a root object can be kept; a child is kept with its root.
    Transform* root = &object->transform();
    while (root->parent())
        root = root->parent();
    root->gameObject().persistent_ = true;
}

// Searches in creation order and returns the first active match; inactive objects are not found,
// and duplicates of a name are hidden by the oldest.
GameObject* Engine::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->activeInHierarchy() && o->name() == name)
            return o.get();
    }
    return nullptr;
}

// Copies one object and then its children, noting each original and its copy in remap. References
// still point into the original tree afterwards; RemapTree() moves them once the whole copy
// exists.
GameObject* Engine::CloneTree(const GameObject& original, GameObject* parent, ObjectRemap& remap) {
    // Taken before the copy is attached: a copy placed under its own original must not be
    // copied again.
    const std::vector<Transform*> children = original.transform().children();
    GameObject* copy = CreateObject(original.name());
    // Built inactive so that no step runs on a half-made copy.
    copy->activeSelf_ = false;
    copy->activeInHierarchy_ = false;
    copy->tag_ = original.tag_;
    remap.Add(&original, copy);
    if (parent)
        copy->transform().SetParent(&parent->transform(), false);
    const Transform& ot = original.transform();
    copy->transform().set_localPosition(ot.localPosition());
    copy->transform().set_localRotation(ot.localRotation());
    copy->transform().set_localScale(ot.localScale());
    for (const auto& c : original.components_) {
        if (c->destroyed())
            continue;
        Component* cc = copy->AddComponentInstance(c->CloneInstance());
        remap.Add(c.get(), cc);
    }
    for (Transform* child : children) {
        GameObject* childCopy = CloneTree(child->gameObject(), copy, remap);
        // Children take their own flag now, but the top copy stays inactive until Instantiate()
        // switches it on, so none of them becomes active early.
        childCopy->activeSelf_ = child->gameObject().activeSelf_;
    }
    return copy;
}

namespace {
// Runs after the whole tree is cloned, because a component may refer to an object that was copied
// later than itself.
void RemapTree(GameObject& go, const ObjectRemap& remap) {
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    for (const auto& c : go.components()) {
        // The registered members first; a component's own remapping may rely on them.
        registry.RemapReferences(*c, remap);
        c->RemapReferences(remap);
    }
    for (Transform* child : go.transform().children())
        RemapTree(child->gameObject(), remap);
}
}  // namespace

// The order matters: clone, remap, then activate, so that the first steps of the copy already see
// references into the copy.
GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
    ObjectRemap remap;
    Transform* origParent = original.transform().parent();
    // With no parent given, the copy becomes a sibling of the original, or a root if the original
    // is one.
    GameObject* target = parent ? parent : (origParent ? &origParent->gameObject() : nullptr);
    GameObject* copy = CloneTree(original, target, remap);
    RemapTree(*copy, remap);
    copy->SetActive(original.activeSelf());
    // SetActive(false) on an inactive object does nothing: make sure children settle too.
    if (!copy->activeSelf())
        copy->activeInHierarchy_ = false;
    return copy;
}

void Engine::Step(float dt) {
    frames_.BeginFrame();
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // With dt 0.02 and a timeScale of 0.5, game time advances 0.01 while unscaledTime advances
    // 0.02.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    // Answers from the device's services (a wallpaper set, say) reach their callers first.
    if (extension_)
        extension_->Poll();

    // Components added while the steps below run are walked from the next frame on.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || c->started_ || !c->activated_ || !c->isActiveAndEnabled())
            continue;
        // Set before the call, so OnFirstFrame runs once even if the component is switched off and
        // on again.
        c->started_ = true;
        Guard(*c, "OnFirstFrame", [&] { c->OnFirstFrame(); });
    }
    // A separate pass, so every OnFirstFrame due this frame has run before any OnFrame. Activity
    // is checked again because an earlier step may have switched this component off or destroyed
    // it.
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled())
            continue;
        Guard(*c, "OnFrame", [&] { c->OnFrame(); });
    }
    scheduler_.ResumeFrameWaits();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled())
            continue;
        Guard(*c, "OnLateFrame", [&] { c->OnLateFrame(); });
    }
    if (drawHook_) {
        drawHook_(*this);
    } else {
        textureUploads_.Clear();  // nothing draws, so nothing to upload to
        frames_.TakeRedraw();
    }
    // Routines waiting for the end of the frame still find the objects queued for destruction.
    // Scene loads come after the flush, when no component loop of this frame is running.
    scheduler_.ResumeEndOfFrame();
    FlushDestroyQueue();
    scenes_.ProcessPendingLoads();
    input_.BeginFrame();
}

// Tells when the next Step() is needed, in unscaledTime seconds: now if something is already
// pending, the earliest wake or timer otherwise, and nothing when neither exists.
std::optional<double> Engine::NextFrameDue() const {
    const double now = time_.unscaledTime;
    // Whatever moved in the last frame most likely moves in the next.
    if (NeedsRedraw() || frames_.lastDecision() || frames_.stepping() || !textureUploads_.empty() ||
        scenes_.loadPending() || scheduler_.HasFrameWaits()) {
        return now;
    }
    std::optional<double> due = frames_.wake();
    // Timers run on game time and are converted. At now = 100, a timer due in 2 game seconds at a
    // timeScale of 0.5 is due at 104; an explicit wake at 103 would win. At a timeScale of 0
    // timers cannot come due and are left out.
    if (const std::optional<float> at = scheduler_.NextTimeDue(); at && time_.timeScale > 0.0f) {
        const double in = std::max(0.0, static_cast<double>(*at - time_.time) / time_.timeScale);
        if (!due || now + in < *due)
            due = now + in;
    }
    return due;
}

// Converts with the timeScale of this moment, so a later change of scale does not move the wake. A
// game time already past wakes at once, and stopped game time sets no wake.
void Engine::WakeAtGameTime(float gameTime) {
    if (time_.timeScale <= 0.0f)
        return;
    const double in = std::max(0.0, static_cast<double>(gameTime - time_.time) / time_.timeScale);
    frames_.WakeAt(time_.unscaledTime + in);
}

void Engine::DrawDebug(DebugDraw& draw) {
    for (Component* c : components_) {
        if (c && c->isActiveAndEnabled())
            Guard(*c, "OnDebugDraw", [&] { c->OnDebugDraw(draw); });
    }
}

void Engine::DestroyNow(GameObject* object) {
    MarkHierarchyChanged();
    // Children first, so that every component sees its parent still standing.
    std::vector<Transform*> children = object->transform().children();
    // Walks a copy, because each child takes itself out of the parent's list as it is destroyed.
    for (Transform* child : children)
        DestroyNow(&child->gameObject());
    for (auto& c : object->components_) {
        // The flag is cleared before the step, and a component that was never activated or created
        // does not hear of its end.
        if (object->activeInHierarchy() && c->activated_) {
            c->activated_ = false;
            Guard(*c, "OnDeactivate", [&] { c->OnDeactivate(); });
        }
        if (c->created_)
            Guard(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
        scheduler_.Forget(*c);
        // The slot is emptied, not erased, so that the positions of the other components do not
        // shift.
        std::replace(components_.begin(), components_.end(), c.get(),
                     static_cast<Component*>(nullptr));
        if (auto* cam = dynamic_cast<Camera*>(c.get()))
            UnregisterCamera(cam);
        if (auto* r = dynamic_cast<Renderer*>(c.get()))
            UnregisterRenderer(r);
    }
    object->transform().DetachFromParent();
    // Children still here were attached while the steps above ran. They are cut loose as roots, so
    // they keep no pointer to the freed parent.
    for (Transform* child : object->transform().children_)
        child->parent_ = nullptr;
    object->transform().children_.clear();
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto& o) { return o.get() == object; });
    // This frees the object and its components, so neither may be used after it.
    if (it != objects_.end())
        objects_.erase(it);
}

void Engine::FlushDestroyQueue() {
    // Steps that run here may queue more destruction; loop until the queue is empty.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Component*> comps;
        // Swapped out first, so that destruction queued by the steps below goes into an empty list
        // and is handled in the next round.
        comps.swap(destroyComponents_);
        for (Component* c : comps) {
            GameObject* owner = &c->gameObject();
            if (owner->destroyQueued_)
                continue;  // goes with its object
            if (c->activated_) {
                c->activated_ = false;
                Guard(*c, "OnDeactivate", [&] { c->OnDeactivate(); });
            }
            if (c->created_)
                Guard(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
            scheduler_.Forget(*c);
            std::replace(components_.begin(), components_.end(), c,
                         static_cast<Component*>(nullptr));
            // Unregistering a renderer reaches its owner through gameObject(), so it must come
            // before the erase below, which frees the component.
            if (auto* cam = dynamic_cast<Camera*>(c))
                UnregisterCamera(cam);
            if (auto* r = dynamic_cast<Renderer*>(c))
                UnregisterRenderer(r);
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto& p) { return p.get() == c; }),
                       list.end());
            MarkHierarchyChanged();
        }
        // Held as references that turn null: when a parent and its child are both queued,
        // destroying the parent takes the child along, and the child's entry is then skipped.
        std::vector<Ref<GameObject>> objs;
        for (GameObject* o : destroyObjects_)
            objs.emplace_back(o);
        destroyObjects_.clear();
        for (auto& r : objs) {
            if (GameObject* o = r.get())
                DestroyNow(o);
        }
    }
    // Empty slots are squeezed out only now, which shifts positions, so no caller may be walking
    // components_ by index.
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                      components_.end());
}

void Engine::ClearScene() {
    // Everything that goes hears of it first, while all of it still stands: what one
    // component saves may live on objects destroyed before its own.
    const auto kept = [](const GameObject& o) {
        const Transform* t = &o.transform();
        while (t->parent())
            t = t->parent();
        return t->gameObject().persistent_;
    };
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        // Asks for created_, not for being switched on: disabled components hear of the unload
        // too.
        if (c && c->created_ && !c->destroyQueued_ && !kept(c->gameObject()))
            Guard(*c, "OnSceneUnload", [&] { c->OnSceneUnload(); });
    }
    // Only roots are queued, as DestroyNow() takes their children along. Destroy() leaves objects_
    // unchanged, so this loop can walk it directly.
    for (const auto& o : objects_) {
        if (!o->transform().parent() && !o->persistent_)
            Destroy(o.get());
    }
    FlushDestroyQueue();
}

// Runs at most once, however often quitting is signalled, and reaches every created component,
// even switched-off ones.
void Engine::RunQuitSteps() {
    if (quitStepsRun_)
        return;
    quitStepsRun_ = true;
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->created_)
            Guard(*c, "OnQuit", [&] { c->OnQuit(); });
    }
}

void Engine::NotifyPause(bool paused) {
    // The count is fixed first, so components added by a step are not told of this change.
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->isActiveAndEnabled())
            Guard(*c, "OnPause", [&] { c->OnPause(paused); });
    }
}

void Engine::NotifyFocus(bool focused) {
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        // Only components that are on and active are told; one switched on later does not hear of
        // the change afterwards.
        Component* c = components_[i];
        if (c && c->isActiveAndEnabled())
            Guard(*c, "OnFocus", [&] { c->OnFocus(focused); });
    }
}

}  // namespace platform
